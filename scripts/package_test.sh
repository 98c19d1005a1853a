#!/bin/sh
# Installation checks, run by ctest on a built tree.
#   package_test.sh install BUILD SOURCE [CMAKE]
#       cmake --install with a prefix, make install with PREFIX and DESTDIR,
#       and make uninstall after make install PREFIX=...
#   package_test.sh deb BUILD [CPACK]
#       the Debian package made by CPack, checked by lintian and unpacked
#       into a temporary root; without lintian every other check runs, and
#       the exit status is 77 (which ctest reports as skipped) when they pass
# Each puts the programs, their manual pages and the examples in place and
# runs the installed programs.
set -u
mode=$1
build=$2
# The make that runs ctest must not lend its job server to the makes below.
unset MAKEFLAGS MFLAGS MAKELEVEL
work=$(mktemp -d "${TMPDIR:-/tmp}/quip-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
# Set when a check could not be made for want of a program.
skipped=

fail() {
  printf '%s\n' "$*" >&2
  failed=1
}

# check_tree ROOT: ROOT/bin holds both programs, whose --version writes
# their banner only, and ROOT/share/man/man1 both pages, free of warnings.
check_tree() {
  root=$1
  for program in quip quip2; do
    if [ ! -x "$root/bin/$program" ]; then
      fail "$root/bin/$program: not installed"
      continue
    fi
    if ! out=$("$root/bin/$program" --version); then
      fail "$root/bin/$program --version: exit status $?"
    fi
    case $program in
      quip) banner="Quipsmith v0.49 " ;;
      quip2) banner="Quipsmith/2  v0.49 " ;;
    esac
    case $out in
      "$banner"*) ;;
      *) fail "$root/bin/$program --version wrote: $out" ;;
    esac
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$root/bin/$program --version: more than the banner: $out"

    page=$root/share/man/man1/$program.1
    if [ -f "$page.gz" ]; then
      text=$(gzip -dc "$page.gz")
    elif [ -f "$page" ]; then
      text=$(cat "$page")
    else
      fail "$page(.gz): not installed"
      continue
    fi
    warnings=$(printf '%s\n' "$text" | groff -ww -z -man 2>&1)
    [ -z "$warnings" ] || fail "$page: $warnings"
    printf '%s\n' "$text" | grep -q "^$program \\\\- " || fail "$page: not the page of $program"
  done
  check_examples "$root"
}

# check_examples ROOT: the installed example configuration compiles from a
# directory of its own once its tagline files are in ~/taglines, as the
# guide says, and a tagline is drawn from it.
check_examples() {
  examples=$1/share/doc/quipsmith/examples
  home=$work/home
  rm -rf "$home" "$work/cwd"
  mkdir -p "$home/taglines" "$work/cwd"
  cp "$examples"/taglines/*.tag "$home/taglines/" || fail "$examples/taglines: no tagline files"
  out=$(cd "$work/cwd" && HOME=$home "$1/bin/quip" /C "$examples/quip.txt" "$home/taglines/QUIP.CFG")
  case $out in
    *WARNING*) fail "$examples/quip.txt: $out" ;;
  esac
  printf '%s\n' "$out" | grep -q '^Writing 3 entries to ' || fail "$examples/quip.txt: $out"
  out=$(cd "$work/cwd" && HOME=$home "$1/bin/quip2" /AC "$home/taglines/QUIP.CFG") ||
    fail "drawing from the examples: $out"
}

# check_uninstall SOURCE CMAKE: make uninstall PREFIX=... removes exactly what
# make install PREFIX=... put there, also after another install has
# rewritten the build tree's install_manifest.txt: of a prefix that held
# other files nothing else goes, and a prefix the install created goes whole.
check_uninstall() {
  source=$1
  cmake=$2
  prefix=$work/shared
  mkdir -p "$prefix/bin" "$prefix/share/man/man1" "$prefix/share/doc/other" "$prefix/share/empty"
  echo other >"$prefix/bin/other"
  echo other >"$prefix/share/man/man1/other.1"
  echo other >"$prefix/share/doc/other/README"
  before=$(cd "$prefix" && find . | sort)
  for target in "$prefix" "$work/fresh/usr"; do
    make -C "$source" install BUILD="$build" CMAKE="$cmake" PREFIX="$target" >"$work/log" 2>&1 || {
      cat "$work/log" >&2
      fail "make install PREFIX=$target failed"
    }
  done
  check_tree "$prefix"
  "$cmake" --install "$build" --prefix "$work/elsewhere" >/dev/null 2>&1 || fail "cmake --install failed"
  for target in "$prefix" "$work/fresh/usr"; do
    make -C "$source" uninstall BUILD="$build" CMAKE="$cmake" PREFIX="$target" >"$work/log" 2>&1 || {
      cat "$work/log" >&2
      fail "make uninstall PREFIX=$target failed"
    }
  done
  after=$(cd "$prefix" && find . | sort)
  [ "$after" = "$before" ] || fail "make uninstall: before install
$before
after uninstall
$after"
  [ ! -e "$work/fresh" ] || fail "make uninstall left $(cd "$work" && find fresh)"
  [ -x "$work/elsewhere/bin/quip" ] || fail "make uninstall removed another prefix's files"
}

case $mode in
  install)
    source=$3
    cmake=${4:-cmake}
    "$cmake" --install "$build" --prefix "$work/prefix" >"$work/log" 2>&1 || {
      cat "$work/log" >&2
      fail "cmake --install failed"
    }
    check_tree "$work/prefix"
    make -C "$source" install BUILD="$build" CMAKE="$cmake" PREFIX=/usr DESTDIR="$work/stage" >"$work/log" 2>&1 || {
      cat "$work/log" >&2
      fail "make install failed"
    }
    check_tree "$work/stage/usr"
    check_uninstall "$source" "$cmake"
    ;;
  deb)
    cpack=${3:-cpack}
    "$cpack" -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/log" 2>&1 || {
      cat "$work/log" >&2
      fail "cpack failed"
    }
    set -- "$work"/pkg/quipsmith_*.deb
    if [ ! -f "$1" ]; then
      fail "no package was made"
    else
      deb=$1
      [ "$(dpkg-deb -f "$deb" Package)" = quipsmith ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
      [ "$(dpkg-deb -f "$deb" Version)" = 0.49-1 ] || fail "version: $(dpkg-deb -f "$deb" Version)"
      case $(dpkg-deb -f "$deb" Maintainer) in
        *"<quipsmith@example.org>") ;;
        *) fail "maintainer: $(dpkg-deb -f "$deb" Maintainer)" ;;
      esac
      # What a Debian user checks a package with: no error and no warning
      # (the overrides the package carries say why they are there).
      if ! command -v lintian >/dev/null 2>&1; then
        skipped="lintian not found: the package was not linted (apt-get install lintian)"
      elif ! report=$(lintian --fail-on error,warning "$deb" 2>&1) ||
        printf '%s\n' "$report" | grep -q '^[EW]: '; then
        fail "lintian $deb: $report"
      fi
      dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
      check_tree "$work/root/usr"
    fi
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
if [ "$failed" -eq 0 ] && [ -n "$skipped" ]; then
  printf '%s\n' "$skipped"
  exit 77
fi
exit $failed
