"""The frame files: zelvorink run on each description in a folder of its own,
its console kept in memory (so that its report survives a full scratch disk)
and its diagnostics passed on as they come; the frames of all parts numbered
on as one film, a seam frame shown once."""

from __future__ import annotations

import os
import re
from dataclasses import dataclass
from typing import Callable, List

from . import disk, folders, frame_errors, processes
from .errors import Failure, Status

# zelvorink's codes for a frame file or its work file that cannot be written
CANNOT_WRITE = (8, 11)
NUMBER = re.compile(rb"[-+]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][-+]?[0-9]+)?")


@dataclass
class Frame:
    number: int  # in the film
    part: int  # from 1
    in_part: int  # the frame file ANM<in_part>.DAT of its part
    template_line: int = 0  # the line of its description that its line 0 would be (END_ANIMATION's)


# The folder of a frame's files, below the render root.
FolderOf = Callable[[Frame], str]


def show_console(raw: bytes) -> List[str]:
    """zelvorink's console as readable lines: UTF-8 as it is, else code page
    437; bells and the CR of CR LF dropped."""
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        text = raw.decode("cp437")
    text = text.replace("\a", "").replace("\r", "")
    return text.split("\n")[:-1] if text.endswith("\n") else text.split("\n")


def part_name(descriptions: List[str], part: int) -> str:
    if len(descriptions) == 1:
        return descriptions[0]
    return "part %d of %d, %s" % (part, len(descriptions), descriptions[part - 1])


def frame_name(frame: Frame, descriptions: List[str]) -> str:
    if len(descriptions) == 1:
        return "frame %d (ANM%d.DAT)" % (frame.number, frame.in_part)
    return "frame %d (ANM%d.DAT of %s)" % (frame.number, frame.in_part, part_name(descriptions, frame.part))


def same_frame(a: bytes, b: bytes) -> bool:
    """Whether two frame files show the same: the same text between their
    numbers and the same numbers by value (-0.000 is 0.000)."""
    if a == b:
        return True
    pa, pb = NUMBER.split(a), NUMBER.split(b)
    if pa != pb:
        return False
    na, nb = NUMBER.findall(a), NUMBER.findall(b)
    return len(na) == len(nb) and all(float(x) == float(y) for x, y in zip(na, nb))


def make(zelvorink: str, descriptions: List[str], scratch: str) -> List[Frame]:
    """Runs zelvorink on each description in scratch/partN; the film's
    frames. Failure with zelvorink's code after its report."""
    frames: List[Frame] = []
    last = None
    for part, description in enumerate(descriptions, 1):
        folder = os.path.join(scratch, "part%d" % part)
        try:
            os.mkdir(folder)
        except OSError as e:
            raise Failure(Status.SCRATCH, "cannot write in the scratch folder %s: %s" % (scratch, e.strerror))
        ran = processes.run([zelvorink, description], cwd=folder, stderr=None)
        if ran.status in CANNOT_WRITE and disk.full(folder):
            raise folders.full_disk(folder, "the frame files of %s" % part_name(descriptions, part), Status.SCRATCH)
        if ran.status != 0:
            lines = show_console(ran.out)
            if ran.status > 15:
                raise Failure(Status.ZELVORINK_CRASHED, "zelvorink crashed (status %d) on %s; its output ends:"
                              % (ran.status, part_name(descriptions, part)), *lines[-5:])
            report = [line for line in lines if "FEHLER" in line] or lines[-5:]
            raise Failure(ran.status, "zelvorink stopped with status %d on %s:"
                          % (ran.status, part_name(descriptions, part)), *report)
        count = 0
        while os.path.exists(os.path.join(folder, "ANM%d.DAT" % count)):
            count += 1
        first = 0
        if count and last is not None:
            with open(os.path.join(folder, "ANM0.DAT"), "rb") as f:
                if same_frame(f.read(), last):
                    first = 1
        start = frame_errors.template_start(ran.out)
        for k in range(first, count):
            frames.append(Frame(len(frames), part, k, start))
        if count:
            with open(os.path.join(folder, "ANM%d.DAT" % (count - 1)), "rb") as f:
                last = f.read()
    if not frames:
        if len(descriptions) == 1:
            raise Failure(Status.NO_FRAMES, "%s makes no frames (its COUNTS is below 0)" % descriptions[0])
        raise Failure(Status.NO_FRAMES, "the descriptions make no frames (their COUNTS are below 0)")
    return frames
