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


