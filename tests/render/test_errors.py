"""Errors a user can act on and names up to the system's limit, with a
POV-Ray stand-in: results whose names fill the folder's longest name, a
full scratch disk met by zelvorink (as root, on a small disk in a mount
namespace of the test's own), a frame's parse error shown at the
description's own line with the failing frame file kept, POV-Ray's version
checked on this machine, a povray that prints without end kept to the first
and last of its messages."""

import os
import subprocess

import pytest

from conftest import RENDER as RENDER_PATH, counting, executable, need, red_levels


@pytest.fixture(autouse=True)
def tools():
    need("ffmpeg imagemagick", "ffmpeg", "convert", "identify", "montage")


@pytest.fixture
def ok(user):
    user.write("ok.dat", counting(2))
    return user


@pytest.mark.parametrize("length", [242, 250, 255])
@pytest.mark.parametrize("letter", ["a", "\u00e9"])
def test_names_up_to_the_longest_a_folder_takes(ok, length, letter):
    stem = (letter * length)[:(length - 4) // len(letter.encode())]
    stem += "a" * (length - 4 - len(stem.encode()))
    out, sheet = stem + ".gif", stem + ".png"
    assert len(out.encode()) == length
    ran = ok.run("-s", "40x30", "-o", out, "--sheet", sheet, "ok.dat", "--no-adapt")
    assert ran.status == 0, ran.err
    assert red_levels(ok.home / out) == [0, 10, 20]
    assert ran.out == "%s\n" % (ok.home / out)
    assert ok.leftovers() == [str(ok.home / out), str(ok.home / sheet)]


def small_disk(user, size, folder, argv):
    """argv run with a tmpfs of size on folder, in a mount namespace of its own."""
    if os.getuid() != 0 or subprocess.call(["unshare", "-m", "true"], stderr=subprocess.DEVNULL) != 0:
        pytest.skip("full disks need root and unshare -m")
    script = 'mount -t tmpfs -o size="$1" zelvorink-test "$2" && shift 2 && exec "$@"'
    return subprocess.run(["unshare", "-m", "sh", "-c", script, "sh", size, str(folder)] + argv, cwd=str(user.home),
                          env=user.env, capture_output=True, timeout=300)


@pytest.mark.parametrize("size", ["16k", "64k"])
def test_a_full_scratch_disk_met_by_zelvorink_names_the_disk(ok, size):
    # a template of 8 KiB: the frame files fill the disk at once or after a few
    ok.write("big.dat", counting(40, line="// p #p\n" + "// %s\n" % ("x" * 80) * 100))
    p = small_disk(ok, size, ok.scratch, [str(RENDER_PATH), "-s", "80x60", "-o", "ok.gif", "big.dat"])
    err = p.stderr.decode()
    assert p.returncode == 74, err
    assert "zelvorink-render: the disk is full: no room for the frame files of %s in %s/zelvorink-render." % (
        ok.home / "big.dat", ok.scratch) in err
    assert "/part1 (the disk of %s has " % ok.scratch in err
    assert "FEHLER" not in err and "zelvorink stopped" not in err
    assert not (ok.home / "ok.gif").exists()




VERSIONS = [("POV-Ray 3.6.1", "is POV-Ray 3.6, whose options differ"),
            ("POV-Ray 4.0.0", "is POV-Ray 4.0, whose options differ"),
            ("Persistence of Something 2", "does not say it is POV-Ray (--version: Persistence of Something 2)")]


@pytest.mark.parametrize("version,why", VERSIONS, ids=[v for v, _ in VERSIONS])
def test_povrays_version_is_checked_here(ok, version, why):
    ran = ok.run("-s", "40x30", "-o", "ok.gif", "ok.dat", "--no-adapt", env={"FAKE_VERSION": version})
    # (asked while the first frames render: checked when the first one is back)
    assert ran.status == 69
    assert ran.err.endswith("\nzelvorink-render: povray (%s) %s; zelvorink-render renders with POV-Ray 3.7 or 3.8 "
                            "(+MV1.0, +WT1).\nOn Debian or Ubuntu install it with:\n    sudo apt-get install povray\n"
                            "or name it with POVRAY\n" % (ok.bin / "povray", why))
    assert "frame " not in ran.err and ok.leftovers() == []


def test_a_povray_38_renders(ok):
    ran = ok.run("-s", "40x30", "-o", "ok.gif", "ok.dat", "--no-adapt", env={"FAKE_VERSION": "POV-Ray 3.8.0-beta.2"})
    assert ran.status == 0, ran.err


PARSE_ERROR = ("povray could not render frame 1 (ANM1.DAT) (status 1); its messages end:\n"
               "{desc}:{line}: Parse Error: Expected 'object or directive', undeclared identifier found instead "
               "(frame 1: line {at} of ANM1.DAT)\n")


@pytest.mark.parametrize("head,line,ends", [("", 5, "\n"), ("{ a comment\n  of two lines }\n", 7, "\n"),
                                            ("{ CR LF }\n", 6, "\r\n")])
def test_a_parse_error_is_shown_at_the_descriptions_line(ok, head, line, ends):
    (ok.home / "fail.dat").write_bytes((head + counting(2)).replace("\n", ends).encode())
    ran = ok.run("-s", "40x30", "-o", "ok.gif", "fail.dat", "--no-adapt", env={"FAIL_ON": r"p 1\."})
    assert ran.status == 70
    assert "zelvorink-render: " + PARSE_ERROR.format(desc="fail.dat", line=line, at=1) in ran.err
    assert "File 'ANM" not in ran.err
    kept = [p for p in ok.scratch.iterdir() if p.name.startswith("zelvorink-render-frame.")]
    assert len(kept) == 1 and sorted(p.name for p in kept[0].iterdir()) == ["ANM1.DAT"]
    assert "zelvorink-render: the frame file that failed is kept: %s\n" % (kept[0] / "ANM1.DAT") in ran.err
    assert (kept[0] / "ANM1.DAT").read_text().startswith("// p 1.")


ADAPTER = """#!/bin/sh
# zelvorink-adapt's stand-in: two lines put in front of each copy, an include file beside them.
while [ "$1" = -L ] || [ "$1" = --inputs ] || [ "$1" = --report ]; do shift 2; done
out=$1
shift
for f; do { printf '#version 1.0;\\n#include "scene.inc"\\n'; cat "$f"; } > "$out/$f"; done
echo "// included" > "$out/scene.inc"
"""


# A POV-Ray that finds an error in line 4 of ANM1.DAT (the template's second line in the copy above).
FAILING_POVRAY = """#!/bin/sh
[ "$1" = --version ] && exec "%s" "$@"
for a; do case $a in +IANM1.DAT) echo "File 'ANM1.DAT' line 4: Parse Error: Expected 'object or directive'," >&2
                                  echo " undeclared identifier found instead" >&2; exit 1 ;; esac; done
exec "%s" "$@"
"""


def test_a_parse_error_in_an_adapted_copy(ok):
    adapter = executable(ok.bin / "adapt", ADAPTER)
    povray = executable(ok.bin / "failing-povray", FAILING_POVRAY % (ok.bin / "povray", ok.bin / "povray"))
    ran = ok.run("-s", "40x30", "-o", "ok.gif", "ok.dat", env={"POVRAY": str(povray), "ZELVORINK_ADAPT": str(adapter)})
    assert ran.status == 70
    assert "zelvorink-render: " + PARSE_ERROR.format(desc="ok.dat", line=6, at=4) in ran.err
    kept = [p for p in ok.scratch.iterdir() if p.name.startswith("zelvorink-render-frame.")]
    assert sorted(p.name for p in kept[0].iterdir()) == ["ANM1.DAT", "scene.inc"]
    assert "(its include and data files beside it)\n" in ran.err


def test_messages_kept_within_bounds():
    from zelvorink_render import bounded
    kept = bounded.Messages()
    for k in range(1000):
        kept.add(b"%05d" % k * 2000)  # 10 MB
    text = kept.text()
    assert text.startswith(b"00000" * 100) and text.endswith(b"00999" * 100)
    whole = b"".join(b"%05d" % k * 2000 for k in range(1000))
    left_out = len(whole) - 2 * bounded.KEEP
    assert text == whole[:bounded.KEEP] + b"\n[... %d bytes of its messages left out ...]\n" % left_out \
        + whole[-bounded.KEEP:]
    short = bounded.Messages()
    short.add(b"a" * bounded.MESSAGES)
    assert short.text() == b"a" * bounded.MESSAGES


# A POV-Ray that prints 20 MB of messages for each frame, then its own; frame 1 fails unless it is "fine".
NOISY_POVRAY = """#!/bin/sh
[ "$1" = --version ] && exec "%s" "$@"
{ echo "the first line"; head -c 20000000 /dev/zero | tr '\\0' x; echo; } >&2
for a; do case $a in +IANM1.DAT) grep -q fine ANM1.DAT && break
                                  echo "File 'ANM1.DAT' line 1: Parse Error: Expected 'object or directive'," >&2
                                  echo " undeclared identifier found instead" >&2; exit 1 ;; esac; done
exec "%s" "$@"
"""


def test_a_povray_that_prints_without_end(ok):
    povray = executable(ok.bin / "noisy-povray", NOISY_POVRAY % (ok.bin / "povray", ok.bin / "povray"))
    ran = ok.run("-s", "40x30", "-j", "3", "-o", "ok.gif", "ok.dat", "--no-adapt", env={"POVRAY": str(povray)})
    assert ran.status == 70
    assert PARSE_ERROR.format(desc="ok.dat", line=5, at=1).split("\n")[1] + "\n" in ran.err
    assert "\nthe first line\n" in ran.err and " bytes of its messages left out ...]\n" in ran.err
    assert len(ran.err) < 10000
    ok.write("fine.dat", counting(2, line="// p #p fine"))
    ran = ok.run("-s", "40x30", "-j", "3", "-o", "ok.gif", "fine.dat", "--no-adapt", env={"POVRAY": str(povray)})
    assert ran.status == 0, ran.err[-2000:]
    assert red_levels(ok.home / "ok.gif") == [0, 10, 20]
