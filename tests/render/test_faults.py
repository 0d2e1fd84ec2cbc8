"""zelvorink-render never reports a bad result as good, never loses an
earlier one or a description, and treats a -k folder as data: failed and
crashed frames, bad and failed assembly, folders that cannot be written or
are full (as root, on small disks in a mount namespace of the test's own),
links and records planted in a -k folder, two runs on one folder, signals
and SIGKILL, many frames finishing at once. POV-Ray is a stand-in; ffmpeg and
ImageMagick are real."""

import json
import os
import signal
import subprocess
import sys
import time

import pytest

from conftest import RENDER, counting, executable, need, red_levels

EARLIER = "the earlier result\n"


@pytest.fixture(autouse=True)
def tools():
    need("ffmpeg imagemagick", "ffmpeg", "convert", "identify")


@pytest.fixture
def ok(user):
    user.write("ok.dat", counting(11))
    user.write("ok.gif", EARLIER)
    return user


def same_earlier(user):
    assert (user.home / "ok.gif").read_text() == EARLIER
    assert user.leftovers() == []


# --- frames that fail -------------------------------------------------------

def test_failed_frame_named_with_povrays_message(ok):
    ran = ok.run("-s", "80x60", "-o", "ok.gif", "ok.dat", env={"FAIL_ON": r"p 5\."})
    assert ran.status == 70
    assert "zelvorink-render: povray could not render frame 5 (ANM5.DAT) (status 1); its messages end:\n" \
           "ok.dat:5: Parse Error: Expected 'object or directive'" in ran.err
    kept = [str(p) for d in ok.scratch.glob("zelvorink-render-frame.*") for p in (d, *d.iterdir())]
    assert ok.leftovers() == kept and kept[1].endswith("/ANM5.DAT")
    assert (ok.home / "ok.gif").read_text() == EARLIER


def test_crashed_frame_named_with_its_signal(ok):
    ran = ok.run("-s", "80x60", "-o", "ok.gif", "ok.dat", env={"CRASH_ON": r"p 3\."})
    assert ran.status == 70
    assert "zelvorink-render: povray could not render frame 3 (ANM3.DAT) (killed by signal 11)" in ran.err
    assert "Segmentation" not in ran.err
    same_earlier(ok)


def test_half_a_picture_is_no_picture(ok):
    ran = ok.run("-s", "80x60", "-o", "ok.gif", "ok.dat", env={"CUT_ON": r"p 4\."})
    assert ran.status == 70
    assert "zelvorink-render: povray gave no whole picture of frame 4 (ANM4.DAT): a PNG picture cut short" in ran.err
    same_earlier(ok)


def kept(user, folder="keep"):
    return sorted(p.name for p in (user.home / folder).iterdir() if not p.name.startswith("."))


def test_a_failed_frame_keeps_the_others_and_resume_renders_it_alone(ok):
    ran = ok.run("-s", "80x60", "-o", "ok.gif", "ok.dat", "-k", "keep", env={"FAIL_ON": r"p 5\."})
    assert ran.status == 70
    assert kept(ok) == sorted("ANM%d.png" % k for k in range(12) if k != 5)
    assert "zelvorink-render: the 11 rendered frames are in %s; --resume renders only the rest\n" \
           % (ok.home / "keep") in ran.err
    ok.forget_calls()
    ran = ok.run("-s", "80x60", "-o", "ok.gif", "ok.dat", "-k", "keep", "--resume")
    assert ran.status == 0, ran.err
    assert "rendering 1 of 12 frames at 80x60, 1 at a time; 11 reused from %s\n" % (ok.home / "keep") in ran.err
    assert [c.split(" | ")[1] for c in ok.calls()] == ["#version 1.0; // p 5.000"]
    assert red_levels(ok.home / "ok.gif") == [10 * k for k in range(12)]


RESUMED = [
    ("the same", ["-s", "80x60", "ok.dat"], 0),
    ("other frames", ["-s", "80x60", "other.dat"], 11),
    ("another size", ["-s", "40x30", "other.dat"], 12),
    ("a preview", ["-s", "80x60", "--preview", "other.dat"], 12),
]


def test_resume_renders_what_changed(ok):
    ok.write("other.dat", counting(11, 0, 22))
    assert ok.run("-s", "80x60", "-o", "ok.gif", "-k", "keep", "ok.dat").status == 0
    for name, args, renders in RESUMED:
        ok.forget_calls()
        ran = ok.run("-o", "ok.gif", "-k", "keep", "--resume", *args)
        assert ran.status == 0, (name, ran.err)
        assert len(ok.calls()) == renders, name


def test_a_changed_include_file_is_rendered_again(ok):
    """The adapter's include and data files are part of what a picture is
    made from."""
    adapter = executable(ok.bin / "adapt", """#!/bin/sh
while [ "$1" = -L ] || [ "$1" = --inputs ] || [ "$1" = --report ]; do shift 2; done
out=$1; shift
for f; do cp "$f" "$out/$f"; done
cp "$RECORD/scene.inc" "$out/scene.inc"
""")
    (ok.record / "scene.inc").write_text("first")
    env = {"ZELVORINK_ADAPT": str(adapter), "NEED": "scene.inc"}
    assert ok.run("-s", "80x60", "-o", "ok.gif", "-k", "keep", "ok.dat", env=env).status == 0
    ok.forget_calls()
    assert ok.run("-s", "80x60", "-o", "ok.gif", "-k", "keep", "--resume", "ok.dat", env=env).status == 0
    assert ok.calls() == []
    (ok.record / "scene.inc").write_text("second")
    assert ok.run("-s", "80x60", "-o", "ok.gif", "-k", "keep", "--resume", "ok.dat", env=env).status == 0
    assert len(ok.calls()) == 12


# --- the -k folder is data --------------------------------------------------

def test_a_planted_record_is_never_run(ok):
    """The record of an earlier version of the command was expanded by the
    shell; a record of this one is JSON, read as data."""
    keep = ok.home / "keep"
    keep.mkdir()
    canary = ok.root / "canary"
    (keep / ".zelvorink-render.keys").write_text("ANM$(id>%s).png a b\nANM`id>%s`.png a b\n" % (canary, canary))
    hostile = {"format": "zelvorink-render pictures 1",
               "pictures": {"../../escape.png": {"key": "0" * 64, "picture": "0" * 64},
                            "ANM$(touch %s).png" % canary: {"key": "$(touch %s)" % canary, "picture": "x"},
                            "ANM1.png": {"key": ["a"], "picture": None}, "ANM2.png": "not an entry"}}
    (keep / ".zelvorink-render.json").write_text(json.dumps(hostile))
    ran = ok.run("-s", "80x60", "-o", "ok.gif", "-k", "keep", "--resume", "ok.dat")
    assert ran.status == 0, ran.err
    assert not canary.exists()
    assert len(ok.calls()) == 12
    assert not (ok.root / "escape.png").exists()


def test_links_planted_in_the_folder_are_never_written_through(ok):
    keep = ok.home / "keep"
    keep.mkdir()
    outside = ok.root / "outside"
    outside.mkdir()
    planted = ["ANM0.png", ".ANM1.png.part", ".zelvorink-render.keys.new", ".zelvorink-render.json",
               ".zelvorink-render.keys", "ANM11.png"]
    for i, name in enumerate(planted):
        (outside / str(i)).write_text("victim %d\n" % i)
        os.symlink(str(outside / str(i)), str(keep / name))
    ran = ok.run("-s", "80x60", "-o", "ok.gif", "-k", "keep", "--resume", "ok.dat")
    assert ran.status == 0, ran.err
    for i in range(len(planted)):
        assert (outside / str(i)).read_text() == "victim %d\n" % i
    for name in ("ANM0.png", "ANM11.png", ".zelvorink-render.json"):
        assert not (keep / name).is_symlink() and (keep / name).is_file()


@pytest.mark.parametrize("how", ["everyone writes", "group writes", "another owner"])
def test_a_folder_others_can_write_is_refused(ok, how):
    keep = ok.home / "keep"
    keep.mkdir()
    if how == "everyone writes":
        keep.chmod(0o777)
        why = "everyone can write in it (mode 777)"
    elif how == "group writes":
        if os.getuid() != 0:
            pytest.skip("needs root, to give the folder to a group of other users")
        os.chown(str(keep), -1, 65534)  # nobody's group
        keep.chmod(0o775)
        why = "others of its group can write in it (mode 775)"
    else:
        if os.getuid() != 0:
            pytest.skip("needs root, to give the folder to another user")
        os.chown(str(keep), 65534, -1)
        why = "it belongs to nobody, not to you"
    ran = ok.run("-s", "80x60", "-o", "ok.gif", "-k", "keep", "ok.dat")
    assert ran.status == 73
    assert ran.err == ("zelvorink-render: refusing the folder '%s' for -k: %s; the pictures and the record of what "
                       "they were made from must be yours alone (chmod go-w, or another folder)\n" % (keep, why))
    assert ok.calls() == [] and list(keep.iterdir()) == []


def test_two_runs_on_one_folder_take_turns(ok):
    """Run A and run B share -k keep; A's film made again with --resume
    holds A's pictures only."""
    ok.write("b.dat", counting(11, 20, 31))
    for trial in range(3):
        env = dict(ok.env, SLOW="0.2")
        runs = [subprocess.Popen([str(RENDER), "-s", "16x12", "-j", "4", "-o", "%s.gif" % d,
                                  "-k", "keep", "--resume", "%s.dat" % d], cwd=str(ok.home), env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE) for d in ("ok", "b")]
        errors = [r.communicate(timeout=120)[1].decode() for r in runs]
        assert [r.returncode for r in runs] == [0, 0], errors
        ran = ok.run("-s", "16x12", "-o", "ok.gif", "-k", "keep", "--resume", "ok.dat")
        assert ran.status == 0, ran.err
        assert red_levels(ok.home / "ok.gif") == [10 * k for k in range(12)], "trial %d" % trial


# --- results that would lose something --------------------------------------

def test_a_folder_as_the_result_is_refused(ok):
    (ok.home / "film.gif").mkdir()
    (ok.home / "film.gif" / "inside").write_text("kept")
    ran = ok.run("-s", "80x60", "-o", "film.gif", "ok.dat")
    assert ran.status == 73
    assert ran.err.startswith("zelvorink-render: the result '%s' is a folder" % (ok.home / "film.gif"))
    assert ok.calls() == [] and os.listdir(str(ok.home / "film.gif")) == ["inside"]


@pytest.mark.parametrize("how", ["same name", "hard link", "sheet"])
def test_a_result_that_is_a_description_is_refused(ok, how):
    description = ok.write("film.gif", counting(2))
    args = ["film.gif"]
    if how == "hard link":
        os.link(str(description), str(ok.home / "link.gif"))
        args = ["film.gif", "-o", "link.gif"]
    elif how == "sheet":
        os.link(str(description), str(ok.home / "link.png"))
        args = ["film.gif", "-o", "x.gif", "--sheet", "link.png"]
    ran = ok.run("-s", "80x60", *args)
    assert ran.status == 64
    assert " is the description %s, which it would replace" % description in ran.err
    assert description.read_text() == counting(2) and ok.calls() == []


def test_a_description_among_the_pictures_is_refused(ok):
    (ok.home / "keep").mkdir()
    description = ok.home / "keep" / "ANM0.png"
    description.write_text(counting(2))
    ran = ok.run("-s", "80x60", "-o", "x.gif", "-k", "keep", str(description))
    assert ran.status == 64
    assert "the description %s is in -k %s, under a name the pictures take" % (description, ok.home / "keep") in ran.err
    assert description.read_text() == counting(2) and ok.calls() == []


def test_a_relative_scratch_folder(ok):
    (ok.home / "tmp").mkdir()
    ran = ok.run("-s", "80x60", "-o", "ok.gif", "ok.dat", env={"TMPDIR": "tmp"})
    assert ran.status == 0, ran.err
    assert os.listdir(str(ok.home / "tmp")) == []


def test_a_seam_of_minus_zero_and_zero_is_shown_once(ok):
    ok.write("a.dat", counting(1, 1, -0.0001))  # p 1.000, p -0.000
    ok.write("b.dat", counting(1, 0, 1))  # p 0.000, p 1.000
    ran = ok.run("-s", "80x60", "-o", "ok.gif", "a.dat", "b.dat", "--no-adapt")
    assert ran.status == 0, ran.err
    assert sorted(c.split(" | ")[1] for c in ok.calls()) == ["// p -0.000", "// p 1.000", "// p 1.000"]
    assert "3 frames, 80x60, written to" in ran.err


# --- the assembly -----------------------------------------------------------

FFMPEG_DAMAGE = r'''#!%(python)s
# ffmpeg, then its GIF damaged as DAMAGE says.
import os, subprocess, sys
status = subprocess.call([os.environ["REAL_FFMPEG"]] + sys.argv[1:])
out = sys.argv[-1]
if out.endswith(".gif") and os.path.basename(out).startswith("run"):
    how = os.environ["DAMAGE"]
    if how == "cut":
        data = open(out, "rb").read()
        open(out, "wb").write(data[:100])
    else:
        frames = int(subprocess.check_output(["identify", "-format", "%%n\n", out]).split()[0])
        size = "40x30" if how == "small" else "80x60"
        frames += how == "extra"
        subprocess.check_call(["convert", "-size", size] + ["xc:red"] * frames + ["gif:" + out])
sys.exit(status)
'''

ASSEMBLY = [
    ("cut", "gif", "could not put the frames together into {out}: ends inside its colour table"),
    ("small", "gif", "ffmpeg made a bad {out}: it is 40x30, not 80x60"),
    ("extra", "gif", "ffmpeg made a bad {out}: it has 13 frames, not 12"),
]


@pytest.mark.parametrize("damage,kind,message", ASSEMBLY, ids=[a[0] for a in ASSEMBLY])
def test_a_bad_gif_is_not_reported_as_made(ok, damage, kind, message):
    import shutil
    ffmpeg = executable(ok.bin / "ffmpeg", FFMPEG_DAMAGE % {"python": sys.executable})
    env = {"FFMPEG": str(ffmpeg), "REAL_FFMPEG": shutil.which("ffmpeg"), "DAMAGE": damage}
    ran = ok.run("-s", "80x60", "-o", "ok.gif", "ok.dat", env=env)
    assert ran.status == 71
    assert message.format(out=ok.home / "ok.gif") in ran.err
    same_earlier(ok)


@pytest.mark.parametrize("result", ["ok.gif", "ok.mp4"])
def test_a_failed_ffmpeg(ok, result):
    need("ffmpeg", "ffprobe")
    ran = ok.run("-s", "80x60", "-o", result, "ok.dat", env={"FFMPEG": "/bin/false"})
    assert ran.status == 71
    assert "zelvorink-render: ffmpeg could not make %s (status 1)" % (ok.home / result) in ran.err
    same_earlier(ok)


# --- folders that cannot be written are found before any rendering ----------

UNWRITABLE = [
    ("result in /proc", ["-o", "/proc/ok.gif"], "cannot write in the folder of '/proc/ok.gif'"),
    ("no folder", ["-o", "nowhere/ok.gif"], "no folder for '{home}/nowhere/ok.gif'"),
    ("-k in /proc", ["-k", "/proc/keep"], "cannot make the folder '/proc/keep'"),
    ("sheet in /proc", ["--sheet", "/proc/ok.png"], "cannot write in the folder of '/proc/ok.png'"),
    ("read-only result", ["-o", "ro/ok.gif"], "cannot write in the folder of '{home}/ro/ok.gif'"),
    ("read-only -k", ["-k", "ro"], "cannot write in the folder '{home}/ro'"),
]


@pytest.mark.parametrize("name,args,message", UNWRITABLE, ids=[u[0] for u in UNWRITABLE])
def test_unwritable_folders_found_before_rendering(ok, name, args, message):
    if name.startswith("read-only"):
        if os.getuid() == 0:
            pytest.skip("root writes in a read-only folder")
        (ok.home / "ro").mkdir(mode=0o555)
    ran = ok.run("-s", "80x60", *args, "ok.dat")
    assert ran.status == 73
    assert "zelvorink-render: " + message.format(home=ok.home) in ran.err
    assert ok.calls() == []
    same_earlier(ok)


# --- full disks --------------------------------------------------------------

def small_disk(user, size, folder, argv, env=None):
    """argv run with a tmpfs of size on folder, in a mount namespace of its own."""
    if os.getuid() != 0 or subprocess.call(["unshare", "-m", "true"], stderr=subprocess.DEVNULL) != 0:
        pytest.skip("full disks need root and unshare -m")
    script = 'mount -t tmpfs -o size="$1" zelvorink-test "$2" && shift 2 && exec "$@"'
    full = dict(user.env, **(env or {}))
    return subprocess.run(["unshare", "-m", "sh", "-c", script, "sh", size, str(folder)] + argv, cwd=str(user.home),
                          env=full, capture_output=True, timeout=300)


def test_full_result_folder_keeps_the_earlier_result(ok):
    full = ok.home / "full"
    full.mkdir()
    p = small_disk(ok, "64k", full, ["sh", "-c", 'echo "the earlier result" > full/ok.gif; '
                                     'head -c 1M /dev/zero > full/filler 2>/dev/null; "$0" "$@"; s=$?; '
                                     'cat full/ok.gif; ls -a full; exit $s',
                                     str(RENDER), "-s", "320x240", "-o", "full/ok.gif", "ok.dat"])
    assert p.returncode == 73
    err = p.stderr.decode()
    assert "zelvorink-render: the disk is full: no room for ok.gif in %s (the disk of %s has 0 bytes free)" \
           % (full, full) in err
    assert p.stdout.decode() == "the earlier result\n.\n..\nfiller\nok.gif\n"


def test_full_scratch_disk_before_the_frames(ok):
    p = small_disk(ok, "16k", ok.scratch, [str(RENDER), "-s", "80x60", "ok.dat"])
    assert p.returncode == 74
    err = p.stderr.decode()
    assert "zelvorink-render: the disk is full: no room for the frame files of %s in " % (ok.home / "ok.dat") in err
    assert "FEHLER" not in err


def test_full_scratch_disk_while_rendering_names_the_disk(ok):
    p = small_disk(ok, "96k", ok.scratch, [str(RENDER), "-s", "80x60", "-o", "ok.gif", "ok.dat", "--no-adapt"],
                   env={"NOISE": "1"})
    assert p.returncode == 74
    err = p.stderr.decode()
    assert "zelvorink-render: the disk is full: no room for ANM" in err
    assert "(the disk of %s has " % ok.scratch in err
    assert "povray could not render" not in err


def test_full_keep_folder_names_the_disk(ok):
    full = ok.home / "keep-full"
    full.mkdir()
    p = small_disk(ok, "48k,mode=755", full, [str(RENDER), "-s", "80x60", "-o", "ok.gif", "-k", "keep-full", "ok.dat"],
                   env={"NOISE": "1"})
    assert p.returncode == 73
    err = p.stderr.decode()
    assert "zelvorink-render: the disk is full: no room for " in err and " in %s (the disk of %s has " % (full, full) in err
    same_earlier(ok)


# --- signals ----------------------------------------------------------------

PID_POVRAY = """#!/bin/sh
[ "$1" = --version ] || echo $$ >> "$RECORD/pids"
exec "%s" "$@"
"""


@pytest.mark.parametrize("sig,status", [(signal.SIGTERM, 143), (signal.SIGINT, 130), (signal.SIGKILL, -9)])
def test_a_signal_stops_every_render(ok, sig, status):
    povray = executable(ok.bin / "pid-povray", PID_POVRAY % (ok.bin / "povray"))
    env = dict(ok.env, SLOW="60", POVRAY=str(povray))
    run = subprocess.Popen([str(RENDER), "-s", "80x60", "-j", "4", "-o", "ok.gif", "ok.dat"], cwd=str(ok.home),
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pids = ok.record / "pids"
    for _ in range(200):
        if pids.exists() and len(pids.read_text().split()) >= 4:
            break
        time.sleep(0.05)
    started = [int(p) for p in pids.read_text().split()]
    assert len(started) == 4
    run.send_signal(sig)
    assert run.wait(timeout=30) == status

    def alive():
        out = []
        for pid in started:
            try:
                os.kill(pid, 0)
                out.append(pid)
            except OSError:
                pass
        return out

    for _ in range(100):
        if not alive() and not ok.leftovers():
            break
        time.sleep(0.05)
    assert alive() == []
    same_earlier(ok)


def test_many_frames_finishing_at_once(ok):
    ok.write("many.dat", counting(50))
    for _ in range(3):
        ran = ok.run("-s", "16x12", "-j", "51", "-o", "many.gif", "many.dat", "--no-adapt")
        assert ran.status == 0, ran.err
        assert ran.err.count("\nframe ") == 51
    assert red_levels(ok.home / "many.gif") == [10 * k % 256 for k in range(51)]
