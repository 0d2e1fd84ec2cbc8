"""The run's folders and results: every write goes through a temporary file
of a name no one can predict, made with O_EXCL and O_NOFOLLOW in the folder
itself (opened once), and becomes the file by a rename in that folder, which
replaces a link of that name rather than following it. A folder for -k must
be the user's own and writable by no one else; two runs on one folder take
turns (a lock on the folder).
"""

from __future__ import annotations

import errno
import fcntl
import grp
import os
import pwd
import secrets
import stat
import struct
from dataclasses import dataclass
from typing import Callable, List, Optional, Tuple, cast

from . import processes
from .errors import Failure, Status, say

FULL = (errno.ENOSPC, errno.EDQUOT)
KEPT_MODE = 0o644  # the pictures and the record in -k DIR: never writable by others


@dataclass
class Folder:
    path: str  # absolute, for messages and the watcher
    fd: int


def absolute(path: str) -> str:
    if os.path.isabs(path):
        return path
    try:
        return os.path.join(os.getcwd(), path)
    except OSError as e:
        raise Failure(Status.USAGE, "cannot tell where '%s' is: the current folder %s; name it from the root "
                      "(/...)" % (path, "was removed" if e.errno == errno.ENOENT else "cannot be found (%s)"
                                  % (e.strerror or e)))


def umask() -> int:
    mask = os.umask(0)
    os.umask(mask)
    return mask


def same_file(a: str, b: str) -> bool:
    """Whether two paths name the same file or folder; False where either
    cannot be reached."""
    try:
        return os.path.samefile(a, b)
    except OSError:
        return False


def open_folder(path: str) -> Folder:
    fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY | getattr(os, "O_CLOEXEC", 0))
    return Folder(path, fd)


def close(folder: Optional[Folder]) -> None:
    if folder is not None:
        try:
            os.close(folder.fd)
        except OSError:
            pass


def disk_of(path: str) -> str:
    """The mount point of the disk that holds path."""
    path = os.path.realpath(path)
    while not os.path.ismount(path):
        path = os.path.dirname(path)
    return path


def free_bytes(path: str) -> int:
    try:
        st = os.statvfs(path)
        return st.f_bavail * st.f_frsize
    except OSError:
        return -1


def full_disk(folder: str, what: str, status: int) -> Failure:
    """The report of a disk that is full: the file, the folder, the disk."""
    disk = disk_of(folder)
    return Failure(status, "the disk is full: no room for %s in %s (the disk of %s has %d bytes free)"
                   % (what, folder, disk, max(0, free_bytes(folder))))


def write_failure(err: OSError, folder: str, what: str, status: int) -> Failure:
    if err.errno in FULL:
        return full_disk(folder, what, status)
    return Failure(status, "cannot write %s in %s: %s" % (what, folder, err.strerror or err))


def create_temp(folder: Folder, name: str, mode: int = 0o666) -> Tuple[str, int]:
    """A new file '.NAME.<random>' in the folder, open for writing: made
    here and now (O_EXCL), never through a link (O_NOFOLLOW), with mode
    (less the umask)."""
    flags = os.O_RDWR | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | getattr(os, "O_CLOEXEC", 0)
    name = temp_stem(name, name_max(folder))
    while True:
        temp = ".%s.%s" % (name, secrets.token_hex(6))
        try:
            fd = os.open(temp, flags, mode, dir_fd=folder.fd)
        except FileExistsError:
            continue
        processes.tell("remove", os.path.join(folder.path, temp))
        return temp, fd


TEMP_EXTRA = 14  # '.' before the name, '.' and 12 random digits after it


def name_max(folder: Folder) -> int:
    try:
        return os.fpathconf(folder.fd, "PC_NAME_MAX")
    except (OSError, ValueError):
        return 255


def temp_stem(name: str, longest: int) -> str:
    """The name, cut (in bytes) so that its temporary name fits in the
    folder's longest name."""
    raw = os.fsencode(name)
    room = max(1, longest - TEMP_EXTRA)
    return name if len(raw) <= room else os.fsdecode(raw[:room])


def write_all(fd: int, data: bytes) -> None:
    view = memoryview(data)
    while view:
        view = view[os.write(fd, view):]


def put_in_place(folder: Folder, temp: str, name: str) -> None:
    """Renames the finished temporary file to name, in the same folder."""
    os.replace(temp, name, src_dir_fd=folder.fd, dst_dir_fd=folder.fd)
    processes.tell("kept", os.path.join(folder.path, temp))


def discard(folder: Folder, temp: str) -> None:
    try:
        os.unlink(temp, dir_fd=folder.fd)
    except OSError:
        pass
    processes.tell("kept", os.path.join(folder.path, temp))


def write_file(folder: Folder, name: str, data: bytes, status: int) -> None:
    """Writes the file name in the folder as a whole, or not at all; it is
    made writable by its owner alone (0644 or less, whatever the umask)."""
    try:
        temp, fd = create_temp(folder, name, KEPT_MODE)
    except OSError as e:
        raise write_failure(e, folder.path, name, status)
    try:
        try:
            write_all(fd, data)
        finally:
            os.close(fd)
        put_in_place(folder, temp, name)
    except OSError as e:
        discard(folder, temp)
        raise write_failure(e, folder.path, name, status)


class TooLarge(Exception):
    """A file larger than it may be: its size."""

    def __init__(self, size: int):
        super().__init__(size)
        self.size = size


def read_regular(folder: Folder, name: str, limit: int) -> Optional[bytes]:
    """The bytes of a regular file in the folder (never through a link, never
    a pipe); None when there is no such file; TooLarge for more than limit
    bytes; a Failure (status 73) for a file that is not the user's alone."""
    try:
        fd = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | getattr(os, "O_CLOEXEC", 0),
                     dir_fd=folder.fd)
    except (OSError, ValueError):
        return None
    try:
        st = os.fstat(fd)
        if not stat.S_ISREG(st.st_mode):
            return None
        problem = kept_problem(st, fd)
        if problem:
            raise Failure(Status.CANT_CREATE, "refusing %s for --resume: %s; a kept picture or record is used "
                          "only when it is yours alone (chmod go-w, or remove it)"
                          % (os.path.join(folder.path, name), problem))
        if st.st_size > limit:
            raise TooLarge(st.st_size)
        chunks: List[bytes] = []
        size = 0
        while size <= limit:
            chunk = os.read(fd, 1 << 20)
            if not chunk:
                return b"".join(chunks)
            chunks.append(chunk)
            size += len(chunk)
        raise TooLarge(size)
    except OSError:
        return None
    finally:
        os.close(fd)


def _private_group(gid: int, uid: int) -> bool:
    """Whether the group is the user's own (user private groups): no one
    else is a member or has it as their group."""
    try:
        group = grp.getgrgid(gid)
        user = pwd.getpwuid(uid).pw_name
    except KeyError:
        return False
    if any(member != user for member in group.gr_mem):
        return False
    return all(p.pw_uid == uid for p in pwd.getpwall() if p.pw_gid == gid)


def _user_name(uid: int) -> str:
    try:
        return pwd.getpwuid(uid).pw_name
    except KeyError:
        return "user %d" % uid


def _group_name(gid: int) -> str:
    try:
        return grp.getgrgid(gid).gr_name
    except KeyError:
        return "group %d" % gid


def private_problem(st: os.stat_result, fd: Optional[int] = None) -> Optional[str]:
    """Why a folder is not safe to keep pictures and records in, or None;
    with the open folder, its ACL read too (whose mask the mode shows as
    the group's)."""
    uid = os.geteuid()
    if st.st_uid != uid:
        return "it belongs to %s, not to you" % _user_name(st.st_uid)
    problem = acl_problem(fd, "in it") if fd is not None else None
    if problem:
        return problem
    if st.st_mode & stat.S_IWOTH:
        return "everyone can write in it (mode %03o)" % stat.S_IMODE(st.st_mode)
    if st.st_mode & stat.S_IWGRP and not _private_group(st.st_gid, uid):
        return "others of its group can write in it (mode %03o)" % stat.S_IMODE(st.st_mode)
    return None


def kept_problem(st: os.stat_result, fd: int) -> Optional[str]:
    """Why an open kept file is not the user's alone, or None: another
    owner, an ACL that lets others write, or writable by its group or by
    everyone."""
    if st.st_uid != os.geteuid():
        return "it belongs to %s, not to you" % _user_name(st.st_uid)
    problem = acl_problem(fd, "it")
    if problem:
        return problem
    if st.st_mode & stat.S_IWOTH:
        return "everyone can write it (mode %03o)" % stat.S_IMODE(st.st_mode)
    if st.st_mode & stat.S_IWGRP:
        return "its group can write it (mode %03o)" % stat.S_IMODE(st.st_mode)
    return None


# Access ACLs as Linux keeps them (the system.posix_acl_access
# attribute): a version, then entries of a tag, permissions and an id.
ACL_ATTRIBUTE = "system.posix_acl_access"
ACL_VERSION = 2
ACL_USER, ACL_GROUP_OWNER, ACL_GROUP, ACL_MASK = 0x02, 0x04, 0x08, 0x10
ACL_WRITE = 0x02


def acl_entries(data: bytes) -> Optional[List[Tuple[int, int, int]]]:
    """The entries (tag, permissions, id) of an ACL attribute; None for
    one that cannot be read."""
    if len(data) < 4 or (len(data) - 4) % 8 or struct.unpack_from("<I", data)[0] != ACL_VERSION:
        return None
    return [cast(Tuple[int, int, int], struct.unpack_from("<HHI", data, pos)) for pos in range(4, len(data), 8)]


def acl_writers(data: bytes) -> List[str]:
    """Those other than the owner whom an ACL lets write, as getfacl names
    their entries ("user:nobody:rwx"); the mask applies."""
    entries = acl_entries(data)
    if entries is None:
        return ["an ACL that cannot be read"]
    mask = next((perm for tag, perm, _ in entries if tag == ACL_MASK), 7)
    uid = os.geteuid()
    found = []
    for tag, perm, who in entries:
        if not perm & mask & ACL_WRITE:
            continue
        rwx = "".join(c if perm & bit else "-" for c, bit in (("r", 4), ("w", 2), ("x", 1)))
        if tag == ACL_USER and who != uid:
            found.append("user:%s:%s" % (_user_name(who), rwx))
        elif tag == ACL_GROUP and not _private_group(who, uid):
            found.append("group:%s:%s" % (_group_name(who), rwx))
    return found


def acl_problem(fd: int, it: str) -> Optional[str]:
    """Why an open file or folder's ACL lets others write, or None."""
    try:
        data = os.getxattr(fd, ACL_ATTRIBUTE)
    except (AttributeError, OSError):
        return None  # no ACL (or none on this system)
    writers = acl_writers(data)
    if not writers:
        return None
    return "others can write %s: an ACL grants %s" % (it, ", ".join(writers))


def make_folders(path: str) -> None:
    """The folder and those above it that are missing, each 0755 (less
    the umask): never one that others can write, whatever the umask."""
    missing = []
    while not os.path.isdir(path):
        missing.append(path)
        parent = os.path.dirname(path)
        if parent == path:
            break
        path = parent
    for folder in reversed(missing):
        try:
            os.mkdir(folder, 0o755)
        except FileExistsError:
            if not os.path.isdir(folder):
                raise


def keep_folder(path: str, on_wait: Optional[Callable[[], None]] = None) -> Folder:
    """The -k folder, made if needed (parents too), checked to be the user's
    own and writable by no one else, locked for this run (waiting while
    another run holds it, which on_wait says; by default in a line of its own)."""
    def said() -> None:
        say("waiting for the other run on %s to finish" % path)
    try:
        make_folders(path)
    except OSError as e:
        raise Failure(Status.CANT_CREATE, "cannot make the folder '%s'%s" % (path, _reason(e)))
    try:
        folder = open_folder(path)
    except OSError as e:
        raise Failure(Status.CANT_CREATE, "cannot open the folder '%s'%s" % (path, _reason(e)))
    problem = private_problem(os.fstat(folder.fd), folder.fd)
    if problem:
        close(folder)
        raise Failure(Status.CANT_CREATE, "refusing the folder '%s' for -k: %s; the pictures and the "
                      "record of what they were made from must be yours alone (chmod go-w, or "
                      "another folder)" % (path, problem))
    try:
        temp, fd = create_temp(folder, "zelvorink-render")
        os.close(fd)
        discard(folder, temp)
    except OSError:
        close(folder)
        raise Failure(Status.CANT_CREATE, "cannot write in the folder '%s'" % path)
    try:
        fcntl.flock(folder.fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        (on_wait or said)()
        fcntl.flock(folder.fd, fcntl.LOCK_EX)
    return folder


def _reason(e: OSError) -> str:
    return ": %s" % e.strerror if e.strerror else ""


def reserve(path: str, what: str) -> Tuple[Folder, str, int]:
    """The temporary file beside path that becomes it once complete: made
    now, so that a folder that cannot be written is found before anything
    is rendered."""
    parent = os.path.dirname(path)
    name = os.path.basename(path)
    if os.path.isdir(path):
        raise Failure(Status.CANT_CREATE, "the %s '%s' is a folder; name a file in it, e.g. -o %s"
                      % (what, path, os.path.join(path, "film.gif")))
    if os.path.lexists(path) and not os.path.islink(path) and not os.path.isfile(path):
        raise Failure(Status.CANT_CREATE, "the %s '%s' is not a regular file" % (what, path))
    try:
        folder = open_folder(parent)
    except OSError:
        raise Failure(Status.CANT_CREATE, "no folder for '%s'" % path)
    try:
        temp, fd = create_temp(folder, name)
    except OSError as e:
        close(folder)
        if e.errno in FULL:
            raise full_disk(parent, name, Status.CANT_CREATE)
        raise Failure(Status.CANT_CREATE, "cannot write in the folder of '%s'" % path)
    return folder, temp, fd

