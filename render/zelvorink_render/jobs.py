"""Rendering jobs on this machine: POV-Ray on each render copy, many at once
(one render thread each), the picture read from POV-Ray's standard output
and its messages from its standard error (within bounds), so that the
pictures are written by this program, which knows when a disk is full."""

from __future__ import annotations

import os
import queue
import struct
import threading
import zlib
from dataclasses import dataclass
from typing import List, Optional

from . import bounded
from .errors import Stopped
from .frames import FolderOf, Frame

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


@dataclass
class Result:
    frame: Frame
    picture: Optional[bytes]  # None when there is none
    log: bytes  # POV-Ray's messages
    status: int  # POV-Ray's exit status, a signal as 128 + its number
    host: Optional[str] = None  # the farm's machine that rendered it, if known
    problem: Optional[str] = None  # what is wrong with the picture
    farm: bool = False  # rendered (or meant to be) on the farm


def povray_options(width: int, height: int, preview: bool) -> List[str]:
    """The render options, the same on every machine: language 1.0, no
    display, PNG, one render thread. The preview renders at quality 4 (no
    patterns, no reflections) without anti-aliasing."""
    quality = ["+Q4", "-A"] if preview else ["+A0.3"]
    return ["+MV1.0", "-D", "+FN", "+W%d" % width, "+H%d" % height, "+WT1"] + quality


def picture_problem(data: Optional[bytes], width: int, height: int) -> Optional[str]:
    """What is wrong with a rendered picture, or None for a whole PNG of the
    size asked for (its chunks walked and their checksums checked)."""
    if not data:
        return "no picture"
    if not data.startswith(PNG_SIGNATURE):
        return "not a PNG picture (%d bytes)" % len(data)
    pos = len(PNG_SIGNATURE)
    seen_header = False
    while True:
        if pos + 12 > len(data):
            return "a PNG picture cut short after %d bytes" % len(data)
        length, kind = struct.unpack_from(">I4s", data, pos)
        end = pos + 12 + length
        if end > len(data):
            return "a PNG picture cut short after %d bytes" % len(data)
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack_from(">I", data, end - 4)[0]:
            return "a damaged PNG picture (chunk %s at byte %d)" % (kind.decode("latin-1"), pos)
        if not seen_header:
            if kind != b"IHDR" or length < 8:
                return "a PNG picture without its header"
            w, h = struct.unpack_from(">II", body)
            if (w, h) != (width, height):
                return "a %dx%d picture, not %dx%d" % (w, h, width, height)
            seen_header = True
        if kind == b"IEND":
            return None
        pos = end


def render_local(todo: List[Frame], root: str, folder_of: FolderOf, povray: str,
                 options: List[str], jobs: int, results: "queue.Queue") -> List[threading.Thread]:
    """Starts the jobs threads that render the frames to do, each putting a
    Result into results; a None per thread marks its end."""
    work: "queue.Queue" = queue.Queue()
    limit = bounded.picture_limit(options)
    for frame in todo:
        work.put(frame)

    def worker() -> None:
        try:
            while True:
                try:
                    frame = work.get_nowait()
                except queue.Empty:
                    return
                argv = [povray] + options + ["+IANM%d.DAT" % frame.in_part, "+O-"]
                ran = bounded.run(argv, limit, cwd=os.path.join(root, folder_of(frame)))
                result = Result(frame, ran.out, ran.err, ran.status)
                if ran.out is None:
                    result.problem = "more than a picture on its output (%d bytes)" % ran.out_size
                results.put(result)
        except Stopped:
            return
        except OSError as e:
            results.put(e)
        finally:
            results.put(None)

    threads = [threading.Thread(target=worker, daemon=True) for _ in range(max(1, min(jobs, len(todo))))]
    for t in threads:
        t.start()
    return threads
