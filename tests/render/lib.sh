# Shared by the zelvorink-render tests (sourced): a scratch folder with a
# user's folder in it, run/expect helpers, and stand-ins for POV-Ray that
# record how they were called and write real pictures.
#
# Before sourcing set: zelvorink, render (absolute paths).

tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT
export TMPDIR=$tmp/scratch # zelvorink-render's scratch folders go here
mkdir "$TMPDIR" "$tmp/user" "$tmp/bin"
cd "$tmp/user" || exit 1
export ZELVORINK=$zelvorink
export RECORD=$tmp/record # the stand-ins write what they saw under this name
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

# expect_err TEXT NAME: stderr of NAME is exactly TEXT.
expect_err() {
    local got
    got=$(cat "$tmp/$2.err")
    [[ $got == "$1" ]] || fail "$2: stderr was
$got
--- expected
$1"
}

# expect_in NAME PATTERN...: each grep pattern is found in NAME's stderr.
expect_in() {
    local name=$1 pattern
    shift
    for pattern; do
        grep -q -- "$pattern" "$tmp/$name.err" || fail "$name: no '$pattern' in stderr:
$(sed 's/^/    /' "$tmp/$name.err")"
    done
}

# leftovers NAME: nothing in the user's folder and the scratch folder but
# the descriptions and what the test keeps (names ok.* and keep*).
leftovers() {
    local extra
    extra=$(find "$tmp/user" "$TMPDIR" -mindepth 1 -not -name '*.dat' -not -name 'ok.*' \
        -not -path "$tmp/user/keep*")
    [[ -z $extra ]] || fail "$1: left behind: $extra"
}

# frames_of GIF: the number of frames of an animated GIF.
frames_of() { identify -ping "$1" 2>/dev/null | wc -l; }

# A stand-in for POV-Ray: records "+W.. +H.. ... +IANMk.DAT" and the frame
# file's first line, then writes a real PNG of the size asked for, its red
# level taken from the number after "p " in the frame file (so that a
# picture tells which frame it is). FAIL_ON, a pattern: frames whose file
# matches it fail with a parse error. CRASH_ON: these crash (SIGSEGV).
# SLOW: seconds to sleep first. WARN: a warning to print.
cat >"$tmp/bin/povray" <<'EOF'
#!/usr/bin/env bash
w=1 h=1 in= out=
for a; do
    case $a in +WT*) ;; +W*) w=${a#+W} ;; +H*) h=${a#+H} ;; +I*) in=${a#+I} ;; +O*) out=${a#+O} ;; esac
done
printf '%s | %s\n' "$*" "$(head -n 1 "$in" | tr -d '\r')" >>"$RECORD.povray"
: >"$RECORD.running/$$"
find "$RECORD.running" -type f | wc -l >>"$RECORD.at_once"
[[ -z ${SLOW:-} ]] || sleep "$SLOW"
rm -f "$RECORD.running/$$"
if [[ -n ${FAIL_ON:-} ]] && grep -q -- "$FAIL_ON" "$in"; then
    echo "File '$in' line 1: Parse Error: Expected 'object or directive', undeclared identifier found instead"
    exit 1
fi
if [[ -n ${CRASH_ON:-} ]] && grep -q -- "$CRASH_ON" "$in"; then
    kill -SEGV $$
fi
if [[ -n ${WARN:-} ]]; then
    printf "File '%s' line 3: Parse Warning: %s\n that goes on here.\n" "$in" "$WARN"
fi
level=$(sed -n 's/.*p \([0-9]*\).*/\1/p' "$in" | head -n 1)
convert -size "${w}x$h" "xc:rgb($((${level:-0} * 10 % 256)),40,80)" "png24:$out"
EOF
chmod +x "$tmp/bin/povray"
mkdir "$RECORD.running"

# finish: the test's verdict.
finish() {
    if [[ $failures -ne 0 ]]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "PASS"
}
