"""A program run with its output kept within bounds, so that a run's memory
does not grow with what its programs print: its standard output up to a
limit (more is dropped and said), its messages whole up to MESSAGES bytes,
beyond that their first and last KEEP bytes with how much was left out
between them."""

from __future__ import annotations

import os
import re
import selectors
import subprocess
from dataclasses import dataclass
from typing import Any, List, Optional

from . import processes

KEEP = 32 << 10
MESSAGES = 2 * KEEP
CHUNK = 1 << 16


@dataclass
class Ran:
    status: int  # the exit status; a signal as 128 + its number
    out: Optional[bytes]  # None when it printed more than the limit
    err: bytes  # its messages, the middle left out beyond MESSAGES bytes
    out_size: int  # how many bytes it printed on its standard output


class Messages:
    """The first and last KEEP bytes of what a program prints, and the
    number of bytes between them."""

    def __init__(self) -> None:
        self.head = bytearray()
        self.tail = bytearray()
        self.size = 0

    def add(self, data: bytes) -> None:
        self.size += len(data)
        room = MESSAGES - len(self.head)
        if room > 0 and not self.tail:
            self.head += data[:room]
            data = data[room:]
        if data:
            self.tail += data
            if len(self.tail) > 2 * KEEP:
                del self.tail[:len(self.tail) - KEEP]

    def text(self) -> bytes:
        if self.size <= MESSAGES:
            return bytes(self.head + self.tail)
        tail = bytes(self.tail[-KEEP:])
        left_out = self.size - KEEP - len(tail)
        return bytes(self.head[:KEEP]) + b"\n[... %d bytes of its messages left out ...]\n" % left_out + tail


def run(argv: List[str], out_limit: int, **kwargs: Any) -> Ran:
    """Runs a program to its end (stdin from /dev/null), its output kept
    within bounds."""
    proc = processes.spawn(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)
    assert proc.stdout is not None and proc.stderr is not None
    pipes = {proc.stdout.fileno(): "out", proc.stderr.fileno(): "err"}
    out: Optional[bytearray] = bytearray()
    out_size = 0
    messages = Messages()
    try:
        with selectors.DefaultSelector() as sel:
            for fd, what in pipes.items():
                sel.register(fd, selectors.EVENT_READ, what)
            open_pipes = len(pipes)
            while open_pipes:
                for key, _ in sel.select():
                    data = os.read(key.fd, CHUNK)
                    if not data:
                        sel.unregister(key.fd)
                        open_pipes -= 1
                    elif key.data == "err":
                        messages.add(data)
                    else:
                        out_size += len(data)
                        if out is not None:
                            out += data
                            if len(out) > out_limit:
                                out = None
        proc.wait()
    finally:
        proc.stdout.close()
        proc.stderr.close()
        if proc.poll() is None:
            processes.stop_group(proc)
        else:
            processes.finished(proc)
    return Ran(processes.status_of(proc.returncode), bytes(out) if out is not None else None, messages.text(), out_size)


def picture_limit(options: List[str]) -> int:
    """The most bytes a PNG of the size the render options ask for can take:
    16-bit RGBA, a filter byte a row, zlib's worst case and room for its
    chunks."""
    size = {k: int(v) for k, v in re.findall(r"^\+([WH])([0-9]+)$", "\n".join(options), re.M)}
    w, h = size.get("W", 1), size.get("H", 1)
    raw = (8 * w + 1) * h
    return raw + raw // 100 + (1 << 20)


def file_tail(path: str, size: int = KEEP) -> bytes:
    """The last size bytes of a file (b"" when it cannot be read)."""
    try:
        with open(path, "rb") as f:
            f.seek(0, os.SEEK_END)
            f.seek(max(0, f.tell() - size))
            return f.read()
    except OSError:
        return b""
