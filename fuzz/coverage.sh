#!/usr/bin/env bash
# Line and branch coverage of the program's code reached by a fuzz corpus:
# builds the fuzz target with source-based coverage in build-fuzz-cov/, runs
# every input of the given folders once and prints the llvm-cov report.
#   fuzz/coverage.sh [FOLDER...]     (default: build-fuzz/fuzz/corpus and the seeds)
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=${COVERAGE_BUILD:-$source/build-fuzz-cov}
folders=("$@")
if [ ${#folders[@]} -eq 0 ]; then
  for folder in build-fuzz/fuzz/corpus fuzz/seeds examples tests/regress; do
    [ -d "$source/$folder" ] && folders+=("$source/$folder")
  done
fi

cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DZELVORINK_SANITIZE=ON -DZELVORINK_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target zelvorink_fuzz >/dev/null

rm -f "$build"/coverage-*.profraw
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
LLVM_PROFILE_FILE="$build/coverage-%p.profraw" "$build/fuzz/zelvorink_fuzz" -runs=0 "${folders[@]}" 2>&1 |
  grep -E 'INITED|DONE|files found' || true
llvm-profdata merge -sparse "$build"/coverage-*.profraw -o "$build/coverage.profdata"
llvm-cov report "$build/fuzz/zelvorink_fuzz" -instr-profile="$build/coverage.profdata" \
  "$source/driver" "$source/reader" "$source/variables" "$source/scene"
