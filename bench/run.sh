#!/usr/bin/env bash
# Times zelvorink against the plain copy (cat) and a sed loop, for templates of
# about 1 KiB, 1 MiB and 16 MiB, and writes the table into docs/performance.md.
#
#   bench/run.sh [ZELVORINK]        (default: build/zelvorink; `make bench`)
#
# Needs hyperfine and GNU time:  sudo apt-get install -y hyperfine time
# Environment: BENCH_DIR  folder for the temporary files (default /dev/shm,
#                         a tmpfs, where present; else TMPDIR or /tmp)
#              RUNS       timed runs per command after one warm-up (default 9)
#              SIZES      template sizes in bytes (default "1024 1048576 16777216")
#              DOC        where the table goes (default docs/performance.md)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-$root/build/zelvorink}")
runs=${RUNS:-9}
sizes=${SIZES:-"1024 1048576 16777216"}
doc=${DOC:-$root/docs/performance.md}
frames=51  # COUNTS 50

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
[ -x /usr/bin/time ] && /usr/bin/time --version 2>&1 | grep -q GNU || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  echo "bench: missing ${missing[*]}; install with: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
[ -x "$bin" ] || { echo "bench: no program at $bin (run make first)" >&2; exit 1; }
[ "$runs" -ge 5 ] || { echo "bench: RUNS must be at least 5" >&2; exit 1; }

if [ -z "${BENCH_DIR:-}" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then BENCH_DIR=/dev/shm; else BENCH_DIR=${TMPDIR:-/tmp}; fi
fi
work=$(mktemp -d "$BENCH_DIR/zelvorink-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
fstype=$(stat -f -c %T "$work")

Label() {  # 1024 -> 1 KiB, 1048576 -> 1 MiB
  local b=$1
  if [ "$b" -ge 1048576 ] && [ $((b % 1048576)) -eq 0 ]; then echo "$((b / 1048576)) MiB"
  elif [ "$b" -ge 1024 ] && [ $((b % 1024)) -eq 0 ]; then echo "$((b / 1024)) KiB"
  else echo "$b B"; fi
}

Median() {  # the median column of a hyperfine CSV row, by command name, in seconds
  awk -F, -v name="$2" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "median") col = i; next }
                        $1 == name { print $col }' "$1"
}

Peak_rss() {  # "median max": peak resident set in KiB over five runs of a command in a folder
  local dir=$1
  shift
  for _ in 1 2 3 4 5; do
    (cd "$dir" && /usr/bin/time -f %M -o "$work/rss.txt" "$@" >/dev/null) || true
    tail -n 1 "$work/rss.txt"
  done | sort -n | awk '{ v[NR] = $1 } END { print v[3], v[5] }'
}

mkdir -p "$work/base"
read -r base_rss _ < <(Peak_rss "$work/base" "$bin")  # usage message only: the binary and its libraries

rows=()
verdicts=()
declare -A ms_per_mib rss_of
for bytes in $sizes; do
  label=$(Label "$bytes")
  dir=$work/$bytes
  mkdir -p "$dir/zel" "$dir/floor" "$dir/sed" "$dir/values" "$dir/capture"
  awk -v bytes="$bytes" -f "$root/bench/make_scene.awk" >"$dir/scene.dat"
  sed '1,/^END_ANIMATION/d' "$dir/scene.dat" >"$dir/template.txt"  # what a sed user keeps
  tbytes=$(wc -c <"$dir/template.txt")
  echo "== template $label ($tbytes bytes), $frames frames, in $BENCH_DIR ($fstype)" >&2

  # The floor copies the work file exactly as the program captures it: a run
  # that stops at an unknown name in the last line leaves ANIM.TMP behind.
  { cat "$dir/scene.dat"; printf '#zz_nosuch\n'; } >"$dir/capture/scene.dat"
  (cd "$dir/capture" && "$bin" scene.dat >/dev/null) && { echo "bench: capture run did not stop" >&2; exit 1; }
  truncate -s -12 "$dir/capture/ANIM.TMP"  # "#zz_nosuch" CR LF
  mv "$dir/capture/ANIM.TMP" "$dir/floor/ANIM.TMP"
  tr -d '\r' <"$dir/template.txt" | sed 's/$/\r/' | cmp -s - "$dir/floor/ANIM.TMP" ||
    { echo "bench: the captured work file is not the template with CR LF line ends" >&2; exit 1; }

  # The sed loop's values for each frame, as the program prints them.
  { sed '/^END_ANIMATION/q' "$dir/scene.dat"; printf '#ball\n#moon\n#path\n#glow\n'; } >"$dir/values/scene.dat"
  (cd "$dir/values" && "$bin" scene.dat >/dev/null)
  for ((k = 0; k < frames; k++)); do
    tr -d '\r' <"$dir/values/ANM$k.DAT" | awk '
      BEGIN { print "s/\\r//g" }
      { split("ball moon path glow", n, " "); print "s/#" n[NR] "/" $0 "/g" }
      END { print "s/$/\\r/" }' >"$dir/sed/frame$k.sed"
  done

  zel_cmd="cd '$dir/zel' && '$bin' ../scene.dat >/dev/null"
  floor_cmd="cd '$dir/floor' && for k in {0..$((frames - 1))}; do cat ANIM.TMP > ANM\$k.DAT; done"
  sed_cmd="cd '$dir/sed' && for k in {0..$((frames - 1))}; do sed -f frame\$k.sed ../template.txt > ANM\$k.DAT; done"

  # Same bytes from all three before anything is timed.
  bash -c "$zel_cmd" && bash -c "$floor_cmd" && bash -c "$sed_cmd"
  for ((k = 0; k < frames; k++)); do
    cmp -s "$dir/zel/ANM$k.DAT" "$dir/sed/ANM$k.DAT" || { echo "bench: sed loop differs in frame $k" >&2; exit 1; }
  done
  out_bytes=$(cat "$dir"/zel/ANM*.DAT | wc -c)

  hyperfine --shell=bash --warmup 1 --runs "$runs" --style basic --export-csv "$dir/times.csv" \
    -n zelvorink "$zel_cmd" -n floor "$floor_cmd" -n sed-loop "$sed_cmd" >&2
  zel=$(Median "$dir/times.csv" zelvorink)
  floor=$(Median "$dir/times.csv" floor)
  sedl=$(Median "$dir/times.csv" sed-loop)
  read -r rss rss_max < <(Peak_rss "$dir/zel" "$bin" ../scene.dat)
  rss_of[$bytes]=$rss_max

  row=$(awk -v l="$label" -v ob="$out_bytes" -v z="$zel" -v f="$floor" -v s="$sedl" -v r="$rss" -v rm="$rss_max" 'BEGIN {
    mib = ob / 1048576
    printf "| %s | %.1f | %.2f | %.2f | %.2f | %.2f | %.1f | %.0f | %.2f | %d / %d |", l, mib, z * 1000, f * 1000, s * 1000,
      z / f, s / z, mib / z, z * 1000 / mib, r, rm
  }')
  rows+=("$row")
  ms_per_mib[$bytes]=$(awk -v ob="$out_bytes" -v z="$zel" 'BEGIN { printf "%.3f", z * 1000 / (ob / 1048576) }')
  if [ "$bytes" = 16777216 ]; then
    verdicts+=("$(awk -v z="$zel" -v f="$floor" -v s="$sedl" 'BEGIN {
      printf "- 16 MiB: zelvorink/floor %.2f (target at most 1.5: %s), sed loop/zelvorink %.1f (target at least 3: %s)",
        z / f, (z / f <= 1.5 ? "met" : "MISSED"), s / z, (s / z >= 3 ? "met" : "MISSED") }')")
  fi
  rm -rf "$dir"
done

max_rss=0 min_rss=
for b in "${!rss_of[@]}"; do
  r=${rss_of[$b]}
  [ "$r" -gt "$max_rss" ] && max_rss=$r
  [ -z "$min_rss" ] || [ "$r" -lt "$min_rss" ] && min_rss=$r
done
verdicts+=("- peak resident memory (largest of 5 runs): at most $max_rss KiB (target at most 4096: $([ "$max_rss" -le 4096 ] && echo met || echo MISSED)), spread $((max_rss - min_rss)) KiB over the sizes (target at most 256: $([ $((max_rss - min_rss)) -le 256 ] && echo met || echo MISSED))")
if [ -n "${ms_per_mib[1048576]:-}" ] && [ -n "${ms_per_mib[16777216]:-}" ]; then
  verdicts+=("$(awk -v a="${ms_per_mib[1048576]}" -v b="${ms_per_mib[16777216]}" 'BEGIN {
    printf "- time per MiB of output: %.2f ms at 1 MiB, %.2f ms at 16 MiB (ratio %.2f; linear cost, no growth beyond 1.25: %s)",
      a, b, b / a, (b / a <= 1.25 ? "yes" : "NO") }')")
fi

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || true)
table=$(
  echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores${cpu:+ ($cpu)}, $(uname -sr);"
  echo "files in $BENCH_DIR ($fstype); median of $runs runs after one warm-up (hyperfine $(hyperfine --version | awk '{ print $2 }'));"
  echo "$frames frames. Peak resident memory by GNU time, median / largest of 5 runs; the program"
  echo "alone (its usage message) takes $base_rss KiB."
  echo
  echo "| template | frame output (MiB) | zelvorink (ms) | floor: cat (ms) | sed loop (ms) | zelvorink / floor | sed loop / zelvorink | zelvorink (MiB/s) | zelvorink (ms per MiB) | zelvorink peak RSS (KiB) |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  echo
  printf '%s\n' "${verdicts[@]}"
)

# The table goes between the markers; the text around it is kept.
begin='<!-- bench/run.sh: table begin -->'
end='<!-- bench/run.sh: table end -->'
if [ ! -f "$doc" ] || ! grep -qF "$begin" "$doc"; then
  mkdir -p "$(dirname "$doc")"
  printf '# Performance\n\n%s\n%s\n' "$begin" "$end" >>"$doc"
fi
awk -v begin="$begin" -v end="$end" -v table="$table" '
  $0 == begin { print; print table; skip = 1; next }
  $0 == end { skip = 0 }
  !skip { print }' "$doc" >"$doc.new"
mv "$doc.new" "$doc"
echo
echo "$table"
echo
echo "(written into $doc)"
