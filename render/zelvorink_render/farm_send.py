"""The render copies sent to the farm's machines at the start: one ssh per
machine, all at once, each opening the connection that GNU parallel's
sessions then share (ControlMaster) and unpacking the work folder from an
archive on its input, so that the run does not wait for the connections
and then for rsync (--basefile) one after the other. A machine that could
not be reached this way, or a login that is an ssh command of its own, gets
the files from GNU parallel as before."""

from __future__ import annotations

import os
import re
import shlex
import stat
import subprocess
import tarfile
from typing import List

from . import processes

# One line without "!", so that any login shell passes it on to sh as it is.
UNPACK_SCRIPT = 'umask 077 && tar -xf - && [ -d "$1" ]'
TIMEOUT = 60  # seconds for a machine to take the files


def _pack(archive: str, base: str, work: str) -> None:
    """The archive of base/work: its folders and files, nothing else (the
    entries made here, without looking up owners' names for each file)."""
    with tarfile.open(archive, "w", format=tarfile.GNU_FORMAT) as tar:
        for folder, subfolders, names in os.walk(os.path.join(base, work)):
            subfolders.sort()
            rel = os.path.relpath(folder, base)
            info = tarfile.TarInfo(rel)
            info.type, info.mode = tarfile.DIRTYPE, 0o700
            tar.addfile(info)
            for name in sorted(names):
                path = os.path.join(folder, name)
                st = os.lstat(path)
                if not stat.S_ISREG(st.st_mode):
                    continue
                info = tarfile.TarInfo(os.path.join(rel, name))
                info.size, info.mode, info.mtime = st.st_size, stat.S_IMODE(st.st_mode) & 0o700, int(st.st_mtime)
                with open(path, "rb") as f:
                    tar.addfile(info, f)


def send(ssh: List[str], sockets: str, logins: List[str], base: str, work: str) -> bool:
    """Sends base/work to every login (not ':'); whether each has it now."""
    remote = [login for login in logins if login != ":"]
    if not remote:
        return True
    if any(re.search(r"\s", login) for login in remote):
        return False
    archive = os.path.join(base, "send.tar")
    _pack(archive, base, work)
    command = "sh -c %s zelvorink-render-send %s" % (shlex.quote(UNPACK_SCRIPT), shlex.quote(work))
    procs = []
    try:
        for login in remote:
            with open(archive, "rb") as f:
                procs.append(processes.spawn(ssh + ["-o", "ControlMaster=auto", "-o", "ControlPersist=60", "-o",
                                                    "ControlPath=" + os.path.join(sockets, "%C"), login, command],
                                             stdin=f, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        every = True
        for proc in procs:
            try:
                every = proc.wait(timeout=TIMEOUT) == 0 and every
            except subprocess.TimeoutExpired:
                processes.stop_group(proc)
                every = False
            processes.finished(proc)
        return every
    finally:
        os.unlink(archive)
