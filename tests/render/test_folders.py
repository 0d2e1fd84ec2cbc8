"""The folder rules: whose folder may hold pictures, files written whole
through names no one predicts and never through a link, results checked
before rendering, two runs on one folder taking turns."""

import os
import stat
import struct
import subprocess
import sys
import threading

import pytest

from zelvorink_render import folders
from zelvorink_render.errors import Failure


def fake_stat(uid, gid, mode):
    return os.stat_result((stat.S_IFDIR | mode, 0, 0, 2, uid, gid, 0, 0, 0, 0))


def other_user():
    import pwd
    return next((p for p in pwd.getpwall() if p.pw_uid != os.geteuid()), None)


def test_own_folder_writable_by_me_alone():
    assert folders.private_problem(fake_stat(os.geteuid(), os.getegid(), 0o755)) is None
    assert folders.private_problem(fake_stat(os.geteuid(), os.getegid(), 0o700)) is None


def test_folders_others_can_write():
    assert folders.private_problem(fake_stat(os.geteuid(), os.getegid(), 0o757)) == \
        "everyone can write in it (mode 757)"
    assert folders.private_problem(fake_stat(os.geteuid(), os.getegid(), 0o1777)) == \
        "everyone can write in it (mode 1777)"


def test_a_folder_of_another_owner():
    other = other_user()
    if other is None:
        pytest.skip("no other user on this machine")
    assert folders.private_problem(fake_stat(other.pw_uid, other.pw_gid, 0o700)) == \
        "it belongs to %s, not to you" % other.pw_name


def test_group_writable_with_other_members():
    other = other_user()
    if other is None:
        pytest.skip("no other user on this machine")
    # the other user's own group: someone else belongs to it
    assert folders.private_problem(fake_stat(os.geteuid(), other.pw_gid, 0o775)) == \
        "others of its group can write in it (mode 775)"


@pytest.fixture
def folder(tmp_path):
    f = folders.open_folder(str(tmp_path))
    yield f
    folders.close(f)


def test_temporary_names_are_new_and_unpredictable(folder, tmp_path):
    names = set()
    for _ in range(20):
        temp, fd = folders.create_temp(folder, "ANM0.png")
        os.close(fd)
        names.add(temp)
    assert len(names) == 20 and all(n.startswith(".ANM0.png.") for n in names)


def test_a_file_is_written_whole_and_replaces_a_link(folder, tmp_path):
    victim = tmp_path / "victim"
    victim.write_text("victim")
    os.symlink(str(victim), str(tmp_path / "ANM0.png"))
    folders.write_file(folder, "ANM0.png", b"picture", 73)
    assert victim.read_text() == "victim"
    assert (tmp_path / "ANM0.png").read_bytes() == b"picture" and not (tmp_path / "ANM0.png").is_symlink()
    assert sorted(os.listdir(str(tmp_path))) == ["ANM0.png", "victim"]


def test_a_full_disk_is_named():
    failure = folders.write_failure(OSError(28, "No space left on device"), "/", "ANM3.png", 74)
    assert failure.status == 74
    assert failure.lines[0].startswith("the disk is full: no room for ANM3.png in / (the disk of / has ")


RESULTS = [
    ("a folder", "dir", "the result '{p}' is a folder; name a file in it, e.g. -o {p}/film.gif"),
    ("a pipe", "fifo", "the result '{p}' is not a regular file"),
    ("no folder", "nowhere", "no folder for '{p}'"),
]


@pytest.mark.parametrize("name,kind,message", RESULTS, ids=[r[0] for r in RESULTS])
def test_results_that_cannot_be(tmp_path, name, kind, message):
    path = tmp_path / "film.gif"
    if kind == "dir":
        path.mkdir()
    elif kind == "fifo":
        os.mkfifo(str(path))
    else:
        path = tmp_path / "nowhere" / "film.gif"
    with pytest.raises(Failure) as e:
        folders.reserve(str(path), "result")
    assert (e.value.status, e.value.lines[0]) == (73, message.format(p=path))


def test_a_result_is_reserved_beside_it(tmp_path):
    folder, temp, fd = folders.reserve(str(tmp_path / "film.gif"), "result")
    os.close(fd)
    assert os.listdir(str(tmp_path)) == [temp] and temp.startswith(".film.gif.")
    folders.close(folder)


HOLD = """
import fcntl, os, sys
fd = os.open(sys.argv[1], os.O_RDONLY)
fcntl.flock(fd, fcntl.LOCK_EX)
print("held", flush=True)
sys.stdin.readline()
"""


def test_two_runs_on_one_folder_take_turns(tmp_path):
    keep = tmp_path / "keep"
    keep.mkdir(mode=0o755)
    holder = subprocess.Popen([sys.executable, "-c", HOLD, str(keep)], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    assert holder.stdout.readline() == b"held\n"
    waited = threading.Event()
    got = []

    def second():
        got.append(folders.keep_folder(str(keep), waited.set))

    t = threading.Thread(target=second)
    t.start()
    assert waited.wait(30)
    assert got == []  # still waiting for the first run
    holder.stdin.close()
    holder.wait()
    t.join(30)
    assert len(got) == 1
    folders.close(got[0])


def test_the_keep_folder_is_made(tmp_path):
    f = folders.keep_folder(str(tmp_path / "a" / "keep"), lambda: None)
    assert stat.S_IMODE(os.stat(str(tmp_path / "a" / "keep")).st_mode) & 0o022 == 0
    folders.close(f)



def acl(*entries):
    """An access ACL as Linux keeps it: (tag, permissions, id) each."""
    return struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entries)


OWNER, USER, GROUP_OWNER, GROUP, MASK, OTHER = 0x01, 0x02, 0x04, 0x08, 0x10, 0x20
BASE = [(OWNER, 7, 0xFFFFFFFF), (GROUP_OWNER, 5, 0xFFFFFFFF), (OTHER, 5, 0xFFFFFFFF)]


def test_who_else_an_acl_lets_write():
    other = other_user()
    if other is None:
        pytest.skip("no other user on this machine")
    import grp
    group = grp.getgrgid(other.pw_gid).gr_name
    me = os.geteuid()
    cases = [
        (acl(*BASE), []),
        (acl(*BASE, (USER, 6, other.pw_uid), (MASK, 7, 0xFFFFFFFF)), ["user:%s:rw-" % other.pw_name]),
        (acl(*BASE, (USER, 7, other.pw_uid), (MASK, 5, 0xFFFFFFFF)), []),  # the mask takes the write away
        (acl(*BASE, (USER, 7, me), (MASK, 7, 0xFFFFFFFF)), []),
        (acl(*BASE, (GROUP, 2, other.pw_gid), (MASK, 7, 0xFFFFFFFF)), ["group:%s:-w-" % group]),
        (b"\x02\x00\x00\x00\x01", ["an ACL that cannot be read"]),
        (struct.pack("<I", 9), ["an ACL that cannot be read"]),
    ]
    assert [folders.acl_writers(data) for data, _ in cases] == [writers for _, writers in cases]
