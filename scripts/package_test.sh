#!/bin/sh
# Installation checks, run by ctest on a built tree.
#   package_test.sh install BUILD SOURCE [CMAKE]
#       cmake --install with a prefix, and make install with PREFIX and DESTDIR
#   package_test.sh deb BUILD [CPACK]
#       the Debian package made by CPack, unpacked into a temporary root
# Each puts the programs and their manual pages in place and runs the
# installed programs.
set -u
mode=$1
build=$2
# The make that runs ctest must not lend its job server to the makes below.
unset MAKEFLAGS MFLAGS MAKELEVEL
work=$(mktemp -d "${TMPDIR:-/tmp}/quip-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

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
      [ "$(dpkg-deb -f "$deb" Version)" = 0.49 ] || fail "version: $(dpkg-deb -f "$deb" Version)"
      case $(dpkg-deb -f "$deb" Maintainer) in
        *"<quipsmith@example.org>") ;;
        *) fail "maintainer: $(dpkg-deb -f "$deb" Maintainer)" ;;
      esac
      dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
      check_tree "$work/root/usr"
    fi
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
exit $failed
