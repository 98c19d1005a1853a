#!/bin/sh
# Two clean builds of one commit, in two directories of different names and
# depths (one with its build directory inside the sources, one outside),
# must give quip and quip2 byte for byte the same.
#   check_reproducible.sh SOURCE [CMAKE] [JOBS]
# In a git checkout the commit checked out (HEAD) is built; elsewhere the
# sources as they stand, without build directories.
set -eu
source=$(cd "$1" && pwd)
cmake=${2:-cmake}
jobs=${3:-2}
# The make that runs this must not lend its job server to the builds below.
unset MAKEFLAGS MFLAGS MAKELEVEL
work=$(mktemp -d "${TMPDIR:-/tmp}/quip-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

# copy_sources DEST: the sources to build, in DEST.
copy_sources() {
  mkdir -p "$1"
  if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source" archive --format=tar HEAD | tar xf - -C "$1"
  else
    (cd "$source" && tar cf - --exclude='./build*' .) | tar xf - -C "$1"
  fi
}

# build SOURCES BUILD: quip and quip2 in BUILD, as `make` builds them.
build() {
  if ! { "$cmake" -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DQUIP_BUILD_TESTS=OFF \
    -DQUIP_BUILD_BENCHMARKS=OFF && "$cmake" --build "$2" -j "$jobs" --target quip quip2; } \
    >"$work/log" 2>&1; then
    cat "$work/log" >&2
    echo "check-reproducible: the build in $2 failed" >&2
    exit 1
  fi
}

one=$work/one/quipsmith
two=$work/second-checkout/of/the/sources
copy_sources "$one"
copy_sources "$two"
build "$one" "$one/build"
build "$two" "$work/elsewhere/out"

status=0
for program in quip quip2; do
  if ! cmp -s "$one/build/$program" "$work/elsewhere/out/$program"; then
    echo "check-reproducible: $program differs between the two builds:" >&2
    cmp -l "$one/build/$program" "$work/elsewhere/out/$program" 2>&1 | head -5 >&2
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "check-reproducible: quip and quip2 are byte-identical from both directories"
exit "$status"
