#!/usr/bin/env bash
# zelvorink-render's command line, without a renderer: help, bad usage,
# missing programs, zelvorink's errors passed on, the povray and convert
# command lines (seen through stand-ins that record them), frame order.
#
# usage: command_line_test.sh ZELVORINK RENDER_SCRIPT EXAMPLES_DIR
set -euo pipefail

zelvorink=$(readlink -f "$1")
render=$(readlink -f "$2")
examples=$(readlink -f "$3")

tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT
export TMPDIR=$tmp/scratch # zelvorink-render's scratch folders go here
mkdir "$TMPDIR" "$tmp/user"
cd "$tmp/user"
export ZELVORINK=$zelvorink

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run NAME EXPECTED_STATUS ARGS...: runs zelvorink-render in the user's
# folder, keeps stdout and stderr in $tmp/NAME.out and $tmp/NAME.err.
run() {
    local name=$1 want=$2 status=0
    shift 2
    "$render" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" || status=$?
    if [[ $status -ne $want ]]; then
        fail "$name: exit status $status, expected $want"
        sed 's/^/    /' "$tmp/$name.err" >&2
    fi
}

# expect_err NAME TEXT: stderr of NAME is exactly TEXT.
expect_err() {
    local got
    got=$(cat "$tmp/$2.err")
    [[ $got == "$1" ]] || fail "$2: stderr was
$got
--- expected
$1"
}

leftovers() { # nothing in the user's folder but what the test put there
    local name=$1 extra
    extra=$(find "$tmp/user" "$TMPDIR" -mindepth 1 -not -name '*.dat' -not -name 'ok.*')
    [[ -z $extra ]] || fail "$name: left behind: $extra"
}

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

# --- help and bad usage
run help 0 -h
grep -q '^Usage: zelvorink-render \[-s WIDTHxHEIGHT\] \[-j JOBS\]' "$tmp/help.out" || fail "help: no usage line"
if grep -q 'apt-get' "$tmp/help.out"; then fail "help: talks about installing"; fi
[[ ! -s $tmp/help.err ]] || fail "help: wrote to stderr"

run noarg 64
expect_err "zelvorink-render: no animation description given
Try 'zelvorink-render -h' for help." noarg

run badsize 64 -s 80by60 "$examples/ball.dat"
expect_err "zelvorink-render: size '80by60' is not WIDTHxHEIGHT, e.g. 320x240
Try 'zelvorink-render -h' for help." badsize

run badout 64 -o film.avi "$examples/ball.dat"
expect_err "zelvorink-render: the result 'film.avi' must end in .gif or .mp4
Try 'zelvorink-render -h' for help." badout

# --- missing programs: one clear message with the install line
POVRAY=no-such-povray run nopovray 69 "$examples/ball.dat"
expect_err "zelvorink-render: POV-Ray (no-such-povray) is not installed or not on PATH.
On Debian or Ubuntu install it with:
    sudo apt-get install povray" nopovray

POVRAY=true CONVERT=no-such-convert run noconvert 69 "$examples/ball.dat"
expect_err "zelvorink-render: ImageMagick (no-such-convert) is not installed or not on PATH.
On Debian or Ubuntu install it with:
    sudo apt-get install imagemagick" noconvert

POVRAY=true FFMPEG=no-such-ffmpeg run noffmpeg 69 -o film.mp4 "$examples/ball.dat"
expect_err "zelvorink-render: ffmpeg (no-such-ffmpeg) is not installed or not on PATH.
On Debian or Ubuntu install it with:
    sudo apt-get install ffmpeg" noffmpeg

ZELVORINK=/nowhere/zelvorink POVRAY=true run nozelvorink 69 "$examples/ball.dat"
grep -q 'cannot find the zelvorink program' "$tmp/nozelvorink.err" || fail "nozelvorink: no message"

# --- zelvorink's errors: its report (readable) and its exit status
POVRAY=true CONVERT=true run error13 13 bad.dat
expect_err "zelvorink-render: zelvorink stopped with status 13 on $tmp/user/bad.dat:
 FEHLER 13 - '=' fehlt! [3]" error13
leftovers error13

POVRAY=true CONVERT=true run error10 10 many.dat
expect_err "zelvorink-render: zelvorink stopped with status 10 on $tmp/user/many.dat:
 FEHLER 10 - Bilderzahl zu hoch für diese Version!  [2]" error10

POVRAY=true CONVERT=true run error8 8 missing.dat
expect_err "zelvorink-render: zelvorink stopped with status 8 on $tmp/user/missing.dat:
 FEHLER 8 - Dateifehler!  [1]" error8

POVRAY=true CONVERT=true run noframes 65 none.dat
expect_err "zelvorink-render: $tmp/user/none.dat makes no frames (its COUNTS is below 0)" noframes
leftovers noframes

# --- a renderer that fails
POVRAY=false run povfails 70 -j 2 "$examples/ball.dat"
grep -q '^zelvorink-render: povray could not render frame [0-9]* (ANM[0-9]*.DAT)' "$tmp/povfails.err" ||
    fail "povfails: no message naming the frame"
leftovers povfails

# --- the command lines, through stand-ins that record them
cat >"$tmp/povray" <<'EOF'
#!/usr/bin/env bash
printf '%s\n' "$*" >>"$RECORD.povray"
: >"$RECORD.running/$$"
find "$RECORD.running" -type f | wc -l >>"$RECORD.at_once"
sleep 0.05
for a; do case $a in +O*) echo picture >"${a#+O}" ;; esac; done
rm "$RECORD.running/$$"
EOF
cat >"$tmp/convert" <<'EOF'
#!/usr/bin/env bash
printf '%s\n' "$*" >>"$RECORD.convert"
for a; do last=$a; done
echo animation >"$last"
EOF
chmod +x "$tmp/povray" "$tmp/convert"
cat >ok.dat <<'EOF'
ANIMATION
COUNTS 11
p = CREMENT 0 1
END_ANIMATION
object { sphere { <0 0 0> #p } }
EOF
export RECORD=$tmp/record
mkdir "$RECORD.running"
# a relative POVRAY still works once the run has moved to its scratch folder
POVRAY=../povray CONVERT=$tmp/convert run stand_in 0 -s 80x60 -j 3 -r 10 ok.dat
[[ $(cat "$tmp/stand_in.out") == "$tmp/user/ok.gif" ]] || fail "stand_in: did not print $tmp/user/ok.gif"
[[ -s ok.gif ]] || fail "stand_in: no ok.gif"
for ((k = 0; k <= 11; k++)); do
    grep -qx -- "+MV1.0 -D +FN +W80 +H60 +WT1 +A0.3 +IANM$k.DAT +OANM$k.png" "$RECORD.povray" ||
        fail "stand_in: no povray call for frame $k"
done
[[ $(wc -l <"$RECORD.povray") -eq 12 ]] || fail "stand_in: not 12 povray calls"
most=$(sort -n "$RECORD.at_once" | tail -n 1)
[[ $most -le 3 ]] || fail "stand_in: $most renders at once with -j 3"
[[ $(grep -c '^frame [0-9]*/12$' "$tmp/stand_in.err") -eq 12 ]] || fail "stand_in: not 12 progress lines"
grep -qx 'frame 12/12' "$tmp/stand_in.err" || fail "stand_in: no 'frame 12/12'"
frames=$(printf 'ANM%d.png ' {0..11})
grep -qx -- "-delay 10 -loop 0 ${frames}-layers Optimize .*/result.gif" "$RECORD.convert" ||
    fail "stand_in: convert not given the frames in frame order: $(cat "$RECORD.convert")"
leftovers stand_in

if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "PASS"
