#!/usr/bin/env bash
# An old-style scene through the whole path: zelvorink makes the frames of
# a description whose template declares colours, textures, a number, a
# vector, a shape and a camera without "#"; POV-Ray 3.7 refuses such a
# frame; zelvorink-adapt copies the frames (CR LF kept) and the copies
# render. In every picture the red ball is where the camera sees the
# ball's centre in that frame and the green box where it sees the box.
#
# usage: adapt_pixel_test.sh ZELVORINK ZELVORINK_ADAPT DESCRIPTION
# Exits 77 (reported as skipped) when POV-Ray or ImageMagick is missing.
set -euo pipefail

absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
zelvorink=$(absolute "$1")
adapt=$(absolute "$2")
desc=$(absolute "$3")
here=$(cd "$(dirname "$0")" && pwd)
width=160
height=120
tolerance=2.5 # pixels

# shellcheck source=need.sh
source "$(dirname "$0")/need.sh"
need_tools "povray imagemagick" povray convert

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# What the description says: frames, the ball's path, the box, the camera.
numbers() { sed -e 's/[<>]/ /g' -e 's/[^-0-9. ]//g'; }
counts=$(grep -m1 -E '^COUNTS ' "$desc" | awk '{ print $2 }')
read -r x0 y0 z0 x1 y1 z1 < <(grep -m1 '^ball = MOVE' "$desc" | sed 's/.*MOVE//' | numbers)
read -r bx by bz < <(grep -m1 '^declare Box_Place' "$desc" | sed 's/.*=//' | numbers)
read -r lx ly lz ax ay az < <(grep -m1 '^declare View' "$desc" | sed 's/.*location//' | sed 's/look_at//' | numbers)
declares=$(sed -n '/^END_ANIMATION/,$p' "$desc" | grep -c '^declare ')
[[ -n $counts && -n ${z1:-} && -n ${bz:-} && -n ${az:-} && $declares -gt 0 ]] ||
    fail "cannot find COUNTS, the ball's MOVE, Box_Place, View and the declarations in $desc"
frames=$((counts + 1))

tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT
cd "$tmp"
"$zelvorink" "$desc" >zelvorink.out || fail "zelvorink stopped with status $?"
[[ -f ANM$counts.DAT ]] || fail "zelvorink wrote no ANM$counts.DAT"

# POV-Ray 3.7 as it is: the frame does not render.
if povray +MV1.0 -D +FN +WT1 +W$width +H$height +IANM0.DAT +Oplain.png >plain.log 2>&1; then
    fail "POV-Ray 3.7 rendered the frame as zelvorink wrote it; the test no longer shows what it is for"
fi
grep -q 'Parse Error' plain.log || fail "the plain frame failed without a parse error: $(tail -3 plain.log)"

mkdir copies
"$adapt" copies ANM*.DAT >summary 2>adapt.err || { cat adapt.err >&2; fail "zelvorink-adapt failed"; }
[[ ! -s adapt.err ]] || fail "zelvorink-adapt wrote on standard error: $(cat adapt.err)"
grep -qx "$((declares * frames)) declare -> #declare" summary ||
    fail "the summary does not count $((declares * frames)) declarations: $(cat summary)"
grep -qx "$frames #version 1.0; put in front" summary || fail "the summary does not count $frames version lines"
for ((k = 0; k < frames; k++)); do
    lines=$(wc -l <"ANM$k.DAT")
    [[ $(wc -l <"copies/ANM$k.DAT") -eq $lines ]] || fail "copies/ANM$k.DAT has other lines than ANM$k.DAT"
    [[ $(grep -c $'\r$' "copies/ANM$k.DAT") -eq $lines ]] || fail "copies/ANM$k.DAT lost its CR LF line ends"
    cmp -s "ANM$k.DAT" "copies/ANM$k.DAT" && fail "copies/ANM$k.DAT is the frame unchanged"
done

for ((k = 0; k < frames; k++)); do echo "$k"; done |
    xargs -P 4 -I K sh -c "cd copies && povray +MV1.0 -D +FN +WT1 +W$width +H$height +IANMK.DAT +OANMK.png >ANMK.log 2>&1" ||
    fail "a copy did not render: $(grep -h 'Error' copies/*.log | head -3)"

# Where the camera sees a point: POV-Ray's perspective camera, right
# <1.33 0 0>, up <0 1 0>, turned to look_at (as in pixel_test.sh).
seen_at() { # seen_at X Y Z
    awk -v w="$width" -v h="$height" -v px="$1" -v py="$2" -v pz="$3" \
        -v lx="$lx" -v ly="$ly" -v lz="$lz" -v ax="$ax" -v ay="$ay" -v az="$az" '
    function norm(a, b, c) { return sqrt(a * a + b * b + c * c) }
    BEGIN {
        fx = ax - lx; fy = ay - ly; fz = az - lz; l = norm(fx, fy, fz); fx /= l; fy /= l; fz /= l
        rx = fz; ry = 0; rz = -fx; l = norm(rx, ry, rz); rx /= l; rz /= l
        ux = fy * rz - fz * ry; uy = fz * rx - fx * rz; uz = fx * ry - fy * rx
        dx = px - lx; dy = py - ly; dz = pz - lz
        depth = dx * fx + dy * fy + dz * fz
        printf "%.2f %.2f\n", w / 2 + w * (dx * rx + dy * ry + dz * rz) / depth / 1.33, \
                              h / 2 - h * (dx * ux + dy * uy + dz * uz) / depth
    }'
}
# The centroid of the pixels an -fx test picks: "COUNT X Y".
centroid() { # centroid PICTURE FX
    convert "$1" -fx "$2" -colorspace Gray -depth 8 -compress none pgm:- |
        awk -v LIMIT=0.5 -f "$here/centroid.awk"
}
near() { awk -v a="$1" -v b="$2" -v c="$3" -v d="$4" -v t="$tolerance" 'BEGIN { exit !((a - b) ^ 2 <= t * t && (c - d) ^ 2 <= t * t) }'; }

read -r box_x box_y < <(seen_at "$bx" "$by" "$bz")
prev=
for ((k = 0; k < frames; k++)); do
    picture=copies/ANM$k.png
    [[ -f $picture ]] || fail "no picture of frame $k"
    read -r ex ey < <(seen_at "$(awk -v a="$x0" -v b="$x1" -v k="$k" -v n="$counts" 'BEGIN { print a + k * (b - a) / n }')" \
        "$(awk -v a="$y0" -v b="$y1" -v k="$k" -v n="$counts" 'BEGIN { print a + k * (b - a) / n }')" \
        "$(awk -v a="$z0" -v b="$z1" -v k="$k" -v n="$counts" 'BEGIN { print a + k * (b - a) / n }')")
    read -r red rx ry < <(centroid "$picture" '(r > 0.25 && g < 0.2 && b < 0.2) ? 1 : 0')
    read -r green gx gy < <(centroid "$picture" '(g > 0.25 && r < 0.2 && b < 0.25) ? 1 : 0')
    echo "frame $k: ball $red px at ($rx, $ry), seen at ($ex, $ey); box $green px at ($gx, $gy), seen at ($box_x, $box_y)"
    [[ $red -ge 30 ]] || fail "frame $k: the red ball is not to be seen ($red pixels)"
    [[ $green -ge 30 ]] || fail "frame $k: the green box is not to be seen ($green pixels)"
    near "$rx" "$ex" "$ry" "$ey" || fail "frame $k: the ball is at ($rx, $ry), more than $tolerance pixels from ($ex, $ey)"
    near "$gx" "$box_x" "$gy" "$box_y" || fail "frame $k: the box is at ($gx, $gy), more than $tolerance pixels from ($box_x, $box_y)"
    if [[ -n $prev ]]; then
        awk -v a="$prev" -v b="$rx" 'BEGIN { exit !(b > a + 1) }' || fail "frame $k: the ball did not move right ($prev -> $rx)"
    fi
    prev=$rx
done
echo "PASS: $frames frames adapted and rendered, ball and box where the scene puts them"
