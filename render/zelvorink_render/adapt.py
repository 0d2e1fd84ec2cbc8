"""The render copies: for each part, zelvorink-adapt's copies of its frame
files in a folder of the part's own, with the include and data files they
need (looked for in the description's own folder first, then in each -L
folder); or the frame files as they are (--no-adapt, or no adapter)."""

from __future__ import annotations

import os
import re
import shutil
import stat
from collections import OrderedDict
from typing import Dict, List, Optional, Tuple

from . import disk, folders, processes
from .errors import Failure, Status, say
from .frames import Frame, part_name


def part_folder(part: int) -> str:
    return "p%d" % part


def _support_files(outdir: str, copies: List[str]) -> List[str]:
    """Every file the adapter left beside the copies, relative to outdir."""
    found = []
    for top, dirs, files in os.walk(outdir):
        for name in sorted(dirs + files):
            path = os.path.join(top, name)
            rel = os.path.relpath(path, outdir)
            mode = os.lstat(path).st_mode
            if stat.S_ISDIR(mode):
                continue
            if not stat.S_ISREG(mode):
                raise Failure(Status.ADAPT, "zelvorink-adapt left %s in %s, which is not a regular file" % (rel, outdir))
            if rel not in copies:
                found.append(rel)
        dirs.sort()
    return sorted(found)


# A message of zelvorink-adapt about one of the frame files (which it is given
# by their names, in the folder they were written to).
FRAME_MESSAGE = re.compile(r"(zelvorink-adapt: )ANM[0-9]+\.DAT(:.*)")
# A file the frames name, found nowhere; the first place searched for a file
# a frame names, ".", is the frames' scratch folder.
NOT_THERE = " is not there; searched: "
NOT_FOUND = 'name the folder that holds such a file with -L DIR ("." is the scratch folder of the frame files)'


def adapter_messages(err: bytes) -> Tuple[List[str], int, bool]:
    """zelvorink-adapt's messages, a frame's left out where an earlier
    frame's says the same (the frames are copies of one template); how
    many were left out; whether a file the frames name was found nowhere."""
    shown: List[str] = []
    seen = set()
    repeated = 0
    for line in err.decode("utf-8", "replace").splitlines():
        m = FRAME_MESSAGE.fullmatch(line)
        key = m.group(1) + "ANM.DAT" + m.group(2) if m else line
        if key in seen:
            repeated += 1
            continue
        seen.add(key)
        shown.append(line)
    not_found = any(NOT_THERE in line for line in shown)
    return shown, repeated, not_found


def _merge_summary(total: "OrderedDict[str, int]", text: str) -> None:
    for line in text.splitlines():
        count, _, what = line.partition(" ")
        if count.isdigit() and what:
            total[what] = total.get(what, 0) + int(count)
        elif line.strip():
            total[line] = total.get(line, 0)


def make_copies(adapter: Optional[str], library: List[str], descriptions: List[str], frames: List[Frame],
                scratch: str, root: str) -> Dict[int, List[str]]:
    """Writes root/pN/ANMk.DAT for every frame of the film; the support
    files of each part (relative to its folder). Prints the adapter's
    summary, summed over the parts."""
    by_part: "OrderedDict[int, List[int]]" = OrderedDict()
    for frame in frames:
        by_part.setdefault(frame.part, []).append(frame.in_part)
    support: Dict[int, List[str]] = {}
    summary: "OrderedDict[str, int]" = OrderedDict()
    for part, numbers in by_part.items():
        source = os.path.join(scratch, "part%d" % part)
        outdir = os.path.join(root, part_folder(part))
        names = ["ANM%d.DAT" % k for k in numbers]
        try:
            os.mkdir(outdir)
            if adapter is None:
                for name in names:
                    _link_or_copy(os.path.join(source, name), os.path.join(outdir, name))
                support[part] = []
                continue
        except OSError as e:
            raise folders.write_failure(e, scratch, "the render copies", Status.SCRATCH)
        argv = [adapter]
        for folder in [os.path.dirname(descriptions[part - 1])] + library:
            argv += ["-L", folder]
        ran = processes.run(argv + [outdir] + names, cwd=source)
        if ran.status != 0 and disk.full(outdir):
            raise folders.full_disk(outdir, "the render copies", Status.SCRATCH)
        if ran.status != 0:
            where = "" if len(descriptions) == 1 else " on %s" % part_name(descriptions, part)
            lines, repeated, not_found = adapter_messages(ran.err)
            lines = lines[-8:] + (["(%d more like these from the other frames, left out)" % repeated] if repeated else [])
            raise Failure(Status.ADAPT, "zelvorink-adapt failed (status %d)%s:" % (ran.status, where), *lines,
                          after=[NOT_FOUND] if not_found else [])
        for name in names:
            path = os.path.join(outdir, name)
            if not os.path.isfile(path) or os.path.getsize(path) == 0:
                raise Failure(Status.ADAPT, "zelvorink-adapt wrote no %s" % name)
        support[part] = _support_files(outdir, names)
        _merge_summary(summary, ran.out.decode("utf-8", "replace"))
    if summary:
        lines = ["    %d %s" % (count, what) if count else "    " + what for what, count in summary.items()]
        say("adapted for POV-Ray 3.7 (--no-adapt renders the frames as written):", *lines)
    return support


def _link_or_copy(source: str, target: str) -> None:
    try:
        os.link(source, target)
    except OSError:
        shutil.copyfile(source, target)
