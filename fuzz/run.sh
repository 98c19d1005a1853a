#!/bin/sh
# Builds the libFuzzer targets and runs each for a set time on a copy of its
# seed corpus (the corpus in the repository is never written to).
#
#   fuzz/run.sh [build-dir] [seconds-per-target]     defaults: build-fuzz 60
#
# 0 seconds runs each target on its seed corpus only.
#
# Fails when a target cannot be built or finds a fault; the crashing input
# and the fuzzer's log are then kept in the work directory it names.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-build-fuzz}
SECONDS_EACH=${2:-60}
TARGETS="compiled_config_fuzz text_config_fuzz line_reader_fuzz command_line_fuzz console_text_fuzz"

cd "$ROOT"
cmake -S . -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ -DQUIP_FUZZ=ON -DQUIP_STATIC=OFF \
      -DQUIP_BUILD_TESTS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$BUILD" -j "$(nproc 2>/dev/null || echo 2)" --target $TARGETS

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quip-fuzz-run.XXXXXX")
failed=""
for target in $TARGETS; do
  mkdir -p "$WORK/$target/corpus" "$WORK/$target/artifacts"
  cp "$ROOT/fuzz/corpus/$target/"* "$WORK/$target/corpus/"
  log="$WORK/$target/fuzz.log"
  # A compiled configuration is refused above 256 records (28416 bytes):
  # its inputs must reach past that.
  max_len=4096
  [ "$target" = compiled_config_fuzz ] && max_len=28672
  dict=""
  [ -f "$ROOT/fuzz/$target.dict" ] && dict="-dict=$ROOT/fuzz/$target.dict"
  # libFuzzer reads a total time of 0 as no limit.
  if [ "$SECONDS_EACH" -gt 0 ]; then length="-max_total_time=$SECONDS_EACH"; else length="-runs=0"; fi
  printf '%-22s %ss ... ' "$target" "$SECONDS_EACH"
  # shellcheck disable=SC2086
  if "$BUILD/fuzz/$target" $length -max_len="$max_len" $dict -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$WORK/$target/artifacts/" \
       "$WORK/$target/corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "clean, ${runs:-?} executions"
  else
    echo "FAILED (log and input in $WORK/$target)"
    tail -n 40 "$log"
    failed="$failed $target"
  fi
done

if [ -n "$failed" ]; then
  echo "fuzz targets that found a fault:$failed"
  exit 1
fi
rm -rf "$WORK"
