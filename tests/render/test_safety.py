"""What a run reads is never what it writes, what it keeps is the user's
alone, and nothing it meets ends in a Python traceback: results, sheets and
-k folders that are a description, an include file or a map of the scene
(by any name), that lie where the kept pictures go, or that are each other,
refused before anything is written; kept files made private whatever the
umask, and reused only while they are the user's alone (another real user,
ACLs); records of any depth, type and size; closed and full standard output
and error; names that are not UTF-8. POV-Ray is a stand-in; zelvorink-adapt,
ffmpeg and ImageMagick are real."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import pytest

from conftest import RENDER, counting, mode_of, need, red_levels

TRY = "Try 'zelvorink-render --help' for help.\n"


@pytest.fixture(autouse=True)
def tools():
    need("ffmpeg imagemagick", "ffmpeg", "convert", "identify")


# A description whose scene reads files of the user's: an include file, a
# GIF and a PNG image map beside it, two PNG maps in a library folder, one
# of them under a name of the kept pictures (the adapter puts the '#' of
# include back).
SCENE = """ANIMATION
COUNTS 2
p = CREMENT 0 2
END_ANIMATION
// p #p
include "parts.inc"
object { sphere { <0 0 0> 1 } texture { image_map { gif "map.gif" } } }
object { sphere { <2 0 0> 1 } texture { image_map { png "tile.png" } } }
object { sphere { <4 0 0> 1 } texture { image_map { png "tex.png" } } }
object { sphere { <6 0 0> 1 } texture { image_map { png "ANM1.png" } } }
"""


@pytest.fixture
def scene(user):
    user.write("scene.dat", SCENE)
    user.write("parts.inc", "// the parts\n")
    (user.home / "map.gif").write_bytes(b"GIF89a the map")
    (user.home / "tile.png").write_bytes(b"the tile")
    (user.home / "lib").mkdir()
    (user.home / "lib" / "tex.png").write_bytes(b"the texture")
    (user.home / "lib" / "ANM1.png").write_bytes(b"a map under a picture's name")
    os.symlink("map.gif", str(user.home / "link.gif"))
    os.symlink("lib", str(user.home / "alias"))
    return user


def snapshot(top: Path):
    return {str(p.relative_to(top)): (p.read_bytes() if p.is_file() and not p.is_symlink() else os.readlink(str(p))
                                      if p.is_symlink() else None) for p in sorted(top.rglob("*"))}


# (case, arguments, message): each refused with status 64 before anything
# is written ({h}: the user's folder).
REFUSED = [
    ("the image map as the result", ["-o", "map.gif"],
     "the result '{h}/map.gif' is the picture {h}/map.gif, which it would replace; name another file with -o"),
    ("a link to the image map as the result", ["-o", "link.gif"],
     "the result '{h}/link.gif' is the picture {h}/map.gif, which it would replace; name another file with -o"),
    ("the include file as the result", ["-o", "parts.inc.gif"], None),
    ("a PNG map as the sheet", ["--sheet", "tile.png"],
     "the sheet '{h}/tile.png' is the picture {h}/tile.png, which it would replace; name another file with --sheet"),
    ("a map of the library as the sheet", ["--sheet", "lib/tex.png"],
     "the sheet '{h}/lib/tex.png' is the picture {h}/lib/tex.png, which it would replace; name another file "
     "with --sheet"),
    ("the include file as -k", ["-k", "parts.inc"],
     "-k '{h}/parts.inc' is the include file {h}/parts.inc, which the run reads; keep the pictures in another "
     "folder"),
    ("the same file as -k and the result", ["-k", "same.gif", "-o", "same.gif"],
     "the result '{h}/same.gif' and -k '{h}/same.gif' are the same file; name another with -k"),
    ("the sheet where a kept picture goes", ["-k", "keep", "--sheet", "keep/ANM0.png"],
     "the sheet '{h}/keep/ANM0.png' is in -k {h}/keep, where the pictures and their record go; name another "
     "file with --sheet"),
    ("the sheet there through a link", ["-k", "keep", "--sheet", "alias/../keep/ANM3.png"],
     "the sheet '{h}/alias/../keep/ANM3.png' is in -k {h}/keep, where the pictures and their record go; name "
     "another file with --sheet"),
    ("a map where a kept picture goes", ["-k", "alias"],
     "the picture {h}/lib/ANM1.png is in -k {h}/alias, under a name the pictures take; keep them in another "
     "folder"),
]


@pytest.mark.parametrize("name,args,message", REFUSED, ids=[r[0] for r in REFUSED])
def test_an_output_that_is_an_input_or_another_output_is_refused(scene, name, args, message):
    if message is None:  # an include file of a name a result may have
        scene.write("scene.dat", SCENE.replace('"parts.inc"', '"parts.inc.gif"'))
        os.rename(str(scene.home / "parts.inc"), str(scene.home / "parts.inc.gif"))
        message = ("the result '{h}/parts.inc.gif' is the include file {h}/parts.inc.gif, which it would replace; "
                   "name another file with -o")
    before = snapshot(scene.root)
    ran = scene.run("-s", "80x60", "-L", "lib", *args, "scene.dat")
    assert (ran.status, ran.err) == (64, "zelvorink-render: %s\n%s" % (message.format(h=scene.home), TRY))
    assert scene.calls() == []
    assert snapshot(scene.root) == before


def test_the_scene_of_those_cases_renders(scene):
    ran = scene.run("-s", "80x60", "-L", "lib", "-o", "film.gif", "-k", "keep", "--sheet", "sheet.png", "scene.dat")
    assert ran.status == 0, ran.err
    assert red_levels(scene.home / "film.gif") == [0, 10, 20]
    assert (scene.home / "map.gif").read_bytes() == b"GIF89a the map"


# --- kept files are the user's own -------------------------------------------

def under_umask(user, mask, *args):
    p = subprocess.run(["sh", "-c", 'umask %s && exec "$@"' % mask, "sh", str(RENDER)] + [str(a) for a in args],
                       cwd=str(user.home), env=user.env, capture_output=True, timeout=300)
    return p.returncode, p.stderr.decode("utf-8", "replace")


def kept_modes(folder: Path):
    return {p.name: mode_of(p) for p in folder.iterdir()}


@pytest.mark.parametrize("mask,mode", [("000", 0o644), ("022", 0o644), ("077", 0o600)])
def test_kept_files_are_made_writable_by_their_owner_alone(user, mask, mode):
    """The folders made for -k too."""
    user.write("ok.dat", counting(2))
    status, err = under_umask(user, mask, "-s", "80x60", "-o", "ok.gif", "-k", "keep/a/b", "ok.dat")
    assert status == 0, err
    assert kept_modes(user.home / "keep" / "a" / "b") == {name: mode for name in
                                                          ("ANM0.png", "ANM1.png", "ANM2.png", ".zelvorink-render.json")}
    folder = mode | (mode & 0o444) >> 2
    assert [mode_of(user.home / f) for f in ("keep", "keep/a", "keep/a/b")] == [folder] * 3


@pytest.fixture
def shared(user):
    """The user's folder where another user can reach it (a test's own
    folders are root's alone): /tmp/render-safety-*, mode 755."""
    if os.getuid() != 0:
        pytest.skip("needs root, to act as another user (nobody)")
    need("util-linux", "runuser")
    top = Path(tempfile.mkdtemp(prefix="render-safety-", dir="/tmp"))
    top.chmod(0o755)
    user.home = top
    user.write("ok.dat", counting(2))
    yield user
    shutil.rmtree(str(top))


def as_nobody(user, script):
    return subprocess.run(["runuser", "-u", "nobody", "--", "sh", "-c", script], cwd=str(user.home),
                          capture_output=True, timeout=60)


def test_another_user_cannot_plant_a_kept_picture(shared):
    """Under umask 000 another user rewrote a kept picture and its checksum
    in the record, and --resume put it into the film."""
    status, err = under_umask(shared, "000", "-s", "80x60", "-o", "ok.gif", "-k", "keep", "ok.dat")
    assert status == 0, err
    record = shared.home / "keep" / ".zelvorink-render.json"
    planted = as_nobody(shared, "cp keep/ANM0.png keep/ANM2.png && echo '{}' > keep/.zelvorink-render.json")
    assert planted.returncode != 0 and b"Permission denied" in planted.stderr
    assert "pictures" in json.loads(record.read_text())
    shared.forget_calls()
    ran = shared.run("-s", "80x60", "-o", "ok.gif", "-k", "keep", "--resume", "ok.dat")
    assert ran.status == 0, ran.err
    assert shared.calls() == [] and red_levels(shared.home / "ok.gif") == [0, 10, 20]


def refusal(path, why):
    return ("zelvorink-render: refusing %s for --resume: %s; a kept picture or record is used only when it is "
            "yours alone (chmod go-w, or remove it)\n" % (path, why))


def setfacl(*args):
    need("acl", "setfacl")
    p = subprocess.run(["setfacl"] + [str(a) for a in args], capture_output=True)
    if p.returncode != 0:
        pytest.skip("this file system takes no ACL: %s" % p.stderr.decode().strip())


# (case, what is done to the kept files, the file refused, why)
FOREIGN = [
    ("a picture everyone can write", lambda k: (k / "ANM2.png").chmod(0o666), "ANM2.png",
     "everyone can write it (mode 666)"),
    ("a record its group can write", lambda k: (k / ".zelvorink-render.json").chmod(0o664), ".zelvorink-render.json",
     "its group can write it (mode 664)"),
    ("a picture of another owner", lambda k: os.chown(str(k / "ANM1.png"), 65534, -1), "ANM1.png",
     "it belongs to nobody, not to you"),
    ("a picture an ACL lets another user write", lambda k: setfacl("-m", "u:nobody:rw", k / "ANM0.png"), "ANM0.png",
     "others can write it: an ACL grants user:nobody:rw-"),
]


@pytest.mark.parametrize("name,change,refused,why", FOREIGN, ids=[f[0] for f in FOREIGN])
def test_a_kept_file_not_yours_alone_is_refused(user, name, change, refused, why):
    if "another owner" in name and os.getuid() != 0:
        pytest.skip("needs root, to give a file to another user")
    user.write("ok.dat", counting(2))
    assert user.run("-s", "80x60", "-o", "ok.gif", "-k", "keep", "ok.dat").status == 0
    keep = user.home / "keep"
    change(keep)
    user.forget_calls()
    ran = user.run("-s", "80x60", "-o", "ok.gif", "-k", "keep", "--resume", "ok.dat")
    assert ran.status == 73 and ran.err.endswith(refusal(keep / refused, why))
    assert user.calls() == []


def test_a_folder_an_acl_opens_to_another_user_is_refused(user):
    """The ACL's mask reads as group write, and the group is the owner's
    own: the mode alone passed the check."""
    user.write("ok.dat", counting(2))
    keep = user.home / "keep"
    keep.mkdir(mode=0o755)
    setfacl("-m", "u:nobody:rwx", keep)
    ran = user.run("-s", "80x60", "-o", "ok.gif", "-k", "keep", "ok.dat")
    assert ran.status == 73
    assert ran.err == ("zelvorink-render: refusing the folder '%s' for -k: others can write in it: an ACL grants "
                       "user:nobody:rwx; the pictures and the record of what they were made from must be yours "
                       "alone (chmod go-w, or another folder)\n" % keep)
    assert user.calls() == [] and list(keep.iterdir()) == []


# --- nothing ends in a traceback ---------------------------------------------

LIMIT = 16 << 20

# (case, the record's bytes): each is no record, and the film is made.
RECORDS = [
    ("100 000 nested arrays", b"[" * 100000),
    ("100 000 nested objects", b'{"a":' * 100000),
    ("deep inside the pictures", b'{"format": "zelvorink-render pictures 1", "pictures": {"ANM0.png": ' +
     b"[" * 100000 + b"]" * 100000 + b"}}"),
    ("a number", b"1e999999"),
    ("a number of 100 000 digits", b"9" * 100000),
    ("a string", json.dumps("ANM0.png").encode()),
    ("null", b"null"),
    ("pictures of every type", json.dumps({"format": "zelvorink-render pictures 1", "pictures": {
        "ANM0.png": None, "ANM1.png": 1, "ANM2.png": "x", "ANM3.png": [], "ANM4.png": {"key": {}, "picture": []},
        "ANM5.png": {"key": 1.5, "picture": True}}}).encode()),
    ("pictures a list", json.dumps({"format": "zelvorink-render pictures 1", "pictures": [1, 2]}).encode()),
    ("a lone surrogate", b'{"format": "zelvorink-render pictures 1", "pictures": {"ANM0.png\\ud800": {}}}'),
]


@pytest.mark.parametrize("name,data", RECORDS, ids=[r[0] for r in RECORDS])
def test_a_bad_record_is_no_record(user, name, data):
    user.write("ok.dat", counting(2))
    (user.home / "keep").mkdir()
    (user.home / "keep" / ".zelvorink-render.json").write_bytes(data)
    ran = user.run("-s", "80x60", "-o", "ok.gif", "-k", "keep", "--resume", "ok.dat")
    assert ran.status == 0, ran.err
    assert "Traceback" not in ran.err
    assert len(user.calls()) == 3 and red_levels(user.home / "ok.gif") == [0, 10, 20]


def test_a_record_too_large_is_ignored_and_said(user):
    user.write("ok.dat", counting(2))
    (user.home / "keep").mkdir()
    record = user.home / "keep" / ".zelvorink-render.json"
    record.write_bytes(b" " * (LIMIT + 1))
    ran = user.run("-s", "80x60", "-o", "ok.gif", "-k", "keep", "--resume", "ok.dat")
    assert ran.status == 0, ran.err
    assert ("zelvorink-render: the record %s is ignored, too large (%d bytes; a record is at most %d)\n"
            % (record, LIMIT + 1, LIMIT)) in ran.err
    assert len(user.calls()) == 3 and record.stat().st_size < 1000


# (case, the shell's redirections, the status, whether the name is printed,
# the message on standard error when it can be read)
STREAMS = [
    ("stdout closed", ">&-", 74, False, "zelvorink-render: cannot write on standard output: it is closed\n"),
    ("stdout full", ">/dev/full", 74, False,
     "zelvorink-render: cannot write on standard output: No space left on device\n"),
    ("stderr closed", "2>&-", 0, True, None),
    ("stderr full", "2>/dev/full", 0, True, None),
    ("both closed", ">&- 2>&-", 74, False, None),
    ("both full", ">/dev/full 2>/dev/full", 74, False, None),
    ("stdin closed", "<&-", 0, True, ""),
]


@pytest.mark.parametrize("name,redirect,status,named,said", STREAMS, ids=[s[0] for s in STREAMS])
def test_closed_or_full_standard_streams(user, name, redirect, status, named, said):
    """The film is made whatever becomes of the messages."""
    user.write("ok.dat", counting(2))
    out, err = user.root / "out", user.root / "err"
    script = '"$@" %s' % redirect
    if "stdout" not in name and "both" not in name:
        script += ' >"%s"' % out
    if "stderr" not in name and "both" not in name:
        script += ' 2>"%s"' % err
    p = subprocess.run(["sh", "-c", script, "sh", str(RENDER), "-s", "80x60", "-o", "ok.gif", "-k", "keep",
                        "--sheet", "ok.png", "ok.dat"], cwd=str(user.home), env=user.env, timeout=300)
    assert p.returncode == status
    assert red_levels(user.home / "ok.gif") == [0, 10, 20] and (user.home / "ok.png").is_file()
    if out.exists():
        assert out.read_text() == ("%s\n" % (user.home / "ok.gif") if named else "")
    if err.exists():
        text = err.read_text()
        assert "Traceback" not in text
        assert said is None or text.endswith("the frames are in %s\n%s" % (user.home / "keep", said))
    assert user.leftovers(keep=("ok.", "keep")) == []


@pytest.mark.parametrize("redirect", [">&-", ">/dev/full"])
def test_help_on_a_closed_or_full_stdout(user, redirect):
    p = subprocess.run(["sh", "-c", '"$@" %s' % redirect, "sh", str(RENDER), "--help"], capture_output=True)
    assert p.returncode == 74
    assert p.stderr.decode().startswith("zelvorink-render: cannot write on standard output: ")


def test_a_failed_run_with_stdout_closed_says_only_its_own_failure(user):
    p = subprocess.run(["sh", "-c", '"$@" >&-', "sh", str(RENDER), "-s", "80x60", "missing.dat"], cwd=str(user.home),
                       env=user.env, capture_output=True, timeout=60)
    assert p.returncode == 8
    assert "standard output" not in p.stderr.decode() and "FEHLER 8" in p.stderr.decode()


def run_bytes(user, *args):
    p = subprocess.run([str(RENDER).encode()] + [a if isinstance(a, bytes) else str(a).encode() for a in args],
                       cwd=str(user.home), env=user.env, capture_output=True, timeout=300)
    return p.returncode, p.stdout, p.stderr.decode("utf-8")


def test_names_that_are_not_utf8(user):
    home = bytes(user.home)
    (user.home / os.fsdecode(b"caf\xe9.dat")).write_text(counting(2))
    status, out, err = run_bytes(user, "-s", "80x60", "-k", b"k\xfe", "--sheet", b"s\xff.png", b"caf\xe9.dat")
    assert status == 0, err
    assert "Traceback" not in err
    assert out == home + b"/caf\xe9.gif\n"
    assert red_levels(user.home / os.fsdecode(b"caf\xe9.gif")) == [0, 10, 20]
    assert sorted(os.listdir(home + b"/k\xfe")) == [b".zelvorink-render.json", b"ANM0.png", b"ANM1.png", b"ANM2.png"]
    assert sorted(os.listdir(home)) == [b"caf\xe9.dat", b"caf\xe9.gif", b"k\xfe", b"s\xff.png"]
    assert os.listdir(str(user.scratch)) == []
    status, out, err = run_bytes(user, "-s", "80x60", "-o", b"caf\xe9.dat.gif", b"missing\xff.dat")
    assert (status, out) == (8, b"")
    assert "Traceback" not in err and "FEHLER 8" in err
    os.link(home + b"/caf\xe9.dat", home + b"/same\xff.gif")
    status, out, err = run_bytes(user, "-o", b"same\xff.gif", b"caf\xe9.dat")
    assert (status, out) == (64, b"")
    assert err == ("zelvorink-render: the result '%s/same\\udcff.gif' is the description %s/caf\\udce9.dat, which it "
                   "would replace; name another file with -o\n%s" % (user.home, user.home, TRY))


@pytest.mark.parametrize("files", [8, 12, 16, 24])
def test_too_few_open_files(user, files):
    """Wherever the run meets the limit, it ends with a message."""
    user.write("ok.dat", counting(2))
    p = subprocess.run(["sh", "-c", 'ulimit -n %d && exec "$@"' % files, "sh", str(RENDER), "-s", "80x60", "-o",
                        "ok.gif", "ok.dat"], cwd=str(user.home), env=user.env, capture_output=True, timeout=120)
    err = p.stderr.decode()
    assert "Traceback" not in err
    if p.returncode == 74:
        assert err.endswith("zelvorink-render: cannot go on: the system refused what the run needs (Too many open "
                            "files)\n")
    else:
        assert p.returncode in (0, 70), err
    assert user.leftovers() == []


def test_a_current_folder_that_was_removed(user):
    user.write("ok.dat", counting(2))
    gone = user.root / "gone"
    gone.mkdir()
    # (the launcher run by this Python: a python3 found on PATH may be a wrapper that needs the folder)
    p = subprocess.run(["sh", "-c", 'cd "$1" && rmdir "$1" && shift && exec "$@"', "sh", str(gone), sys.executable,
                        str(RENDER), str(user.home / "ok.dat")], env=user.env, capture_output=True, timeout=60)
    assert (p.returncode, p.stderr.decode()) == (64, "zelvorink-render: cannot tell where 'ok.gif' is: the current "
                                                 "folder was removed; name it from the root (/...)\n")
