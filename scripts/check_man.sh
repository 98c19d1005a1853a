#!/bin/sh
# Checks of the manual pages, run by ctest.
#   check_man.sh lint PAGE...     each page renders without a warning, for
#                                 PostScript (groff's default) and for a UTF-8
#                                 terminal, as man(1) renders it
#   check_man.sh content PAGE...  each page has the usual sections and names
#                                 every command and switch of the programs
set -u
mode=$1
shift
failed=0

fail() {
  printf '%s\n' "$*" >&2
  failed=1
}

for page in "$@"; do
  [ -s "$page" ] || { fail "$page: missing or empty"; continue; }
  case $mode in
    lint)
      for device in ps utf8; do
        if ! out=$(groff -ww -z -man -T"$device" "$page" 2>&1); then
          fail "$page ($device): groff failed: $out"
        elif [ -n "$out" ]; then
          fail "$page ($device): $out"
        fi
      done
      ;;
    content)
      # Plain text as a reader sees it: no bold or underline overstrikes.
      text=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null)
      for section in NAME SYNOPSIS DESCRIPTION OPTIONS "TEXT CONFIGURATION" \
          "COMPILED CONFIGURATION" "EXIT STATUS" ENVIRONMENT FILES EXAMPLES \
          "QUIP AND QUIP2" CAUTIONS; do
        printf '%s\n' "$text" | grep -qx "$section" || fail "$page: no section $section"
      done
      for word in "/?" "/C?" "/C??" "--help" "--version" "--quiet" "--collect tagline-file" "--charset charset" "/C text-config" \
          "/U compiled-config" "/AC config" "/AT" "/CL0" "/CL1" "/CL2" "/D" \
          "/M" "/M-" "/O message" "/P" "/P-" "QUIP.CFG" "PATH" "HOME" "~/" \
          "--set name" "--fair" "--match text" "--max-length n" "--fresh n" "--pick" "--list" \
          "XDG_STATE_HOME"; do
        printf '%s\n' "$text" | grep -qF -- "$word" || fail "$page: does not name $word"
      done
      # The synopsis gives the forms of a command line; SEE ALSO leads to
      # the related program and to the user guide.
      synopsis=$(printf '%s\n' "$text" | sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p')
      for form in "[switch]..." "/C text-config compiled-config" "/U compiled-config"; do
        printf '%s\n' "$synopsis" | grep -qF -- "$(basename "$page" .1) $form" ||
          fail "$page: SYNOPSIS has no form $form"
      done
      see_also=$(printf '%s\n' "$text" | sed -n '/^SEE ALSO$/,$p')
      for word in "fortune(6)" "/usr/share/doc/quipsmith/README.md"; do
        printf '%s\n' "$see_also" | grep -qF -- "$word" || fail "$page: SEE ALSO does not name $word"
      done
      # The page of each program is named after it.
      name=$(basename "$page" .1)
      printf '%s\n' "$text" | grep -q "^ *$name - " || fail "$page: NAME is not $name"
      ;;
    *)
      fail "unknown mode $mode"
      ;;
  esac
done
exit $failed
