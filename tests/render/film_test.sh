#!/usr/bin/env bash
# What zelvorink-render makes of descriptions, with a POV-Ray stand-in:
# three descriptions chained into one film (a repeated boundary frame shown
# once), -k DIR numbered on, a contact sheet, a preview, the render copies
# of zelvorink-adapt and its one summary, POV-Ray's warnings folded, MP4.
#
# usage: film_test.sh ZELVORINK RENDER_SCRIPT
# Exits 77 (reported as skipped) when ffmpeg, ImageMagick or GNU parallel is missing.
set -uo pipefail

# shellcheck source=need.sh
source "$(dirname "$0")/need.sh"
need_tools "ffmpeg imagemagick parallel" ffmpeg ffprobe convert identify montage parallel
zelvorink=$(readlink -f "$1")
render=$(readlink -f "$2")
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
export POVRAY=$tmp/bin/povray
export ZELVORINK_ADAPT= # the stand-in only where a case names it

# part NAME COUNTS FROM TO: a description whose frame k has "p <value>"
# on its first line, the value going from FROM to TO.
part() {
    printf 'ANIMATION\nCOUNTS %s\np = CREMENT %s %s\nEND_ANIMATION\n// p #p declare\nsphere { <0 0 0> 1 }\n' \
        "$2" "$3" "$4" >"$1"
}
part a.dat 3 0 3 # p 0 1 2 3
part b.dat 3 3 6 # p 3 (the same file as a's last: shown once) 4 5 6
part c.dat 2 7 9 # p 7 8 9

# red_levels GIF: each frame's red level, the stand-in's 10 x p
red_levels() { convert "$1" -format '%[fx:int(255*p{0,0}.r+0.5)] ' info:; }

# --- a film of three parts, numbered on, with the kept frames and a sheet
run film 0 a.dat b.dat c.dat -s 80x60 -k keep -o ok.gif --sheet ok.png
[[ $(red_levels ok.gif) == "0 10 20 30 40 50 60 70 80 90 " ]] ||
    fail "film: the frames (red levels) were $(red_levels ok.gif)"
expect_in film '^zelvorink-render: 10 frames, 80x60, written to .*/ok.gif$' "the contact sheet is .*/ok.png"
kept=$(cd keep && ls -v)
[[ $kept == "$(printf 'ANM%d.png\n' {0..9})" ]] || fail "film: kept $kept"
[[ $(convert keep/ANM7.png -format '%[fx:int(255*p{0,0}.r+0.5)]' info:) == 70 ]] ||
    fail "film: keep/ANM7.png is not frame 7"
# 4 x 3 pictures of 80x60 with 2 pixels around each
[[ $(identify -format '%m %wx%h' ok.png) == "PNG 336x192" ]] || fail "film: sheet is $(identify ok.png)"
leftovers film
rm -rf keep

# a frame that fails is named by its part
FAIL_ON='p 8\.' run film_fails 70 -s 80x60 -o ok.gif a.dat b.dat c.dat
expect_in film_fails "^zelvorink-render: povray could not render frame 8 (ANM1.DAT of part 3 of 3, $tmp/user/c.dat) (status 1)"

# --- the preview: half the width and height, quality 4, no anti-aliasing
rm -f "$RECORD.povray"
run preview 0 --preview -s 80x60 -o ok.gif c.dat
grep -q -- '^+MV1.0 -D +FN +W40 +H30 +WT1 +Q4 -A +IANM0.DAT +OANM0.png |' "$RECORD.povray" ||
    fail "preview: povray called as $(head -n 1 "$RECORD.povray")"
[[ $(identify -format '%wx%h\n' ok.gif | sort -u) == 40x30 ]] || fail "preview: the GIF is not 40x30"

# --- render copies: those zelvorink-adapt writes, its summary once; with
# --no-adapt the frame files as written; a failing adapter stops the run
cat >"$tmp/bin/zelvorink-adapt" <<'EOF'
#!/usr/bin/env bash
out=$1
shift
printf '%s\n' "$out" "$@" >"$RECORD.adapt"
for f; do
    [[ $(dirname "$f") != "$out" ]] || { echo "zelvorink-adapt: would overwrite $f" >&2; exit 2; }
    sed 's/declare/#declare/' "$f" >"$out/$(basename "$f")" || exit 2
done
echo "$# declare -> #declare"
echo "1 composite removed"
EOF
cat >"$tmp/bin/failing-adapt" <<'EOF'
#!/bin/sh
echo "zelvorink-adapt: cannot write $1/ANM0.DAT: No space left on device" >&2
exit 2
EOF
chmod +x "$tmp/bin/zelvorink-adapt" "$tmp/bin/failing-adapt"
rm -f "$RECORD.povray"
ZELVORINK_ADAPT=$tmp/bin/zelvorink-adapt run adapt 0 -s 80x60 -o ok.gif a.dat c.dat
[[ $(grep -c '| // p [0-9.]* #declare$' "$RECORD.povray") -eq 7 ]] ||
    fail "adapt: not the adapted copies rendered: $(cat "$RECORD.povray")"
[[ $(sed -n '/adapted/,$p' "$tmp/adapt.err" | sed -n 1,3p) == "zelvorink-render: adapted for POV-Ray 3.7 (--no-adapt renders the frames as written):
    7 declare -> #declare
    1 composite removed" ]] || fail "adapt: no summary: $(cat "$tmp/adapt.err")"
rm -f "$RECORD.povray" "$RECORD.adapt"
ZELVORINK_ADAPT=$tmp/bin/zelvorink-adapt run no_adapt 0 -s 80x60 -o ok.gif a.dat --no-adapt
[[ ! -e $RECORD.adapt ]] || fail "no_adapt: zelvorink-adapt was called"
[[ $(grep -c '| // p [0-9.]* declare$' "$RECORD.povray") -eq 4 ]] || fail "no_adapt: not the frame files rendered"
if grep -q adapted "$tmp/no_adapt.err"; then fail "no_adapt: a summary"; fi
ZELVORINK_ADAPT=$tmp/bin/failing-adapt run adapt_fails 72 -s 80x60 -o ok.gif a.dat
expect_in adapt_fails '^zelvorink-render: zelvorink-adapt failed (status 2):$' 'No space left on device$'
leftovers adapt

# --- POV-Ray's warnings: each once, with the number of frames
WARN="Found 'color' that should be in 'pigment'" run warnings 0 -s 80x60 -o ok.gif a.dat
[[ $(sed -n '/warnings/,/written/p' "$tmp/warnings.err") == "zelvorink-render: POV-Ray's warnings (the number of frames that gave each):
    4 x line 3: Parse Warning: Found 'color' that should be in 'pigment' that goes on here.
zelvorink-render: 4 frames, 80x60, written to $tmp/user/ok.gif" ]] ||
    fail "warnings: $(cat "$tmp/warnings.err")"

# --- MP4, an odd size padded to even
run mp4 0 -s 81x61 -o ok.mp4 c.dat b.dat
got=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=width,height,nb_read_frames \
    -of csv=p=0 ok.mp4)
[[ $got == 82,62,7 ]] || fail "mp4: width, height, frames $got"

finish
