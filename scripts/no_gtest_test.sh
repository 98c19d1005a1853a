#!/bin/sh
# The build on a machine without GoogleTest, run by ctest: configured with
# GoogleTest out of its reach, the tree says that the tests are left out and
# which package brings them, still builds the programs, and `make test`
# stops at once, naming the package, before it builds anything.
#   no_gtest_test.sh SOURCE CMAKE
set -u
source=$1
cmake=$2
# The make that runs ctest must not lend its job server to the make below.
unset MAKEFLAGS MFLAGS MAKELEVEL
work=$(mktemp -d "${TMPDIR:-/tmp}/quip-nogtest.XXXXXX")
trap 'rm -rf "$work"' EXIT
build=$work/build
failed=0

fail() {
  printf '%s\n' "$*" >&2
  failed=1
}

if ! out=$("$cmake" -S "$source" -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON 2>&1); then
  printf '%s\n' "$out" >&2
  echo "configuring without GoogleTest failed" >&2
  exit 1
fi
printf '%s\n' "$out" | grep -q "the tests are left out.*apt-get install libgtest-dev" ||
  fail "configure did not say that the tests are left out and which package brings them: $out"
[ ! -e "$build/tests" ] || fail "the tests were configured all the same"
targets=$("$cmake" --build "$build" --target help)
for target in quip quip2 man_pages; do
  printf '%s\n' "$targets" | grep -q "\.\.\. $target\$" || fail "no target $target without GoogleTest"
done

if said=$(make -C "$source" test BUILD="$build" CMAKE="$cmake" 2>&1); then
  fail "make test without GoogleTest ended with status 0: $said"
fi
printf '%s\n' "$said" | grep -q "apt-get install libgtest-dev" ||
  fail "make test without GoogleTest did not name the package: $said"
[ ! -e "$build/quip" ] || fail "make test built the programs before it stopped"
# One program built whole shows that nothing of the programs needs GoogleTest.
jobs=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)
if ! out=$("$cmake" --build "$build" --target quip2 -j "$jobs" 2>&1); then
  printf '%s\n' "$out" >&2
  fail "quip2 did not build without GoogleTest"
fi
[ -x "$build/quip2" ] || fail "no quip2 was built without GoogleTest"
exit $failed
