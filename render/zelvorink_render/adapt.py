"""The render copies: for each part, zelvorink-adapt's copies of its frame
files in a folder of the part's own, with the include and data files they
need (looked for in the description's own folder first, then in each -L
folder); or the frame files as they are (--no-adapt, or no adapter)."""

from __future__ import annotations

import json
import os
import shutil
import stat
from collections import OrderedDict
from typing import Dict, List, NamedTuple, Optional, Set, Tuple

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


# A file the frames name, found nowhere; the first place searched for a file
# a frame names, ".", is the frames' scratch folder.
NOT_FOUND = 'name the folder that holds such a file with -L DIR ("." is the scratch folder of the frame files)'
# The most messages shown of a failed run.
SHOWN = 8


class Message(NamedTuple):
    """A message of zelvorink-adapt, from a record of its --report."""
    lines: List[str]  # as it printed them: with its source line, caret and notes
    gist: str  # what it says, but for the frame file it names (the frames are copies of one template)
    missing: bool  # of a file a scene names that is found nowhere


def read_report(path: str, frames: List[str]) -> Optional[List[Message]]:
    """The messages of zelvorink-adapt's --report file (one JSON record a
    line), about the frame files `frames` and others; None where there is
    none that it wrote whole (it crashed, say)."""
    messages: List[Message] = []
    try:
        with open(path, "rb") as f:
            data = f.read()
        if data and not data.endswith(b"\n"):
            return None
        for line in data.decode("utf-8").split("\n")[:-1]:
            record = json.loads(line)
            if not isinstance(record, dict) or not isinstance(record.get("text"), list) \
                    or not all(isinstance(text, str) for text in record["text"]):
                return None
            gist = dict(record)
            if record.get("file") in frames:
                del gist["file"]
                gist["text"] = record["text"][1:]  # without its first line, which names the file
            messages.append(Message(record["text"], json.dumps(gist, sort_keys=True),
                                    isinstance(record.get("missing"), dict)))
    except (OSError, ValueError):
        return None
    return messages


def adapter_messages(messages: List[Message]) -> Tuple[List[str], int, bool]:
    """The lines of zelvorink-adapt's messages, a frame's left out where an
    earlier frame's says the same, and of the rest the last SHOWN; how many
    were left out; whether a file the frames name was found nowhere."""
    shown: List[Message] = []
    seen: Set[str] = set()
    for message in messages:
        if message.gist not in seen:
            seen.add(message.gist)
            shown.append(message)
    lines = [line for message in shown[-SHOWN:] for line in message.lines]
    return lines, len(messages) - len(shown), any(message.missing for message in shown)


def _said(report: str, frames: List[str], err: bytes) -> Tuple[List[str], bool]:
    """What zelvorink-adapt said, to be shown: its messages from its report,
    each once for all frames, or without a report its standard error as it
    is; whether a file the frames name was found nowhere."""
    messages = read_report(report, frames)
    if messages is None:
        return err.decode("utf-8", "replace").splitlines() if err.strip() else [], False
    lines, repeated, not_found = adapter_messages(messages)
    lines += ["(%d more like these from the other frames, left out)" % repeated] if repeated else []
    return lines, not_found


def _merge_summary(total: "OrderedDict[str, int]", text: str) -> None:
    for line in text.splitlines():
        count, _, what = line.partition(" ")
        if count.isdigit() and what:
            total[what] = total.get(what, 0) + int(count)
        elif line.strip():
            total[line] = total.get(line, 0)


def make_copies(adapter: Optional[str], library: List[str], descriptions: List[str], frames: List[Frame],
                scratch: str, root: str) -> Tuple[Dict[int, List[str]], List[str]]:
    """Writes root/pN/ANMk.DAT for every frame of the film; the support
    files of each part (relative to its folder), and the adapter's summary,
    summed over the parts (the lines to say, or none)."""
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
        report = os.path.join(scratch, "report%d" % part)
        argv = [adapter, "--inputs", _read_list(scratch, part), "--report", report]
        for folder in [os.path.dirname(descriptions[part - 1])] + library:
            argv += ["-L", folder]
        ran = processes.run(argv + [outdir] + names, cwd=source)
        if ran.status != 0 and disk.full(outdir):
            raise folders.full_disk(outdir, "the render copies", Status.SCRATCH)
        if ran.status != 0:
            where = "" if len(descriptions) == 1 else " on %s" % part_name(descriptions, part)
            lines, not_found = _said(report, names, ran.err)
            raise Failure(Status.ADAPT, "zelvorink-adapt failed (status %d)%s:" % (ran.status, where), *lines,
                          after=[NOT_FOUND] if not_found else [])
        for name in names:
            path = os.path.join(outdir, name)
            if not os.path.isfile(path) or os.path.getsize(path) == 0:
                raise Failure(Status.ADAPT, "zelvorink-adapt wrote no %s" % name)
        lines, _ = _said(report, names, ran.err)  # its warnings, each once for all frames
        if lines:
            say("zelvorink-adapt warns%s:" % ("" if len(descriptions) == 1 else " on %s" % part_name(descriptions, part)),
                *lines)
        support[part] = _support_files(outdir, names)
        _merge_summary(summary, ran.out.decode("utf-8", "replace"))
    if not summary:
        return support, []
    lines = ["    %d %s" % (count, what) if count else "    " + what for what, count in summary.items()]
    return support, ["adapted for POV-Ray 3.7 (--no-adapt renders the frames as written):", *lines]


def _read_list(scratch: str, part: int) -> str:
    return os.path.join(scratch, "read%d" % part)


def files_read(scratch: str, parts: int) -> List[Tuple[str, str]]:
    """What zelvorink-adapt read or named for the parts (its --inputs
    lists): (kind, absolute path) each; none for a part not adapted."""
    found = []
    for part in range(1, parts + 1):
        try:
            with open(_read_list(scratch, part), "rb") as f:
                data = f.read()
        except OSError:
            continue
        for entry in data.split(b"\0")[:-1]:
            kind, _, path = entry.partition(b" ")
            found.append((kind.decode("ascii", "replace"),
                          os.path.join(scratch, "part%d" % part, os.fsdecode(path))))
    return found


def _link_or_copy(source: str, target: str) -> None:
    try:
        os.link(source, target)
    except OSError:
        shutil.copyfile(source, target)
