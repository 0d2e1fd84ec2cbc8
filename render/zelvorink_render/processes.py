"""Every program the run starts, each in a process group of its own, so that
a stopped run stops all of them; and the watcher, which does that and removes
the run's temporary files when this process is gone without cleaning up
(killed outright).

The watcher is a child forked before any thread starts. It reads what to
clean up from a pipe; when the pipe reaches its end without "done" (this
process died), it stops the groups still named, runs the farm's clean-up and
removes the files and folders still named.
"""

from __future__ import annotations

import json
import os
import shutil
import signal
import subprocess
import threading
import time
from dataclasses import dataclass
from types import FrameType
from typing import IO, Any, Dict, List, NoReturn, Optional, Union

from .errors import SIGNAL_STATUS, Stopped

# What a child's stdin, stdout or stderr is given: a file, a descriptor, PIPE,
# DEVNULL or None (the command's own).
Redirect = Union[None, int, IO[Any]]

_lock = threading.Lock()
_groups: Dict[int, subprocess.Popen] = {}
_stopping = False
_watcher: Optional[int] = None  # the pipe to the watcher
_watcher_pid: Optional[int] = None  # the watcher itself


@dataclass
class Ran:
    status: int  # the exit status; a signal as 128 + its number
    out: bytes
    err: bytes


def status_of(returncode: int) -> int:
    return 128 - returncode if returncode < 0 else returncode


def tell(kind: str, value: object) -> None:
    """Tells the watcher to clean up something more (or less)."""
    if _watcher is None:
        return
    try:
        os.write(_watcher, (json.dumps([kind, value]) + "\n").encode())
    except OSError:
        pass


def spawn(argv: List[str], cleanup: bool = False, **kwargs: Any) -> subprocess.Popen:
    """Starts a program in a process group of its own; Stopped once the run
    is being stopped, unless it is part of the clean-up."""
    with _lock:
        if _stopping and not cleanup:
            raise Stopped(0)
        proc = subprocess.Popen(argv, start_new_session=True, **kwargs)
        _groups[proc.pid] = proc
        tell("group", proc.pid)
        return proc


def finished(proc: subprocess.Popen) -> None:
    """The program has ended and been waited for: its group is not ours now."""
    with _lock:
        if _groups.pop(proc.pid, None) is not None:
            tell("ungroup", proc.pid)


def run(argv: List[str], stdin: Redirect = subprocess.DEVNULL, stdout: Redirect = subprocess.PIPE,
        stderr: Redirect = subprocess.PIPE, input: Optional[bytes] = None, timeout: Optional[float] = None,
        cleanup: bool = False, **kwargs: Any) -> Ran:
    """Runs a program to its end, its output kept; one that takes longer
    than timeout seconds is stopped."""
    proc = spawn(argv, cleanup, stdin=subprocess.PIPE if input is not None else stdin, stdout=stdout,
                 stderr=stderr, **kwargs)
    try:
        try:
            out, err = proc.communicate(input, timeout=timeout)
        except subprocess.TimeoutExpired:
            stop_group(proc)
            out, err = proc.communicate()
    finally:
        if proc.poll() is not None:
            finished(proc)
    return Ran(status_of(proc.returncode), out or b"", err or b"")


def _kill_groups(pids: List[int], grace: float) -> None:
    for sig in (signal.SIGTERM, signal.SIGKILL):
        alive = []
        for pid in pids:
            try:
                os.killpg(pid, sig)
                alive.append(pid)
            except OSError:
                pass
        if not alive or sig == signal.SIGKILL:
            return
        end = time.monotonic() + grace
        while time.monotonic() < end and any(_group_alive(pid) for pid in alive):
            time.sleep(0.02)
        pids = alive


def _group_alive(pid: int) -> bool:
    try:
        os.killpg(pid, 0)
        return True
    except OSError:
        return False


def stop_all(grace: float = 0.3) -> None:
    """Stops every program the run started (TERM, then KILL to what is
    left); no new one starts after this."""
    global _stopping
    with _lock:
        _stopping = True
        procs = list(_groups.values())
    _kill_groups([p.pid for p in procs], grace)
    for proc in procs:
        try:
            proc.wait(timeout=2)
        except subprocess.TimeoutExpired:
            pass
        finished(proc)


def stop_group(proc: subprocess.Popen, grace: float = 0.3) -> None:
    """Stops one program's group (TERM, then KILL) and waits for it."""
    _kill_groups([proc.pid], grace)
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        pass
    finished(proc)


def _on_signal(signum: int, frame: Optional[FrameType]) -> NoReturn:
    # During the clean-up further signals are ignored.
    for sig in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
        signal.signal(sig, signal.SIG_IGN)
    raise Stopped(SIGNAL_STATUS[signal.Signals(signum).name])


def catch_signals() -> None:
    for sig in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
        signal.signal(sig, _on_signal)


def start_watcher() -> None:
    """Forks the watcher; call it before any thread is started."""
    global _watcher, _watcher_pid
    read_end, write_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        try:
            os.close(write_end)
            _watch(read_end)
        finally:
            os._exit(0)
    os.close(read_end)
    _watcher = write_end
    _watcher_pid = pid


def done() -> None:
    """The run has cleaned up after itself: the watcher removes only what
    the run could not (when it ran out of files, say), and is waited for."""
    global _watcher, _watcher_pid
    if _watcher is not None:
        tell("done", None)
        os.close(_watcher)
        _watcher = None
    if _watcher_pid is not None:
        try:
            os.waitpid(_watcher_pid, 0)
        except OSError:
            pass
        _watcher_pid = None


def close_connections(ssh: List[str], sockets: str) -> None:
    """Closes the ssh connections whose control sockets are in the folder
    (and with them every session still running over them)."""
    try:
        names = os.listdir(sockets)
    except OSError:
        return
    for name in names:
        try:
            subprocess.run(ssh + ["-O", "exit", "-o", "ControlPath=" + os.path.join(sockets, name), "zelvorink-render"],
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        except (OSError, subprocess.SubprocessError):
            pass


def _watch(fd: int) -> None:
    os.setsid()
    for sig in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM, signal.SIGPIPE):
        signal.signal(sig, signal.SIG_IGN)
    null = os.open(os.devnull, os.O_RDWR)
    for std in (0, 1, 2):
        os.dup2(null, std)
    groups, farms = set(), []
    paths: List[str] = []
    buffer = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            chunk = b""
        if not chunk:
            break
        buffer += chunk
        *lines, buffer = buffer.split(b"\n")
        for line in lines:
            try:
                kind, value = json.loads(line)
            except ValueError:
                continue
            if kind == "done":  # what is still named could not be removed by the run itself
                _remove(paths)
                return
            if kind == "group":
                groups.add(value)
            elif kind == "ungroup":
                groups.discard(value)
            elif kind == "remove":
                paths.append(value)
            elif kind == "kept":
                paths = [p for p in paths if p != value]
            elif kind == "farm":
                farms.append(value)
            elif kind == "farm done":
                farms = [f for f in farms if f != value]
    # This process is gone: stop what it started, clean up after it.
    _kill_groups(sorted(groups), 0.2)
    for cleanup in farms:
        for argv in cleanup["commands"]:
            try:
                subprocess.run(argv, cwd=cleanup["cwd"], env=cleanup["env"], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
            except (OSError, subprocess.SubprocessError):
                pass
        close_connections(cleanup["ssh"], cleanup["sockets"])
    _remove(paths)


def _remove(paths: List[str]) -> None:
    for path in reversed(paths):
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path, ignore_errors=True)
        else:
            try:
                os.unlink(path)
            except OSError:
                pass
