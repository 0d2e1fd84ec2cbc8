#!/usr/bin/env bash
# Runs a fuzz target on the seed corpus for a bounded time and fails on any
# finding (crash, broken check, leak, hang over 10 s per input).
#   fuzz/run.sh FUZZER [SECONDS] [more libFuzzer flags...]
# FUZZ_SEED=N makes the run repeatable (libFuzzer's -seed): CI's run then
# tries the same inputs every time, and a red run is a change's own.
# New inputs go to corpus/ and findings to findings/ beside the fuzzer
# (corpus-NAME/ and findings-NAME/ for another target than zelvorink_fuzz,
# whose dictionary is fuzz/NAME.dict and whose seeds FUZZ_SEEDS names).
set -euo pipefail
fuzzer=$(realpath "$1")
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
source=$(cd "$(dirname "$0")/.." && pwd)
out=$(dirname "$fuzzer")
name=$(basename "$fuzzer")
corpus=$out/corpus findings=$out/findings dict=$source/fuzz/zelvorink.dict
seed_folders=${FUZZ_SEEDS:-fuzz/seeds examples tests/regress}
if [ "$name" != zelvorink_fuzz ]; then
  corpus=$out/corpus-$name findings=$out/findings-$name dict=$source/fuzz/${name#zelvorink_fuzz_}.dict
fi
mkdir -p "$corpus" "$findings"

# The runs create and remove many small files: a memory file system is fastest.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# The first folder collects what the fuzzer finds; the others only seed it:
# the test fixtures, the examples and every regression input.
seeds=()
for folder in $seed_folders; do
  [ -d "$source/$folder" ] && seeds+=("$source/$folder")
done
seed=()
if [ -n "${FUZZ_SEED:-}" ]; then seed=(-seed="$FUZZ_SEED"); fi
"$fuzzer" \
  "${seed[@]}" \
  -dict="$dict" \
  -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$findings/" \
  "$@" \
  "$corpus" "${seeds[@]}"
