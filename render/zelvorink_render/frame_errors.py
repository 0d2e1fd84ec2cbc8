"""A frame POV-Ray could not render, told so that the user can act on it:
POV-Ray's "File 'ANMk.DAT' line N: ..." shown at the description's own file
and line, naming the frame, and the render copy that failed kept with its
include and data files in a folder of its own in TMPDIR.

A frame file is the description's template with each mark replaced by a
value, which holds no line break: line k of a frame file is line E + k of
its description, E the line of END_ANIMATION (the last line zelvorink's
line trace names). A render copy of zelvorink-adapt may differ from the
frame file in some lines; its lines are matched to the frame's by the
lines they share."""

from __future__ import annotations

import difflib
import os
import re
import shutil
import tempfile
from typing import Dict, List, Optional

from . import folders

TRACE = re.compile(rb"^Zeile ([0-9]+)\r?$", re.M)
PLACE = re.compile(r"^File '(ANM[0-9]+\.DAT)' line ([0-9]+): ?(.*)$")


def template_start(console: bytes) -> int:
    """The line of END_ANIMATION in the description, from zelvorink's
    console (0 where it names none)."""
    lines = TRACE.findall(console)
    return int(lines[-1]) if lines else 0


def copy_line_to_frame(frame: bytes, copy: bytes, line: int) -> int:
    """The frame file's line that line (from 1) of the render copy comes
    from."""
    if frame == copy:
        return line
    a, b = frame.split(b"\n"), copy.split(b"\n")
    for tag, i1, i2, j1, j2 in difflib.SequenceMatcher(None, a, b, autojunk=False).get_opcodes():
        if j1 <= line - 1 < j2 or (j1 == j2 == line - 1):
            if tag == "equal":
                return i1 + (line - 1 - j1) + 1
            return min(i1 + (line - 1 - j1), max(i1, i2 - 1)) + 1
    return line


def place_lines(log: bytes, frame_file: str, where: str, template_line: int, frame_text: bytes,
                copy_text: bytes, frame_number: int) -> List[str]:
    """POV-Ray's messages as lines, each "File 'ANMk.DAT' line N: TEXT" of
    this frame (with the lines that go on with it, which begin with a blank)
    made "DESCRIPTION:LINE: TEXT (frame F: line N of ANMk.DAT)"."""
    out: List[str] = []
    current: List[str] = []
    suffix = ""
    for line in log.decode("utf-8", "replace").replace("\r", "").split("\n"):
        m = PLACE.match(line)
        if current and line.startswith(" ") and not m:
            current.append(line.strip())
            continue
        if current:
            out.append(" ".join(current) + suffix)
            current = []
        if m and m.group(1) == frame_file and template_line > 0:
            n = int(m.group(2))
            described = template_line + copy_line_to_frame(frame_text, copy_text, n)
            current = ["%s:%d: %s" % (where, described, m.group(3))]
            suffix = " (frame %d: line %d of %s)" % (frame_number, n, frame_file)
        else:
            out.append(line)
    if current:
        out.append(" ".join(current) + suffix)
    return out


def keep(part_folder: str, frame_file: str, support: List[str]) -> Optional[str]:
    """A copy of the render copy that failed, with its include and data
    files, in a new folder in TMPDIR; the folder, or None where it cannot be
    made."""
    top = folders.absolute(os.environ.get("TMPDIR") or "/tmp")
    try:
        kept = tempfile.mkdtemp(prefix="zelvorink-render-frame.", dir=top)
    except OSError:
        return None
    try:
        for name in [frame_file] + list(support):
            target = os.path.join(kept, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(part_folder, name), target)
    except OSError:
        shutil.rmtree(kept, ignore_errors=True)
        return None
    return kept


def read(path: str) -> bytes:
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def explain(log: bytes, frame_file: str, frame_number: int, where: str, template_line: int, frames_folder: str,
            part_folder: str, support: List[str], keep_it: bool) -> Dict[str, object]:
    """The failed frame's messages with their places in the description,
    and, where keep_it (POV-Ray itself gave up on it), the render copy kept
    (None where it could not be kept)."""
    copy_text = read(os.path.join(part_folder, frame_file))
    frame_text = read(os.path.join(frames_folder, frame_file))
    lines = place_lines(log, frame_file, where, template_line, frame_text, copy_text, frame_number)
    kept = keep(part_folder, frame_file, support) if keep_it else None
    return {"lines": lines, "kept": os.path.join(kept, frame_file) if kept else None,
            "beside": " (its include and data files beside it)" if support else ""}
