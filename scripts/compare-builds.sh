#!/usr/bin/env bash
# The differential check: the same descriptions through several builds of
# zelvorink, standard output, exit status and every file compared byte for
# byte with the first build's.
#
#   scripts/compare-builds.sh [-n COUNT] [-w WINE_EVERY] [-o FOLDER] REFERENCE BUILD...
#
# Each REFERENCE and BUILD is a CMake build folder with the program and its
# tests built (tests/zelvorink_batch): a native one, an aarch64 one (run
# under qemu-aarch64), a Windows one (run under Wine through its
# wine-run.sh). COUNT generated descriptions (scripts/gen-descriptions.py,
# default 3000) and the examples are run; a Windows build runs every
# WINE_EVERY-th of them (default 4), since Wine starts programs slowly.
# The C library's strtod and "%4.3f" on every number text of the
# descriptions are compared too (tests/zelvorink_numbers). Exits 1 when
# anything differs, after listing what.
set -euo pipefail

count=3000
wine_every=4
out=
while getopts n:w:o: opt; do
  case $opt in
    n) count=$OPTARG ;;
    w) wine_every=$OPTARG ;;
    o) out=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || { echo "usage: $0 [-n COUNT] [-w WINE_EVERY] [-o FOLDER] REFERENCE BUILD..." >&2; exit 2; }

here=$(cd "$(dirname "$0")/.." && pwd)
work=${out:-$(mktemp -d "${TMPDIR:-/tmp}/zelvorink-compare-XXXXXX")}
mkdir -p "$work"
work=$(cd "$work" && pwd)
builds=()
for build in "$@"; do builds+=("$(cd "$build" && pwd)"); done

# The descriptions: generated ones and the examples.
rm -rf "$work/cases"
python3 "$here/scripts/gen-descriptions.py" "$work/cases" "$count"
for example in "$here"/examples/*.dat; do
  mkdir -p "$work/cases/ex-$(basename "$example" .dat)"
  cp "$example" "$work/cases/ex-$(basename "$example" .dat)/d.dat"
done
(cd "$work/cases" && ls) > "$work/all.txt"
awk -v every="$wine_every" '/^ex-/ || NR % every == 1' "$work/all.txt" > "$work/wine.txt"
# Every number text of the descriptions, for the C library check.
cat "$work"/cases/*/d.dat | LC_ALL=C grep -aoE '[-+]?[0-9.]+(E[-+]?[0-9]+)?' | LC_ALL=C sort -u > "$work/numbers.txt"

native_batch="${builds[0]}/tests/zelvorink_batch"

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# run BUILD NAME: runs the build on its cases in $work/NAME; prints the list.
run() {
  local build=$1 name=$2 list=all.txt
  [ -x "$build/wine-run.sh" ] && list=wine.txt
  rm -rf "${work:?}/$name" && mkdir -p "$work/$name"
  while read -r case; do
    mkdir -p "$work/$name/$case" && cp "$work/cases/$case/d.dat" "$work/$name/$case/"
  done < "$work/$list"
  sed 's|^|'"$name"'/|' "$work/$list" > "$work/$name.list"
  local start=$SECONDS
  if [ -x "$build/wine-run.sh" ]; then
    (cd "$work" && "$build/wine-run.sh" "$build/tests/zelvorink_batch.exe" "$name.list" \
       "$(windows_path "$build/zelvorink.exe")")
    "$build/wine-run.sh" "$build/tests/zelvorink_numbers.exe" < "$work/numbers.txt" | tr -d '\r' \
      > "$work/$name.numbers"
  else
    local emulator=()
    qemu=$(sed -n 's/^ZELVORINK_QEMU:FILEPATH=//p' "$build/CMakeCache.txt")
    [ -n "$qemu" ] && emulator=("$qemu" -L /usr/aarch64-linux-gnu)
    (cd "$work" && "$native_batch" "$name.list" "${emulator[@]}" "$build/zelvorink")
    "${emulator[@]}" "$build/tests/zelvorink_numbers" < "$work/numbers.txt" > "$work/$name.numbers"
  fi
  echo "$name: $(wc -l < "$work/$list") descriptions in $((SECONDS - start)) s" >&2
}

run "${builds[0]}" b0
differ=0
for k in $(seq 1 $(($# - 1))); do
  build=${builds[$k]}
  run "$build" "b$k"
  # Stdout, status and every file of each case; standard error is left out
  # (the system's fault texts differ).
  cases=$(while read -r case; do
    if ! diff -r -q -x '*.err' "$work/b0/$case" "$work/b$k/$case" >/dev/null ||
       ! cmp -s "$work/b0/$case.out" "$work/b$k/$case.out" ||
       ! cmp -s "$work/b0/$case.status" "$work/b$k/$case.status"; then
      echo "$case"
    fi
  done < <(sed 's|^b[0-9]*/||' "$work/b$k.list"))
  n=$(printf '%s' "$cases" | grep -c . || true)
  echo "== $build against ${builds[0]}: $n of $(wc -l < "$work/b$k.list") descriptions differ"
  for case in $(printf '%s\n' "$cases" | head -5); do
    echo "-- $work/cases/$case/d.dat"
    { diff -r -a -x '*.err' "$work/b0/$case" "$work/b$k/$case"
      diff -a "$work/b0/$case.out" "$work/b$k/$case.out"
      diff -a "$work/b0/$case.status" "$work/b$k/$case.status"; } | cut -c1-150 | head -8 || true
  done
  numbers=$(diff "$work/b0.numbers" "$work/b$k.numbers" | grep -c '^>' || true)
  echo "== strtod and %4.3f: $numbers of $(wc -l < "$work/numbers.txt") number texts differ"
  diff "$work/b0.numbers" "$work/b$k.numbers" | cut -c1-150 | head -10 || true
  [ "$n" -eq 0 ] && [ "$numbers" -eq 0 ] || differ=1
done
echo "results in $work"
exit $differ
