#!/usr/bin/env bash
# cmake --install into a scratch prefix: the programs in bin, their manual
# pages in share/man/man1, the pages format without warnings, and the
# installed zelvorink-render finds the installed zelvorink beside it.
#
# usage: install_test.sh CMAKE BUILD_DIR
set -euo pipefail

cmake=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf -- "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" ||
    { cat "$tmp/install.log" >&2; echo "FAIL: cmake --install failed" >&2; exit 1; }

for f in bin/zelvorink bin/zelvorink-render bin/zelvorink-adapt; do
    [[ -f $tmp/prefix/$f && -x $tmp/prefix/$f ]] || fail "$f not installed as a program"
done
for page in zelvorink zelvorink-render zelvorink-adapt; do
    file=$tmp/prefix/share/man/man1/$page.1
    if [[ ! -f $file ]]; then
        fail "share/man/man1/$page.1 not installed"
        continue
    fi
    grep -q "^\.TH ${page^^} 1 " "$file" || fail "$page.1: no .TH ${page^^} 1 header"
    if command -v groff >/dev/null; then
        warnings=$(groff -man -Tutf8 -ww -z "$file" 2>&1)
        [[ -z $warnings ]] || fail "$page.1: groff warns: $warnings"
        text=$(groff -man -Tutf8 "$file" 2>/dev/null | col -b 2>/dev/null || true)
        grep -q '^NAME' <<<"$text" || fail "$page.1: no NAME section when formatted"
    fi
done

# The installed companion runs the installed program: a description with
# no frames stops after zelvorink, before any rendering (POVRAY=true only
# passes the check for a renderer).
printf 'ANIMATION\nCOUNTS -1\nEND_ANIMATION\n' >"$tmp/none.dat"
status=0
(cd "$tmp" && env -u ZELVORINK POVRAY=true CONVERT=true PATH=/usr/bin:/bin \
    "$tmp/prefix/bin/zelvorink-render" none.dat >/dev/null 2>"$tmp/run.err") || status=$?
[[ $status -eq 65 ]] || { fail "installed zelvorink-render: status $status, expected 65"; cat "$tmp/run.err" >&2; }

if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "PASS"
