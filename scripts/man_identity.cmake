# Makes the manual page of quip2 from the one of quip: the page is the same
# but for its title, its NAME line and the strings that name the program,
# the other program, the banner and the credit line.
# cmake -DQUIP_PAGE=man/quip.1 -DQUIP2_PAGE=<out>/quip2.1 -P man_identity.cmake
file(READ "${QUIP_PAGE}" page)

function(replace_once from to)
  string(FIND "${page}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${QUIP_PAGE} has no line \"${from}\"")
  endif()
  string(REPLACE "${from}" "${to}" replaced "${page}")
  set(page "${replaced}" PARENT_SCOPE)
endfunction()

replace_once("\n.ds Pn quip\n" "\n.ds Pn quip2\n")
replace_once("\n.ds Ot quip2\n" "\n.ds Ot quip\n")
replace_once("\n.ds Bn \\%Quipsmith\\ v0.49\n" "\n.ds Bn \\%Quipsmith/2\\ \\ v0.49\n")
replace_once("\n.ds Cl \\-=\\-\\ \\%Quipsmith\\ v0.49\n" "\n.ds Cl \\-=\\-\\ \\%Quipsmith/2\\ \\ v0.49\n")
replace_once("\n.TH QUIP 1 " "\n.TH QUIP2 1 ")
replace_once("\nquip \\- " "\nquip2 \\- ")

file(WRITE "${QUIP2_PAGE}.tmp" "${page}")
file(RENAME "${QUIP2_PAGE}.tmp" "${QUIP2_PAGE}")
