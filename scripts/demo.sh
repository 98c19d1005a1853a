#!/bin/sh
# The main job on the bundled examples: compile the example tagline sets in
# a scratch directory, draw a tagline into a copy of the sample message and
# show the message. Usage: scripts/demo.sh [build directory]
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-build}" && pwd)
quip="$build_dir/quip"
if [ ! -x "$quip" ]; then
  echo "demo: $quip is not built; run 'make' first" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quip-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' HUP INT TERM

# The tagline file names in quip.txt begin with "~/": the scratch directory
# stands in for the home directory, so the demo touches nothing of yours.
cp -R "$source_dir/examples/." "$work/"
cd "$work"
HOME=$work
export HOME

show() { printf '\n$ %s\n' "$*"; }

show quip /C quip.txt QUIP.CFG
"$quip" /C quip.txt QUIP.CFG

cp message.txt msg.txt
show quip /AC "$work/QUIP.CFG" /P /O msg.txt
"$quip" /AC "$work/QUIP.CFG" /P /O msg.txt

show cat msg.txt
cat msg.txt

printf '\nThe scratch directory %s is removed again.\n' "$work"
printf 'Next: %s --help, and README.md for your own tagline sets.\n' "$build_dir/quip"
