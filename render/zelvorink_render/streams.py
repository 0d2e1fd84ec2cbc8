"""Standard output and standard error that cannot stop a run: closed when
the command starts (then /dev/null stands in, so that no file the run opens
takes their place), full, or gone on the way. A message that cannot be
written is lost and the run goes on; the film is made all the same. What
could not be written on standard output (the result's name, the help) is
said on standard error at the end, where it can be, with status 74."""

from __future__ import annotations

import errno
import fcntl
import os
import sys
from typing import Optional, TextIO

from .errors import Status, say


class Tolerant:
    """A text stream whose writes never fail: the first fault is kept."""

    def __init__(self, stream: TextIO, fd: int, closed: bool) -> None:
        self._stream = stream
        self.fd = fd
        self.closed_at_start = closed
        self.fault: Optional[str] = None  # set by the first write that fails

    def _failed(self, e: BaseException) -> None:
        if self.fault is None:
            self.fault = getattr(e, "strerror", None) or str(e) or type(e).__name__
        # what is still buffered goes nowhere from now on (and cannot fail at the exit)
        try:
            null = os.open(os.devnull, os.O_WRONLY)
            os.dup2(null, self.fd)
            os.close(null)
        except OSError:
            pass

    def _can(self) -> bool:
        if self.closed_at_start and self.fault is None:
            self.fault = "it is closed"
        return self.fault is None

    def write(self, text: str) -> int:
        if text and self._can():
            try:
                self._stream.write(text)
            except (OSError, ValueError) as e:
                self._failed(e)
        return len(text)

    def write_bytes(self, data: bytes) -> None:
        if data and self._can():
            try:
                self._stream.flush()
                self._stream.buffer.write(data)
                self._stream.buffer.flush()
            except (OSError, ValueError) as e:
                self._failed(e)

    def flush(self) -> None:
        if self.fault is None:
            try:
                self._stream.flush()
            except (OSError, ValueError) as e:
                self._failed(e)

    def isatty(self) -> bool:
        try:
            return self.fault is None and not self.closed_at_start and self._stream.isatty()
        except (OSError, ValueError):
            return False

    def fileno(self) -> int:
        return self.fd


def _is_open(fd: int) -> bool:
    try:
        fcntl.fcntl(fd, fcntl.F_GETFD)
        return True
    except OSError as e:
        return e.errno != errno.EBADF


def guard() -> None:
    """Puts /dev/null on standard input, output and error where they are
    closed, and makes sys.stdout and sys.stderr tolerant."""
    closed = {}
    for fd in (0, 1, 2):
        closed[fd] = not _is_open(fd)
        if closed[fd]:
            null = os.open(os.devnull, os.O_RDWR)
            if null != fd:
                os.dup2(null, fd)
                os.close(null)
    if isinstance(sys.stdout, Tolerant):
        return
    for fd, name in ((1, "stdout"), (2, "stderr")):
        stream = getattr(sys, name)
        if stream is None or closed[fd]:
            stream = open(fd, "w", encoding="utf-8", errors="backslashreplace", closefd=False)
        setattr(sys, name, Tolerant(stream, fd, closed[fd]))


def write_out(data: bytes) -> None:
    """Bytes on standard output (a name as the system holds it)."""
    out = sys.stdout
    if isinstance(out, Tolerant):
        out.write_bytes(data)
    else:
        out.buffer.write(data)
        out.flush()


def ended(status: int) -> int:
    """The run's status, once what it wrote on standard output is out:
    where that failed, said on standard error and status 74 (unless the run
    failed already)."""
    out = sys.stdout
    if not isinstance(out, Tolerant):
        return status
    out.flush()
    if out.fault is None:
        return status
    say("cannot write on standard output: %s" % out.fault)
    return status if status != 0 else int(Status.OUTPUT)
