#!/usr/bin/env bash
# Renders the MOVE example with the real renderer and checks the pictures:
# the GIF has one frame for every frame of the description, consecutive
# frames differ, and the ball's bright centroid is where the camera of the
# scene sees the ball's centre in every frame, moving in the direction the
# MOVE definition gives.
#
# usage: pixel_test.sh ZELVORINK RENDER_SCRIPT DESCRIPTION
# Exits 77 (reported as skipped) when POV-Ray or ImageMagick is missing.
set -euo pipefail

zelvorink=$1
render=$2
desc=$3
here=$(cd "$(dirname "$0")" && pwd)
width=80
height=60
tolerance=2.5 # pixels

# shellcheck source=need.sh
source "$(dirname "$0")/need.sh"
need_tools "povray imagemagick" povray convert identify

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# What the description says: the frame count, the ball's path and the camera.
read_vector() { # read_vector KEYWORD: the vector(s) after KEYWORD, numbers only
    grep -m1 -- "$1" "$desc" | sed -e "s/.*$1//" -e 's/[<>]/ /g' -e 's/[^-0-9. ].*//'
}
counts=$(grep -m1 -E '^COUNTS ' "$desc" | awk '{ print $2 }')
path=$(grep -m1 -E '^ball = MOVE ' "$desc" | sed -e 's/.*MOVE//' -e 's/[<>]/ /g')
location=$(read_vector 'location')
look_at=$(read_vector 'look_at')
read -r x0 y0 z0 x1 y1 z1 <<<"$path" || true
read -r lx ly lz <<<"$location" || true
read -r ax ay az <<<"$look_at" || true
[[ -n $counts && -n ${z1:-} && -n ${lz:-} && -n ${az:-} ]] ||
    fail "cannot find COUNTS, 'ball = MOVE <...> <...>' and the camera in $desc"
frames=$((counts + 1))
[[ $frames -ge 11 ]] || fail "the test wants at least 11 frames, to see ANM10 follow ANM9"

tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT

ZELVORINK=$zelvorink "$render" -s "${width}x$height" -o "$tmp/ball.gif" "$desc" \
    >"$tmp/render.out" 2>"$tmp/render.err" || {
    cat "$tmp/render.err" >&2
    fail "zelvorink-render failed"
}
[[ $(cat "$tmp/render.out") == "$tmp/ball.gif" ]] || fail "zelvorink-render did not print where the GIF is"
grep -q "^frame $frames/$frames\$" "$tmp/render.err" || fail "no progress line 'frame $frames/$frames'"

got=$(identify "$tmp/ball.gif" | wc -l)
[[ $got -eq $frames ]] || fail "the GIF has $got frames, the description $frames"
size=$(identify -format '%wx%h\n' "$tmp/ball.gif" | head -n 1)
[[ $size == "${width}x$height" ]] || fail "the GIF is $size, not ${width}x$height"

convert "$tmp/ball.gif" -coalesce "$tmp/f%d.png"

# Where the camera sees the ball's centre in frame k: POV-Ray's perspective
# camera with its default right <1.33 0 0>, up <0 1 0>, direction <0 0 1>,
# turned to look_at (left-handed: x right, y up, z into the picture).
expected() {
    awk -v k="$1" -v n="$counts" -v w="$width" -v h="$height" \
        -v x0="$x0" -v y0="$y0" -v z0="$z0" -v x1="$x1" -v y1="$y1" -v z1="$z1" \
        -v lx="$lx" -v ly="$ly" -v lz="$lz" -v ax="$ax" -v ay="$ay" -v az="$az" '
    function norm(a, b, c) { return sqrt(a * a + b * b + c * c) }
    BEGIN {
        px = x0 + k * (x1 - x0) / n; py = y0 + k * (y1 - y0) / n; pz = z0 + k * (z1 - z0) / n
        fx = ax - lx; fy = ay - ly; fz = az - lz; l = norm(fx, fy, fz); fx /= l; fy /= l; fz /= l
        rx = fz; ry = 0; rz = -fx; l = norm(rx, ry, rz); rx /= l; rz /= l      # up x forward
        ux = fy * rz - fz * ry; uy = fz * rx - fx * rz; uz = fx * ry - fy * rx   # forward x right
        dx = px - lx; dy = py - ly; dz = pz - lz
        depth = dx * fx + dy * fy + dz * fz
        printf "%.2f %.2f\n", w / 2 + w * (dx * rx + dy * ry + dz * rz) / depth / 1.33, \
                              h / 2 - h * (dx * ux + dy * uy + dz * uz) / depth
    }'
}

prev_x=
prev_sum=
for ((k = 0; k < frames; k++)); do
    convert "$tmp/f$k.png" -strip -colorspace Gray -depth 8 -compress none pgm:"$tmp/f$k.pgm"
    read -r count cx cy < <(awk -v LIMIT=0.5 -f "$here/centroid.awk" "$tmp/f$k.pgm")
    read -r ex ey < <(expected "$k")
    echo "frame $k: $count bright pixels, centroid ($cx, $cy), ball centre seen at ($ex, $ey)"
    [[ $count -ge 10 ]] || fail "frame $k: the ball is not to be seen ($count bright pixels)"
    awk -v a="$cx" -v b="$ex" -v c="$cy" -v d="$ey" -v t="$tolerance" \
        'BEGIN { exit !((a - b) ^ 2 <= t * t && (c - d) ^ 2 <= t * t) }' ||
        fail "frame $k: the ball is at ($cx, $cy), more than $tolerance pixels from ($ex, $ey)"
    sum=$(cksum <"$tmp/f$k.pgm")
    if [[ -n $prev_sum ]]; then
        [[ $sum != "$prev_sum" ]] || fail "frames $((k - 1)) and $k are the same picture"
        # The path runs left to right in this example: the centroid must
        # move right in every frame (a frame out of order would break this).
        awk -v a="$prev_x" -v b="$cx" -v s="$(awk -v a="$x0" -v b="$x1" 'BEGIN { print (b > a) - (b < a) }')" \
            'BEGIN { exit !((b - a) * s > 0.3) }' ||
            fail "frame $k: the ball did not move on from frame $((k - 1)) ($prev_x -> $cx)"
    fi
    prev_sum=$sum
    prev_x=$cx
done
echo "PASS: $frames frames, the ball moves as $desc says"
