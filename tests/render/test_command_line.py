"""zelvorink-render's command line, with a POV-Ray stand-in: help and
version, bad usage (found before anything runs), missing programs,
zelvorink's errors passed on (naming the part of a film), options after the
descriptions, the povray command lines, the frames' order and rate, the
progress line on a terminal."""

import os
import shlex
import shutil
import subprocess

import pytest

from conftest import EXAMPLES, RENDER, ZELVORINK, counting, executable, mode_of, need, red_levels

BALL = str(EXAMPLES / "ball.dat")
TRY = "Try 'zelvorink-render --help' for help.\n"


@pytest.mark.parametrize("flag", ["-h", "--help"])
def test_help(user, flag):
    ran = user.run(flag)
    assert ran.status == 0 and ran.err == ""
    lines = ran.out.splitlines()
    assert lines[0] == "Usage: zelvorink-render [options] DESCRIPTION..."
    for text in ("shows that frame once", "73  the result, sheet or DIR cannot be written", "-L DIR",
                 "--mixed-renderers", "--version"):
        assert text in ran.out
    assert "apt-get" not in ran.out


def test_version(user):
    version = (ZELVORINK.parent / "CMakeCache.txt").read_text().split("CMAKE_PROJECT_VERSION:STATIC=")[1].split()[0]
    ran = user.run("--version")
    assert (ran.status, ran.out, ran.err) == (0, "zelvorink-render %s\n" % version, "")


USAGE = [
    ("no description", [], "no animation description given"),
    ("bad size", ["-s", "80by60", BALL], "size '80by60' is not WIDTHxHEIGHT, e.g. 320x240"),
    ("bad size after", [BALL, "-s", "80by60"], "size '80by60' is not WIDTHxHEIGHT, e.g. 320x240"),
    ("bad result", ["-o", "film.avi", BALL], "the result 'film.avi' must end in .gif, .mp4, .webp or .apng"),
    ("bad jobs", ["-j0", BALL], "jobs '0' is not a positive number"),
    ("bad rate", [BALL, "-r", "100"], "frame rate '100' is not a number from 1 to 99"),
    ("no value", [BALL, "-o"], "option -o needs a value"),
    ("empty result", ["-o", "", BALL], "option -o needs a value"),
    ("empty folder", ["-k", "", BALL], "option -k needs a value"),
    ("empty sheet", ["--sheet=", BALL], "option --sheet needs a value"),
    ("unknown", ["--fast", BALL], "unknown option --fast"),
    ("resume alone", ["--resume", BALL], "--resume needs -k DIR, the folder with the pictures of the earlier run"),
    ("bad sheet", ["--sheet", "sheet.jpg", BALL], "the sheet 'sheet.jpg' must end in .png"),
    ("GIF too wide", ["-s", "70000x4", BALL], "size '70000x4' is too large for a GIF: at most 65535 pixels each way"),
    ("MP4 too high", ["-s", "64x16386", "-o", "a.mp4", BALL],
     "size '64x16386' is too large for an MP4: at most 16384 pixels each way"),
    ("mixed alone", ["--mixed-renderers", BALL], "--mixed-renderers is for -S LOGINS, the machines that render"),
    ("-L unadapted", ["-L", ".", "--no-adapt", BALL],
     "-L is for zelvorink-adapt's copies; it cannot go with --no-adapt"),
    ("-L nowhere", ["-L", "nowhere", BALL], "-L nowhere: no such folder"),
    ("no machine", ["-S", ",", BALL], "-S ',' names no machine"),
]


@pytest.mark.parametrize("name,args,message", USAGE, ids=[u[0] for u in USAGE])
def test_usage_errors(user, name, args, message):
    ran = user.run(*args)
    assert (ran.status, ran.err) == (64, "zelvorink-render: %s\n%s" % (message, TRY))
    assert user.calls() == [] and user.leftovers() == []


MISSING = [
    ("POVRAY", "POV-Ray", "povray", []),
    ("FFMPEG", "ffmpeg", "ffmpeg", []),
    ("FFPROBE", "ffprobe", "ffmpeg", ["-o", "film.mp4"]),
    ("MONTAGE", "ImageMagick", "imagemagick", ["--sheet", "s.png"]),
    ("PARALLEL_BIN", "GNU parallel", "parallel", ["-S", ":"]),
    ("PARALLEL_SSH", "ssh (for -S)", "openssh-client", ["-S", "1/elsewhere"]),
]


@pytest.mark.parametrize("variable,what,package,args", MISSING, ids=[m[0] for m in MISSING])
def test_missing_programs(user, variable, what, package, args):
    ran = user.run(*args, BALL, env={variable: "no-such-program"})
    assert ran.status == 69
    assert ran.err == ("zelvorink-render: %s (no-such-program) is not installed or not on PATH.\n"
                       "On Debian or Ubuntu install it with:\n    sudo apt-get install %s\n" % (what, package))
    assert user.leftovers() == []


def test_missing_zelvorink(user):
    ran = user.run(BALL, env={"ZELVORINK": "/nowhere/zelvorink"})
    assert ran.status == 69 and "cannot find the zelvorink program" in ran.err


BAD = """ANIMATION
COUNTS 2
ball MOVE <0 0 0> <1 0 0>
END_ANIMATION
object { sphere { #ball 1 } }
"""
MANY = "ANIMATION\nCOUNTS 51\nEND_ANIMATION\n"

ZELVORINK_ERRORS = [
    ("error 13", 13, ["bad.dat"], "bad.dat", "{bad}:\n FEHLER 13 - '=' fehlt! [3]"),
    ("error 10", 10, ["many.dat"], "many.dat", "{many}:\n FEHLER 10 - Bilderzahl zu hoch für diese Version!  [2]"),
    ("error 8", 8, ["missing.dat"], "missing.dat", "{missing}:\n FEHLER 8 - Dateifehler!  [1]"),
    ("part 2", 13, ["ok.dat", "bad.dat", "ok.dat"], "bad.dat", "part 2 of 3, {bad}:\n FEHLER 13 - '=' fehlt! [3]"),
]


@pytest.mark.parametrize("name,status,args,failing,report", ZELVORINK_ERRORS, ids=[z[0] for z in ZELVORINK_ERRORS])
def test_zelvorink_errors(user, name, status, args, failing, report):
    """zelvorink's diagnostics on stderr as they are, then its report
    (readable) and its exit status."""
    user.write("bad.dat", BAD)
    user.write("many.dat", MANY)
    user.write("ok.dat", counting(11))
    direct = user.root / "direct"
    direct.mkdir()
    diagnostics = subprocess.run([str(ZELVORINK), str(user.home / failing)], cwd=str(direct),
                                 capture_output=True).stderr.decode()
    ran = user.run(*args)
    paths = {n: str(user.home / (n + ".dat")) for n in ("bad", "many", "missing")}
    assert ran.status == status
    assert ran.err == diagnostics + "zelvorink-render: zelvorink stopped with status %d on %s\n" % (
        status, report.format(**paths))
    assert user.leftovers() == []


def test_no_frames(user):
    """zelvorink's warning of the count as it is, then the refusal."""
    user.write("none.dat", "ANIMATION\nCOUNTS -1\nEND_ANIMATION\n")
    direct = user.root / "direct"
    direct.mkdir()
    warning = subprocess.run([str(ZELVORINK), str(user.home / "none.dat")], cwd=str(direct),
                             capture_output=True).stderr.decode()
    assert "warning: COUNTS -1 makes no frames" in warning
    ran = user.run("none.dat")
    assert (ran.status, ran.err) == (65, warning + "zelvorink-render: %s makes no frames (its COUNTS is below 0)\n"
                                     % (user.home / "none.dat"))


def test_zelvorink_crash_is_not_an_error_code(user):
    crashing = executable(user.bin / "crashing-zelvorink", "#!/bin/sh\nkill -SEGV $$\n")
    user.write("ok.dat", counting(11))
    ran = user.run("ok.dat", env={"ZELVORINK": str(crashing)})
    assert ran.status == 75
    assert ran.err.startswith("zelvorink-render: zelvorink crashed (status 139) on %s" % (user.home / "ok.dat"))
    assert user.leftovers() == []


def test_povray_calls_order_and_rate(user):
    """Options after the description, -j, a relative POVRAY that still works
    once the run works in its scratch folder; every frame rendered once with
    the render options; the frames in order at the frame rate."""
    need("imagemagick", "convert")
    user.write("ok.dat", counting(11))
    shutil.copy(str(user.bin / "povray"), str(user.root / "povray"))
    ran = user.run("ok.dat", "-s", "80x60", "-j", "3", "-r", "10", "--no-adapt", env={"POVRAY": "../povray"})
    assert ran.status == 0, ran.err
    assert ran.out == "%s\n" % (user.home / "ok.gif")
    assert sorted(user.calls()) == sorted("+MV1.0 -D +FN +W80 +H60 +WT1 +A0.3 +IANM%d.DAT +O- | // p %d.000"
                                          % (k, k) for k in range(12))
    assert user.most_at_once() <= 3
    assert [line for line in ran.err.splitlines() if line.startswith("frame ")] == \
        ["frame %d/12" % k for k in range(1, 13)]
    assert "zelvorink-render: 12 frames, 80x60, written to %s\n" % (user.home / "ok.gif") in ran.err
    assert red_levels(user.home / "ok.gif") == [10 * k for k in range(12)]
    delays = subprocess.run(["identify", "-format", "%T ", str(user.home / "ok.gif")], capture_output=True,
                            check=True).stdout.decode().split()
    assert delays == ["10"] * 12
    mask = os.umask(0)
    os.umask(mask)
    assert mode_of(user.home / "ok.gif") == 0o666 & ~mask
    assert user.leftovers() == []


def test_progress_on_a_terminal(user):
    need("bsdutils", "script")
    user.write("ok.dat", counting(11))
    command = shlex.join([str(RENDER), "-s", "80x60", "-j", "2", "-o", "ok.tty.gif", "ok.dat"])
    env = dict(user.env, SLOW="0.3")
    p = subprocess.run(["script", "-qec", command, "/dev/null"], cwd=str(user.home), env=env, capture_output=True,
                       timeout=120)
    out = p.stdout.decode("utf-8", "replace")
    assert p.returncode == 0, out
    assert "\rframe 6/12, 0:0" in out and " left\033[K" in out
    assert "\rframe 12/12\033[K" in out
    assert "\nframe " not in out
    assert user.leftovers() == []


FILM_USAGE = [
    (["-o", "film.webm"], "the result 'film.webm' must end in .gif, .mp4, .webp or .apng"),
    (["--loop", "x"], "--loop 'x' is not a number from 0 (for ever) to 65535"),
    (["--loop=65536"], "--loop '65536' is not a number from 0 (for ever) to 65535"),
    (["--loop", "-1"], "--loop '-1' is not a number from 0 (for ever) to 65535"),
    (["--loop", "2", "-o", "film.mp4"], "--loop is for a GIF, WebP or APNG; an MP4 has no loop count"),
    (["-s", "16384x100", "-o", "film.webp"], "size '16384x100' is too large for a WebP: at most 16383 pixels each way"),
]


@pytest.mark.parametrize("args,message", FILM_USAGE, ids=[" ".join(a) for a, _ in FILM_USAGE])
def test_film_options_checked(user, args, message):
    user.write("ok.dat", "ANIMATION\nCOUNTS 1\nEND_ANIMATION\n")
    ran = user.run("ok.dat", *args)
    assert (ran.status, ran.err) == (64, "zelvorink-render: %s\nTry 'zelvorink-render --help' for help.\n" % message)
    assert user.calls() == []


BAD_LOGINS = [("h1;touch X", "'h1;touch X'"), ("2/h1,h2 && touch X", "'h2 && touch X'"), ("ssh -p 2 h1", "'ssh -p 2 h1'"),
              ("me:secret@h1", "'me:secret@h1'"), ("@group/h1", "'@group/h1'"), ("..", "'..'"), ("-", "'-'"),
              ("h$(touch X)", "'h$(touch X)'"), ("h1\nh2", "'h1\\x0ah2'"), ("-oProxyCommand=x", "'-oProxyCommand=x'"),
              ("h'1", "'h\\x271'"), ("8/", "'8/'")]


@pytest.mark.parametrize("logins,quoted", BAD_LOGINS, ids=[b[0] for b in BAD_LOGINS])
def test_a_login_gnu_parallel_cannot_take_is_a_usage_error(user, logins, quoted):
    parallel = executable(user.bin / "parallel", "#!/bin/sh\necho \"$@\" >> \"$RECORD/parallel\"\n")
    user.write("ok.dat", "ANIMATION\nCOUNTS 1\nEND_ANIMATION\n")
    ran = user.run("ok.dat", "-S", logins, env={"PARALLEL_BIN": str(parallel)})
    assert ran.status == 64
    assert ran.err.startswith("zelvorink-render: -S: %s is not a login for GNU parallel: give [N/][USER@]HOST" % quoted)
    assert not (user.record / "parallel").exists() and not (user.home / "X").exists()
    assert user.calls() == []


@pytest.mark.parametrize("logins", ["8/host1,8/host2,:", "me@h-1.example.org", "[::1]:2222", " 2/a_b , : "])
def test_logins_gnu_parallel_takes(logins):
    from zelvorink_render import logins as login_check
    login_check.check(logins)
