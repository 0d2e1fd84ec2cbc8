#!/usr/bin/env bash
# zelvorink-render never reports a bad result as good and never loses an
# earlier one: failed and crashed frames, bad and failed assembly, folders
# that cannot be written, full disks (as root, in a mount namespace of the
# test's own), signals and SIGKILL, many frames finishing at once. POV-Ray is
# a stand-in; ffmpeg and ImageMagick are real.
#
# usage: faults_test.sh ZELVORINK RENDER_SCRIPT
# Exits 77 (reported as skipped) when ffmpeg, ImageMagick or GNU parallel is missing.
set -uo pipefail

# shellcheck source=need.sh
source "$(dirname "$0")/need.sh"
need_tools "ffmpeg imagemagick parallel" ffmpeg convert identify parallel
zelvorink=$(readlink -f "$1")
render=$(readlink -f "$2")
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
export POVRAY=$tmp/bin/povray

cat >ok.dat <<'EOF'
ANIMATION
COUNTS 11
p = CREMENT 0 11
END_ANIMATION
// p #p
object { sphere { <0 0 0> 1 } }
EOF
echo 'the earlier result' >ok.gif

# same_earlier NAME: ok.gif is still the earlier result, and nothing is left.
same_earlier() {
    [[ $(cat ok.gif) == 'the earlier result' ]] || fail "$1: the earlier ok.gif was replaced"
    leftovers "$1"
}

# --- frames that fail: the frame named, with POV-Ray's message; a crash as
# a crash, without the shell's own line
FAIL_ON='p 5\.' run povfails 70 -s 80x60 -o ok.gif ok.dat
expect_in povfails '^zelvorink-render: povray could not render frame 5 (ANM5.DAT) (status 1); its messages end:$' \
    "^File 'ANM5.DAT' line 1: Parse Error: Expected 'object or directive'"
same_earlier povfails

CRASH_ON='p 3\.' run crash 70 -s 80x60 -o ok.gif ok.dat
expect_in crash '^zelvorink-render: povray could not render frame 3 (ANM3.DAT) (killed by signal 11); its messages end:$'
if grep -q 'Segmentation' "$tmp/crash.err"; then fail "crash: the shell's own crash line shown"; fi
same_earlier crash

# --- a failed frame keeps all others in -k DIR; --resume renders only it,
# and renders again what other options or other frame files would change
FAIL_ON='p 5\.' run keep_fail 70 -s 80x60 -o ok.gif ok.dat -k keep
kept=$(cd keep && ls -v)
[[ $kept == "$(printf 'ANM%d.png\n' 0 1 2 3 4 6 7 8 9 10 11)" ]] || fail "keep_fail: kept $kept"
expect_in keep_fail '11 rendered frames are in .*keep; --resume renders only the rest'
rm -f "$RECORD.povray"
run resume 0 -s 80x60 -o ok.gif ok.dat -k keep --resume
expect_in resume 'rendering 1 of 12 frames at 80x60, 1 at a time; 11 reused from'
[[ $(cut -d'|' -f2 "$RECORD.povray") == ' // p 5.000' ]] || fail "resume: rendered $(cat "$RECORD.povray")"
[[ $(frames_of ok.gif) -eq 12 ]] || fail "resume: ok.gif has $(frames_of ok.gif) frames"
got=$(convert ok.gif -format '%[fx:int(255*p{0,0}.r+0.5)] ' info:)
[[ $got == "0 10 20 30 40 50 60 70 80 90 100 110 " ]] || fail "resume: frames out of order: $got"
sed 's/CREMENT 0 11/CREMENT 0 22/' ok.dat >ok.other.dat
while IFS='|' read -r name want args; do
    rm -f "$RECORD.povray"
    # shellcheck disable=SC2086
    run "$name" 0 -o ok.gif -k keep --resume $args
    got=$(cat "$RECORD.povray" 2>/dev/null | wc -l)
    [[ $got -eq $want ]] || fail "$name: $got frames rendered, not $want"
done <<'EOF'
resume_same|0|-s 80x60 ok.dat
resume_frames|11|-s 80x60 ok.other.dat
resume_size|12|-s 40x30 ok.other.dat
resume_preview|12|-s 80x60 --preview ok.other.dat
EOF
rm -rf keep
echo 'the earlier result' >ok.gif

# --- the assembler: a GIF that is not right is not reported as made
# (frames of a 1x1 "no change", as ImageMagick's optimiser writes them for
# a still picture; a frame too many; a broken GIF), nor is a failed MP4.
# The stand-ins make the one-frame GIF of each picture.
# The stand-ins read the pictures an encoder is given and write its GIF.
cat >"$tmp/bin/partial-ffmpeg" <<'EOF'
#!/usr/bin/env bash
for a; do out=$a; done
n=$(grep -ao IEND | wc -l)
frames=()
for ((i = 0; i < n; i++)); do frames+=(xc:red); done
convert -size 1x1 "${frames[@]}" -set page 80x60+5+5 "gif:$out"
EOF
cat >"$tmp/bin/short-ffmpeg" <<'EOF'
#!/usr/bin/env bash
for a; do out=$a; done
n=$(grep -ao IEND | wc -l)
frames=()
for ((i = 0; i < n; i++)); do frames+=(xc:red); done
[[ $out != *encoded0.gif ]] || frames+=(xc:blue) # a frame too many
convert -size 80x60 "${frames[@]}" "gif:$out"
EOF
cat >"$tmp/bin/half-ffmpeg" <<'EOF'
#!/usr/bin/env bash
for a; do out=$a; done
n=$(grep -ao IEND | wc -l)
frames=()
for ((i = 0; i < n; i++)); do frames+=(xc:red); done
convert -size 80x60 "${frames[@]}" "gif:$out"
if [[ $out == *encoded0.gif ]]; then
    head -c 100 "$out" >"$out.part" && mv "$out.part" "$out"
fi
EOF
chmod +x "$tmp/bin/"*-ffmpeg
ln -s "$(type -P false)" "$tmp/bin/false"
while IFS='|' read -r name message args; do
    # shellcheck disable=SC2086
    FFMPEG=$tmp/bin/$name run "$name" 71 -s 80x60 ok.dat $args
    expect_in "$name" "$message"
    same_earlier "$name"
done <<'EOF'
partial-ffmpeg|^zelvorink-render: ffmpeg made a bad .*/ok.gif: 12 of its frames are not whole 80x60 pictures$|-o ok.gif
short-ffmpeg|^zelvorink-render: could not put the frames together into .*/ok.gif: 13 frames encoded, not 12$|-o ok.gif
half-ffmpeg|^zelvorink-render: could not put the frames together into .*/ok.gif: .*/encoded0.gif: ends too soon$|-o ok.gif
false|^zelvorink-render: ffmpeg could not make .*/ok.mp4 (status 1)|-o ok.mp4
EOF
# --- folders that cannot be written are found before any rendering
mkdir ro
chmod 555 ro
can_write_ro=$( : 2>/dev/null >ro/x && echo yes)
rm -f ro/x
while IFS='|' read -r name message args; do
    [[ $name != ro_* || -z $can_write_ro ]] || continue # root writes anywhere
    rm -f "$RECORD.povray"
    # shellcheck disable=SC2086
    run "$name" 73 -s 80x60 $args ok.dat
    expect_in "$name" "$message"
    [[ ! -e $RECORD.povray ]] || fail "$name: rendered before finding the folder unwritable"
done <<'EOF'
out_proc|cannot write in the folder of '/proc/ok.gif'|-o /proc/ok.gif
out_nodir|no folder for '.*/user/nowhere/ok.gif'|-o nowhere/ok.gif
keep_proc|cannot make the folder '/proc/keep'|-k /proc/keep
sheet_proc|cannot write in the folder of '/proc/ok.png'|--sheet /proc/ok.png
ro_out|cannot write in the folder of '.*/ro/ok.gif'|-o ro/ok.gif
ro_keep|cannot write in the folder '.*/ro'|-k ro
EOF
rmdir ro
same_earlier unwritable

# --- full disks: the result's folder (the earlier result stays), the
# scratch folder (zelvorink's report is shown), -k DIR
if [[ $(id -u) -eq 0 ]] && unshare -m true 2>/dev/null; then
    # small_disk SIZE DIR COMMAND...: COMMAND with a tmpfs of SIZE on DIR,
    # in a mount namespace of its own (gone with it)
    small_disk() {
        unshare -m sh -c 'mount -t tmpfs -o size="$1" zelvorink-test "$2" && shift 2 && exec "$@"' sh "$@"
    }
    mkdir full
    # the disk's only file: the earlier result, then a filler up to the brim
    small_disk 64k full bash -c "echo 'the earlier result' >full/ok.gif
        head -c 1M /dev/zero >full/filler 2>/dev/null
        '$render' -s 320x240 -o full/ok.gif ok.dat >'$tmp/full_out.out' 2>'$tmp/full_out.err'
        echo \$? >'$tmp/full_out.status'
        cat full/ok.gif >'$tmp/full_out.left'; ls -a full >>'$tmp/full_out.left'"
    [[ $(cat "$tmp/full_out.status") -eq 71 ]] || fail "full_out: status $(cat "$tmp/full_out.status"), not 71"
    [[ $(cat "$tmp/full_out.left") == "$(printf 'the earlier result\n.\n..\nfiller\nok.gif')" ]] ||
        fail "full_out: left on the disk: $(cat "$tmp/full_out.left")"
    small_disk 16k "$TMPDIR" "$render" -s 80x60 ok.dat >"$tmp/full_scratch.out" 2>"$tmp/full_scratch.err"
    status=$?
    [[ $status -eq 11 ]] || fail "full_scratch: status $status, not 11"
    expect_in full_scratch '^zelvorink-render: zelvorink stopped with status 11 on .*/ok.dat:$' \
        '^ FEHLER 11 - Kann Scenendatei nicht'
    small_disk 12k full "$render" -s 320x240 -o ok.gif -k full ok.dat >"$tmp/full_keep.out" 2>"$tmp/full_keep.err"
    status=$?
    [[ $status -eq 73 ]] || fail "full_keep: status $status, not 73"
    expect_in full_keep "^zelvorink-render: cannot put ANM[0-9]*.png into '.*/full'$"
    rmdir full
    same_earlier full_disks
else
    echo "full disks not tried: they need root and unshare -m"
fi

# --- signals: TERM stops every process of the run at once and removes the
# scratch folder; after SIGKILL the run's watcher does the same
cat >"$tmp/bin/pid-povray" <<'EOF'
#!/usr/bin/env bash
echo $$ >>"$RECORD.pids"
exec "$(dirname "$0")/povray" "$@"
EOF
chmod +x "$tmp/bin/pid-povray"
# alive: the stand-ins still running
alive() {
    local pid
    for pid in $(cat "$RECORD.pids" 2>/dev/null); do
        if kill -0 "$pid" 2>/dev/null; then echo "$pid"; fi
    done
}
for signal in TERM KILL; do
    rm -f "$RECORD.pids"
    SLOW=60 POVRAY=$tmp/bin/pid-povray "$render" -s 80x60 -j 4 -o ok.gif ok.dat \
        >"$tmp/$signal.out" 2>"$tmp/$signal.err" &
    pid=$!
    for ((i = 0; i < 100 && $(cat "$RECORD.pids" 2>/dev/null | wc -l) < 4; i++)); do sleep 0.1; done
    [[ $(wc -l <"$RECORD.pids") -eq 4 ]] || fail "$signal: the renders did not start"
    kill -"$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    want=143
    [[ $signal == TERM ]] || want=137
    [[ $status -eq $want ]] || fail "$signal: status $status, not $want"
    for ((i = 0; i < 50; i++)); do
        [[ -n $(alive) || -n $(find "$TMPDIR" -mindepth 1) ]] || break
        sleep 0.1
    done
    [[ -z $(alive) ]] || fail "$signal: renders still running: $(alive)"
    same_earlier "$signal"
done

# --- many frames finishing at the same moment, all of them counted
sed 's/COUNTS 11/COUNTS 50/; s/CREMENT 0 11/CREMENT 0 50/' ok.dat >ok.many.dat
for i in 1 2 3; do
    run "many$i" 0 -s 16x12 -j 51 -o ok.many.gif ok.many.dat
done
[[ $(frames_of ok.many.gif) -eq 51 ]] || fail "many: ok.many.gif has $(frames_of ok.many.gif) frames"

finish
