#!/usr/bin/env bash
# Times zelvorink-render on its own 51-frame scene (bench/render_scene.dat)
# and writes the table into docs/performance.md:
#   - 320x240: zelvorink-render against the frames rendered one after another
#     with POV-Ray on all cores (+WT<cores>) and made into a GIF by ffmpeg;
#   - 320x240 and 1280x960 with 1 to 4 jobs per processor;
#   - 1280x960: the assembly's share of the wall time, (end to end - the
#     rendering alone) / end to end, and the ways of making the GIF of the
#     same frames: ffmpeg in one pass, ImageMagick convert with -limit, a
#     GIF per frame (as zelvorink-render does) and the splice;
#   - 1920x1440: the time, and whether the GIF is right (every frame there,
#     every frame whole).
#
#   bench/render.sh [BUILD_DIR]      (default: build)
#
# Environment: BENCH_DIR  folder for the temporary files (default /dev/shm
#                         where present, else TMPDIR or /tmp)
#              RUNS       runs per timing, the median taken (default 3)
#              DOC        where the table goes (default docs/performance.md)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
render=$build/zelvorink-render
zelvorink=$build/zelvorink
scene=$root/bench/render_scene.dat
runs=${RUNS:-3}
doc=${DOC:-$root/docs/performance.md}
cores=$(nproc)

for tool in povray parallel ffmpeg convert identify perl; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 1; }
done
[[ -x $render && -x $zelvorink ]] || { echo "bench: no $render (run make first)" >&2; exit 1; }
if [[ -z ${BENCH_DIR:-} ]]; then
    if [[ -d /dev/shm && -w /dev/shm ]]; then BENCH_DIR=/dev/shm; else BENCH_DIR=${TMPDIR:-/tmp}; fi
fi
work=$(mktemp -d "$BENCH_DIR/zelvorink-render-bench.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
cd "$work"

now() { date +%s.%N; }
# timed COMMAND...: the seconds COMMAND took (its output dropped); fails with it.
timed() {
    local t0
    t0=$(now)
    "$@" >/dev/null 2>&1 || { echo "bench: failed: $*" >&2; return 1; }
    awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.2f\n", b - a }'
}
# median COMMAND...: the median of RUNS timings.
median() {
    local i
    for ((i = 0; i < runs; i++)); do timed "$@"; done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", 100 * a / b }'; }

mkdir frames
(cd frames && "$zelvorink" "$scene" >/dev/null)
frames=$(ls frames/ANM*.DAT | wc -l)

# The loop a user writes by hand: every frame with all cores, one after another.
by_hand() {
    local size=$1 w h f
    w=${size%x*} h=${size#*x}
    rm -rf hand && mkdir hand && cd hand
    "$zelvorink" "$scene" >/dev/null
    for ((f = 0; f < frames; f++)); do
        povray +MV1.0 -D +FN +W"$w" +H"$h" +WT"$cores" +A0.3 +IANM$f.DAT +OANM$f.png >/dev/null 2>&1
    done
    ffmpeg -nostdin -y -loglevel error -framerate 12 -start_number 0 -i ANM%d.png \
        -filter_complex 'split[a][b];[a]palettegen[p];[b][p]paletteuse' -loop 0 hand.gif
    cd ..
}
# render_only SIZE JOBS: the frames rendered as zelvorink-render renders them, nothing else.
render_only() {
    local w=${1%x*} h=${1#*x}
    (cd frames && rm -f ./*.png && ls ANM*.DAT | "$(command -v parallel)" --will-cite -j "$2" \
        "povray +MV1.0 -D +FN +W$w +H$h +WT1 +A0.3 +I{} +O{.}.png >/dev/null 2>&1")
}

echo "bench: 320x240, by hand and zelvorink-render" >&2
hand=$(timed by_hand 320x240)
small=$(median "$render" -s 320x240 -o small.gif "$scene")

echo "bench: jobs per processor" >&2
jobs_rows=
for size in 320x240 1280x960; do
    row="| $size |"
    for k in 1 2 3 4; do
        row+=" $(median "$render" -s "$size" -j $((k * cores)) -o jobs.gif "$scene") |"
    done
    jobs_rows+="$row"$'\n'
done

echo "bench: 1280x960, the assembly's share" >&2
big=$(median "$render" -s 1280x960 -o big.gif "$scene")
big_render=$(median render_only 1280x960 $((4 * cores)))
share=$(percent "$(awk -v a="$big" -v b="$big_render" 'BEGIN { print a - b }')" "$big")
# tail: the seconds from the last frame rendered ("frame 51/51") to the end
tail_of() {
    "$render" -s 1280x960 -o tail.gif "$scene" 2>&1 >/dev/null |
        while IFS= read -r line; do printf '%s %s\n' "$(now)" "$line"; done >tail.log
    awk -v n="$frames" -v end="$(now)" '$2 == "frame" && $3 == n "/" n { t = $1 } END { printf "%.2f\n", end - t }' tail.log
}
tails=$(for ((i = 0; i < runs; i++)); do tail_of; done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
tail_share=$(percent "$tails" "$big")

echo "bench: 1280x960, ways of making the GIF" >&2
pngs=()
for ((f = 0; f < frames; f++)); do pngs+=("frames/ANM$f.png"); done
ffmpeg_one=$(timed ffmpeg -nostdin -y -loglevel error -framerate 12 -start_number 0 -i frames/ANM%d.png \
    -filter_complex 'split[a][b];[a]palettegen[p];[b][p]paletteuse' -loop 0 one.gif)
magick=$(timed convert -limit memory 4GiB -limit map 8GiB -limit disk 16GiB -delay 8 -loop 0 "${pngs[@]}" magick.gif)
# As zelvorink-render does: one encoder per processor, each every K-th frame
# with a palette per frame (all here at once, not while frames render).
per_frame() {
    local i f
    for ((i = 0; i < cores; i++)); do
        for ((f = i; f < frames; f += cores)); do cat "frames/ANM$f.png"; done |
            ffmpeg -nostdin -y -loglevel error -filter_threads 1 -threads 1 -f image2pipe -c:v png -i - \
                -filter_complex 'split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1' \
                -gifflags -offsetting-transdiff -f gif "encoded$i.gif" &
    done
    wait
}
frame_gifs=$(timed per_frame)
mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", b / 1048576 }'; }

echo "bench: 1920x1440" >&2
huge=$(timed "$render" -s 1920x1440 -o huge.gif "$scene")
huge_check=$(identify -ping -format '%W %H %w %h %X %Y\n' huge.gif | sort | uniq -c | awk '{ $1 = $1 } 1')
if [[ $huge_check == "$frames 1920 1440 1920 1440 +0 +0" ]]; then
    huge_ok="yes: $frames frames, every one a whole 1920x1440 picture"
else
    huge_ok="NO: $huge_check"
fi

speedup=$(ratio "$hand" "$small")
met() { if awk "BEGIN { exit !($1) }"; then echo met; else echo "not met"; fi; }
table=$(cat <<EOF
Measured $(date -u '+%Y-%m-%d %H:%M') UTC on $cores cores ($(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')),
$(povray --version 2>&1 | grep -m1 -o '^POV-Ray [0-9][0-9.a-z]*' || true), $(ffmpeg -version | head -n 1 | cut -d' ' -f1-3);
files in $(stat -f -c %T "$work"); median of $runs runs; $frames frames of bench/render_scene.dat.

| | seconds |
|---|---|
| 320x240 by hand: one frame after another, +WT$cores, then an ffmpeg GIF | $hand |
| 320x240 zelvorink-render (default: $((4 * cores)) jobs, +WT1 each) | $small |
| 1280x960 zelvorink-render | $big |
| 1280x960 the rendering alone, $((4 * cores)) jobs | $big_render |
| 1920x1440 zelvorink-render | $huge |

Jobs (end to end, seconds) by frames rendered at once:

| size | $cores (1 per processor) | $((2 * cores)) | $((3 * cores)) | $((4 * cores)) |
|---|---|---|---|---|
${jobs_rows%$'\n'}

The GIF of the 51 frames at 1280x960 made after the rendering, by each way:

| way | seconds | MiB |
|---|---|---|
| ffmpeg, one pass, palettegen + paletteuse | $ffmpeg_one | $(mb one.gif) |
| ImageMagick convert, -limit memory 4GiB map 8GiB | $magick | $(mb magick.gif) |
| $cores encoders, a palette per frame, then spliced (zelvorink-render, which overlaps it with the rendering) | $frame_gifs | $(mb big.gif) |

- 320x240: zelvorink-render is $speedup x faster end to end than by hand (goal at least 15: $(met "$speedup >= 15"))
- 1280x960: the GIF takes $tails s after the last frame is rendered, $tail_share % of the wall time (goal at most 15 %: $(met "$tail_share <= 15")); all the time beyond the rendering alone (the GIF encoders' processor time among the renders, zelvorink, the checks) is $share %
- 1920x1440: a correct GIF: $huge_ok
EOF
)

awk -v table="$table" '
    /<!-- bench\/render.sh: table begin -->/ { print; print table; skip = 1; next }
    /<!-- bench\/render.sh: table end -->/ { skip = 0 }
    !skip { print }' "$doc" >"$work/doc.md"
grep -q 'bench/render.sh: table begin' "$work/doc.md" || { echo "bench: no table markers in $doc" >&2; exit 1; }
cp "$work/doc.md" "$doc"
printf '%s\n' "$table"
