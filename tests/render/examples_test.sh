#!/usr/bin/env bash
# Renders every example with the real renderer, through the zelvorink-render
# that sits beside the zelvorink program, and checks each result: one GIF
# frame per frame file, a picture that is not black, a first and a last
# frame that differ. The MOVE example is also made into an MP4 where ffmpeg
# is installed.
#
# An old-style scene (declarations without "#") goes the same way, through
# the zelvorink-adapt beside the program, and fails with --no-adapt.
#
# usage: examples_test.sh RENDER_BESIDE_PROGRAM EXAMPLES_DIR [OLD_SCENE]
# Exits 77 (reported as skipped) when POV-Ray or ImageMagick is missing.
set -euo pipefail

render=$(readlink -f "$1")
examples=$(readlink -f "$2")
old_scene=${3:+$(readlink -f "$3")}
zelvorink=$(dirname "$render")/zelvorink
unset ZELVORINK

# shellcheck source=need.sh
source "$(dirname "$0")/need.sh"
need_tools "povray imagemagick" povray convert identify compare

tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

shopt -s nullglob
descriptions=("$examples"/*.dat)
[[ ${#descriptions[@]} -eq 5 ]] || fail "expected five examples, found ${#descriptions[@]}"

for desc in "${descriptions[@]}" ${old_scene:+"$old_scene"}; do
    name=$(basename "$desc" .dat)
    first=$(grep -m1 -v '^[[:space:]]*$' "$desc" | cut -c1)
    [[ $first == "{" ]] || fail "$name: does not begin with a brace comment"

    mkdir "$tmp/$name"
    (cd "$tmp/$name" && "$zelvorink" "$desc" >/dev/null) || fail "$name: zelvorink failed"
    files=$(find "$tmp/$name" -name 'ANM*.DAT' | wc -l)

    if ! (cd "$tmp" && "$render" -s 64x48 "$desc" >"$name.out" 2>"$name.err"); then
        fail "$name: zelvorink-render failed"
        sed 's/^/    /' "$tmp/$name.err" >&2
        continue
    fi
    gif=$tmp/$name.gif
    [[ $(cat "$tmp/$name.out") == "$gif" ]] || fail "$name: result not reported as $gif"
    frames=$(identify "$gif" | wc -l)
    echo "$name: $files frame files, $frames GIF frames"
    [[ $files -gt 1 && $frames -eq $files ]] || fail "$name: $frames GIF frames for $files frame files"

    convert "$gif" -coalesce "$tmp/$name-%d.png"
    bright=$(convert "$tmp/$name-0.png" -colorspace Gray -format '%[fx:int(1000*maxima)]' info:)
    [[ $bright -ge 300 ]] || fail "$name: frame 0 is (almost) black, brightest pixel $bright/1000"
    diff=$(compare -metric AE "$tmp/$name-0.png" "$tmp/$name-$((frames - 1)).png" null: 2>&1 || true)
    [[ $diff =~ ^[0-9]+$ && $diff -gt 0 ]] ||
        fail "$name: the first and the last frame do not differ ($diff)"
done

if [[ -n $old_scene ]]; then
    name=$(basename "$old_scene" .dat)
    grep -q '^    [0-9]* declare -> #declare$' "$tmp/$name.err" || fail "$name: no summary of what was adapted"
    if (cd "$tmp" && "$render" -s 64x48 --no-adapt -o plain.gif "$old_scene" >/dev/null 2>"$tmp/plain.err"); then
        fail "$name: rendered with --no-adapt; the test no longer shows what adapting is for"
    fi
    grep -q 'Parse Error' "$tmp/plain.err" || fail "$name: --no-adapt failed without POV-Ray's parse error"
fi

# Under ImageMagick limits far below what a GIF of these frames needs (they
# made ImageMagick's own GIF of them a single frame), the result is still
# whole: every frame there, full size, the picture that was rendered.
limits=(MAGICK_AREA_LIMIT=1KP MAGICK_MEMORY_LIMIT=1MiB MAGICK_MAP_LIMIT=1MiB MAGICK_DISK_LIMIT=1MiB)
if (cd "$tmp" && env "${limits[@]}" "$render" -k limited -o limited.gif "$examples/ball.dat" \
    >/dev/null 2>"$tmp/limited.err"); then
    want=$(find "$tmp/ball" -name 'ANM*.DAT' | wc -l)
    sizes=$(identify -ping -format '%W %H %w %h %X %Y\n' "$tmp/limited.gif" | sort | uniq -c | awk '{ $1 = $1 } 1')
    [[ $sizes == "$want 320 240 320 240 +0 +0" ]] || fail "limited.gif: frames (count, sizes) $sizes"
    convert "$tmp/limited.gif" -coalesce "$tmp/limited-%d.png"
    for ((k = 0; k < want; k++)); do
        rmse=$( (compare -metric RMSE "$tmp/limited-$k.png" "$tmp/limited/ANM$k.png" null: 2>&1 || true) |
            sed 's/.*(\(.*\))/\1/')
        awk -v e="$rmse" 'BEGIN { exit !(e < 0.03) }' || fail "limited.gif: frame $k is not the picture rendered ($rmse)"
    done
else
    fail "under small ImageMagick limits: zelvorink-render failed"
    cat "$tmp/limited.err" >&2
fi

if command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null; then
    (cd "$tmp" && "$render" -s 64x48 -o ball.mp4 "$examples/ball.dat" >/dev/null 2>"$tmp/mp4.err") ||
        { fail "ball.mp4: zelvorink-render failed"; cat "$tmp/mp4.err" >&2; }
    count=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
        -of default=noprint_wrappers=1:nokey=1 "$tmp/ball.mp4" 2>/dev/null || echo none)
    want=$(find "$tmp/ball" -name 'ANM*.DAT' | wc -l)
    echo "ball.mp4: $count video frames"
    [[ $count == "$want" ]] || fail "ball.mp4 has $count frames, not $want"
else
    echo "ffmpeg not installed: MP4 not tried"
fi

if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "PASS"
