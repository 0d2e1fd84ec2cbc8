#!/usr/bin/env bash
# Renders every fixture scene of tests/adapt/ with POV-Ray 3.7 twice, as
# written and as zelvorink-adapt copies it, and checks what the scene's
# "adapt-test:" line promises:
#   original fails                  3.7 stops on the scene; the copy renders
#                                   without a parse error
#   original renders, same picture  both render, to the same pixels, and the
#                                   copy draws fewer warnings
#   not renderable                  neither renders
# Every copy must have the lines of its scene, and the summary must be
# lines "<count> <what>".
#
# usage: adapt_fixtures_test.sh ZELVORINK_ADAPT FIXTURE_DIR
# Exits 77 (reported as skipped) when POV-Ray or ImageMagick is missing.
set -euo pipefail

adapt=$1
fixtures=$2

# shellcheck source=need.sh
source "$(dirname "$0")/need.sh"
need_tools "povray imagemagick" povray convert compare

tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

mkdir "$tmp/orig" "$tmp/copy"
cp "$fixtures"/*.pov "$tmp/orig/"
# The pictures maps.pov reads, in both folders.
convert -size 16x16 pattern:checkerboard -colors 4 "$tmp/orig/adapt_map.gif"
convert -size 32x32 gradient:black-white -colors 16 "$tmp/orig/adapt_hf.gif"
cp "$tmp"/orig/*.gif "$tmp/copy/"

"$adapt" "$tmp/copy" "$tmp"/orig/*.pov >"$tmp/summary" 2>"$tmp/adapt.err" || {
    cat "$tmp/adapt.err" >&2
    echo "FAIL: zelvorink-adapt failed" >&2
    exit 1
}
[[ ! -s $tmp/adapt.err ]] || fail "zelvorink-adapt wrote on standard error: $(cat "$tmp/adapt.err")"
if grep -qvE '^[1-9][0-9]* [^ ]' "$tmp/summary"; then
    fail "summary lines not of the form '<count> <what>':"
    cat "$tmp/summary" >&2
fi
echo "summary:"
sed 's/^/  /' "$tmp/summary"

# Four renders at a time, one thread each.
for f in "$tmp"/orig/*.pov; do
    name=$(basename "$f" .pov)
    echo "$tmp/orig $name"
    echo "$tmp/copy $name"
done | xargs -P 4 -n 2 sh -c 'cd "$0" && { povray +MV1.0 -D +FN +WT1 +W80 +H60 "+I$1.pov" "+O$1.png" >"$1.log" 2>&1; echo $? >"$1.status"; }'

for f in "$tmp"/orig/*.pov; do
    name=$(basename "$f" .pov)
    promise=$(grep -o 'adapt-test: [a-z, ]*[a-z]' "$f" | sed 's/adapt-test: //' || true)
    orig=$(cat "$tmp/orig/$name.status")
    copy=$(cat "$tmp/copy/$name.status")
    lines=$(tr -cd '\n' <"$f" | wc -c)
    copy_lines=$(tr -cd '\n' <"$tmp/copy/$name.pov" | wc -c)
    [[ $lines -eq $copy_lines ]] || fail "$name: the copy has $copy_lines lines, the scene $lines"
    case $promise in
    "original fails")
        [[ $orig -ne 0 ]] || fail "$name: POV-Ray 3.7 renders the scene as written; the fixture no longer shows a failure"
        [[ $copy -eq 0 ]] || { fail "$name: the copy does not render"; tail -5 "$tmp/copy/$name.log" >&2; }
        if grep -q 'Parse Error' "$tmp/copy/$name.log"; then
            fail "$name: parse errors in the copy: $(grep 'Parse Error' "$tmp/copy/$name.log" | head -3)"
        fi
        ;;
    "original renders, same picture")
        [[ $orig -eq 0 && $copy -eq 0 ]] || { fail "$name: status $orig as written, $copy as copied"; continue; }
        differ=$(compare -metric AE "$tmp/orig/$name.png" "$tmp/copy/$name.png" null: 2>&1 || true)
        [[ $differ == 0 ]] || fail "$name: $differ pixels differ between the scene and its copy"
        before=$(grep -c 'Parse Warning' "$tmp/orig/$name.log" || true)
        after=$(grep -c 'Parse Warning' "$tmp/copy/$name.log" || true)
        [[ $after -lt $before ]] || fail "$name: $after warnings for the copy, $before for the scene"
        ;;
    "not renderable")
        [[ $orig -ne 0 && $copy -ne 0 ]] || fail "$name: status $orig as written, $copy as copied; expected both to fail"
        ;;
    *)
        fail "$name: no 'adapt-test:' line"
        ;;
    esac
    echo "$name: $promise (status $orig as written, $copy as copied)"
done

if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "PASS"
