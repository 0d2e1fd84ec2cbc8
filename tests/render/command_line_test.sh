#!/usr/bin/env bash
# zelvorink-render's command line, without a renderer: help, bad usage,
# missing programs, zelvorink's errors passed on (naming the part of a
# film), options before and after the descriptions, and the povray command
# lines seen through a stand-in that records them.
#
# usage: command_line_test.sh ZELVORINK RENDER_SCRIPT EXAMPLES_DIR
set -uo pipefail

zelvorink=$(readlink -f "$1")
render=$(readlink -f "$2")
examples=$(readlink -f "$3")
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

cat >bad.dat <<'EOF'
ANIMATION
COUNTS 2
ball MOVE <0 0 0> <1 0 0>
END_ANIMATION
object { sphere { #ball 1 } }
EOF
cat >many.dat <<'EOF'
ANIMATION
COUNTS 51
END_ANIMATION
EOF
cat >none.dat <<'EOF'
ANIMATION
COUNTS -1
END_ANIMATION
EOF
cat >ok.dat <<'EOF'
ANIMATION
COUNTS 11
p = CREMENT 0 11
END_ANIMATION
// p #p
object { sphere { <0 0 0> 1 } }
EOF

# --- help and bad usage
for h in -h --help; do
    run "help$h" 0 "$h"
    grep -q '^Usage: zelvorink-render \[options\] DESCRIPTION\.\.\.$' "$tmp/help$h.out" || fail "$h: no usage line"
    grep -q 'shows that frame once' "$tmp/help$h.out" || fail "$h: does not say how a film's parts join"
    grep -q '73  the result, sheet or DIR cannot be written' "$tmp/help$h.out" || fail "$h: no exit status table"
    [[ ! -s $tmp/help$h.err ]] || fail "$h: wrote to stderr"
done
if grep -q 'apt-get' "$tmp/help-h.out"; then fail "help: talks about installing"; fi

# name EXPECTED_MESSAGE ARGS... (each a usage error, status 64)
while IFS='|' read -r name message args; do
    # shellcheck disable=SC2086  # the arguments are words
    run "$name" 64 $args
    expect_err "zelvorink-render: $message
Try 'zelvorink-render --help' for help." "$name"
done <<EOF
noarg|no animation description given|
badsize|size '80by60' is not WIDTHxHEIGHT, e.g. 320x240|-s 80by60 $examples/ball.dat
badsize_after|size '80by60' is not WIDTHxHEIGHT, e.g. 320x240|$examples/ball.dat -s 80by60
badout|the result 'film.avi' must end in .gif or .mp4|-o film.avi $examples/ball.dat
badjobs|jobs '0' is not a positive number|-j0 $examples/ball.dat
badfps|frame rate '100' is not a number from 1 to 99|$examples/ball.dat -r 100
novalue|option -o needs a value|$examples/ball.dat -o
unknown|unknown option --fast|--fast $examples/ball.dat
resume|--resume needs -k DIR, the folder with the pictures of the earlier run|--resume $examples/ball.dat
badsheet|the sheet 'sheet.jpg' must end in .png|--sheet sheet.jpg $examples/ball.dat
EOF

# --- missing programs: one clear message with the install line
# name VARIABLE=VALUE WHAT PACKAGE [ARGS]
while read -r name setting what package args; do
    # shellcheck disable=SC2086
    env POVRAY="$tmp/bin/povray" "$setting" "$render" $args "$examples/ball.dat" \
        >"$tmp/$name.out" 2>"$tmp/$name.err"
    status=$?
    [[ $status -eq 69 ]] || fail "$name: status $status, expected 69"
    value=${setting#*=}
    [[ $setting != POVRAY=* ]] || value=no-such-povray
    expect_err "zelvorink-render: ${what//_/ } ($value) is not installed or not on PATH.
On Debian or Ubuntu install it with:
    sudo apt-get install $package" "$name"
done <<'EOF'
nopovray POVRAY=no-such-povray POV-Ray povray
noparallel PARALLEL_BIN=no-such-parallel GNU_parallel parallel
noffmpeg FFMPEG=no-such-ffmpeg ffmpeg ffmpeg
noidentify IDENTIFY=no-such-identify ImageMagick imagemagick
noffprobe FFPROBE=no-such-ffprobe ffprobe ffmpeg -o film.mp4
nomontage MONTAGE=no-such-montage ImageMagick imagemagick --sheet s.png
EOF
leftovers missing

ZELVORINK=/nowhere/zelvorink run nozelvorink 69 "$examples/ball.dat"
expect_in nozelvorink 'cannot find the zelvorink program'

# --- zelvorink's errors: its diagnostics on stderr as they are, its report
# (readable) and its exit status; in a film, the part that failed
mkdir "$tmp/direct"
while IFS='|' read -r name status report args; do
    # shellcheck disable=SC2086
    POVRAY=$tmp/bin/povray run "$name" "$status" $args
    bad=$(grep -o '@[a-z]*\.dat' <<<"$report")    # the part that fails, as zelvorink tells it
    diagnostics=$(cd "$tmp/direct" && "$zelvorink" "$tmp/user/${bad#@}" 2>&1 >/dev/null)
    report=${report//@/$tmp/user/}
    expect_err "${diagnostics:+$diagnostics$'\n'}zelvorink-render: zelvorink stopped with status $status on ${report//'\n'/$'\n'}" "$name"
done <<'EOF'
error13|13|@bad.dat:\n FEHLER 13 - '=' fehlt! [3]|bad.dat
error10|10|@many.dat:\n FEHLER 10 - Bilderzahl zu hoch für diese Version!  [2]|many.dat
error8|8|@missing.dat:\n FEHLER 8 - Dateifehler!  [1]|missing.dat
part2|13|part 2 of 3, @bad.dat:\n FEHLER 13 - '=' fehlt! [3]|ok.dat bad.dat ok.dat
EOF
leftovers errors

POVRAY=$tmp/bin/povray run noframes 65 none.dat
expect_err "zelvorink-render: $tmp/user/none.dat makes no frames (its COUNTS is below 0)" noframes

# A zelvorink that crashes is not taken for one of its error codes.
printf '#!/bin/sh\nkill -SEGV $$\n' >"$tmp/bin/crashing-zelvorink"
chmod +x "$tmp/bin/crashing-zelvorink"
ZELVORINK=$tmp/bin/crashing-zelvorink POVRAY=$tmp/bin/povray run zcrash 75 ok.dat
expect_in zcrash "^zelvorink-render: zelvorink crashed (status 139) on $tmp/user/ok.dat"
leftovers zcrash

# --- the povray command lines, options after the description, -j, a
# relative POVRAY that still works once the run has moved to its scratch
# folder
cp "$tmp/bin/povray" "$tmp/povray"
rm -f "$RECORD.povray" "$RECORD.at_once"
POVRAY=../povray run stand_in 0 ok.dat -s 80x60 -j 3 -r 10
[[ $(cat "$tmp/stand_in.out") == "$tmp/user/ok.gif" ]] || fail "stand_in: did not print $tmp/user/ok.gif"
[[ $(frames_of ok.gif) -eq 12 ]] || fail "stand_in: ok.gif has $(frames_of ok.gif) frames, not 12"
for ((k = 0; k <= 11; k++)); do
    grep -qx -- "+MV1.0 -D +FN +W80 +H60 +WT1 +A0.3 +IANM$k.DAT +OANM$k.png | // p $k.000" "$RECORD.povray" ||
        fail "stand_in: no povray call for frame $k"
done
[[ $(wc -l <"$RECORD.povray") -eq 12 ]] || fail "stand_in: not 12 povray calls"
most=$(sort -n "$RECORD.at_once" | tail -n 1)
[[ $most -le 3 ]] || fail "stand_in: $most renders at once with -j 3"
[[ $(grep -c '^frame [0-9]*/12$' "$tmp/stand_in.err") -eq 12 ]] || fail "stand_in: not 12 progress lines"
expect_in stand_in '^frame 12/12$' "^zelvorink-render: 12 frames, 80x60, written to $tmp/user/ok.gif$"
# frame order and frame rate: the red level of frame k is 10 k
got=$(convert ok.gif -format '%[fx:int(255*p{0,0}.r+0.5)] %T\n' info: | tr '\n' ' ')
[[ $got == "0 10 10 10 20 10 30 10 40 10 50 10 60 10 70 10 80 10 90 10 100 10 110 10 " ]] ||
    fail "stand_in: frames (red level, delay) were $got"
[[ $(stat -c %a ok.gif) == "$(printf '%o' $((0666 & ~8#$(umask))))" ]] ||
    fail "stand_in: ok.gif has mode $(stat -c %a ok.gif)"
leftovers stand_in

# --- on a terminal: one progress line, rewritten, with the time left
if command -v script >/dev/null; then
    SLOW=0.3 POVRAY=$tmp/bin/povray script -qec "$(printf '%q ' "$render" -s 80x60 -j 2 -o ok.tty.gif ok.dat)" \
        /dev/null >"$tmp/tty.out" 2>&1 || fail "tty: status $?"
    grep -q $'\rframe 6/12, 0:0[0-9] left\033\\[K' "$tmp/tty.out" || fail "tty: no progress line with the time left"
    grep -q $'\rframe 12/12\033\\[K' "$tmp/tty.out" || fail "tty: no last progress line"
    if grep -q '^frame' "$tmp/tty.out"; then fail "tty: progress on lines of their own"; fi
    leftovers tty
else
    echo "script (bsdutils) not installed: the terminal not tried"
fi

finish
