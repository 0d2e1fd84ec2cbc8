"""What a run reads and what it writes, checked against each other before
anything is written: no result, sheet or -k DIR may be a file the run reads
(a description, an include file, a picture or height field a scene names, a
file of POV-Ray's own, the record of -k DIR), nor where -k DIR's pictures
and record go, nor another of them. A file is known by its identity (device
and inode, links resolved) and by where its name puts it (the folder with
its links resolved, and the name): a link, a hard link or another spelling
of a path is the same file."""

from __future__ import annotations

import os
from dataclasses import dataclass
from typing import Iterable, List, Optional, Set, Tuple

from . import resume
from .errors import UsageError

# The adapter's kinds of file (zelvorink-adapt --inputs), as the messages
# name them; its "scene" entries are the frame files, the run's own.
KINDS = {"include": "the include file", "picture": "the picture", "library": "POV-Ray's own file"}


@dataclass
class Read:
    what: str  # "the description", "the include file", ...
    path: str


@dataclass
class Written:
    what: str  # "the result", "the sheet", "-k"
    option: str
    path: str


def _identity(path: str, follow: bool = True) -> Optional[Tuple[int, int]]:
    try:
        st = os.stat(path) if follow else os.lstat(path)
    except (OSError, ValueError):
        return None
    return st.st_dev, st.st_ino


def _identities(path: str) -> Set[Tuple[int, int]]:
    """The file a name stands for, and the link of that name itself."""
    return {i for i in (_identity(path), _identity(path, False)) if i is not None}


def _places(path: str) -> Set[str]:
    """Where the name puts a file: its folder's links resolved, then the
    whole path's."""
    folder, name = os.path.split(os.path.abspath(path))
    return {os.path.join(os.path.realpath(folder), name), os.path.realpath(path)}


def _same(a: str, b: str) -> bool:
    return bool(_identities(a) & _identities(b)) or bool(_places(a) & _places(b))


def _in_keep(path: str, keep: str) -> bool:
    """Whether the name is one that -k DIR's pictures or record take."""
    name = os.path.basename(path)
    if not (resume.NAME.fullmatch(name) or name == resume.RECORD):
        return False
    for place in _places(path):
        folder = os.path.dirname(place)
        if _same(folder, keep):
            return True
    return False


def _refuse_read(out: Written, read: Read) -> UsageError:
    if out.option == "-k":
        return UsageError("-k '%s' is %s %s, which the run reads; keep the pictures in another folder"
                          % (out.path, read.what, read.path))
    return UsageError("%s '%s' is %s %s, which it would replace; name another file with %s"
                      % (out.what, out.path, read.what, read.path, out.option))


def check(written: List[Written], read: Iterable[Read]) -> None:
    """UsageError (status 64) naming both files when an output is a file
    the run reads, lies where -k DIR's pictures go, or is another output."""
    read = list(read)
    keep = next((w.path for w in written if w.option == "-k"), None)
    for out in written:
        for r in read:
            if _same(out.path, r.path):
                raise _refuse_read(out, r)
    for i, out in enumerate(written):
        for other in written[i + 1:]:
            if _same(out.path, other.path):
                raise UsageError("%s '%s' and %s '%s' are the same file; name another with %s"
                                 % (out.what, out.path, other.what, other.path, other.option))
    if keep is None:
        return
    for out in written:
        if out.option != "-k" and _in_keep(out.path, keep):
            raise UsageError("%s '%s' is in -k %s, where the pictures and their record go; name another file "
                             "with %s" % (out.what, out.path, keep, out.option))
    for r in read:
        if r.what != "the record of -k" and _in_keep(r.path, keep):
            raise UsageError("%s %s is in -k %s, under a name the pictures take; keep them in another folder"
                             % (r.what, r.path, keep))


def outputs(out: str, sheet: Optional[str], keep: Optional[str]) -> List[Written]:
    written = [Written("the result", "-o", out)]
    if sheet is not None:
        written.append(Written("the sheet", "--sheet", sheet))
    if keep is not None:
        written.append(Written("-k", "-k", keep))
    return written


def of_run(descriptions: List[str], keep: Optional[str], adapted: Iterable[Tuple[str, str]] = ()) -> List[Read]:
    """The files the run reads: the descriptions, the record of -k DIR, and
    what the adapter read or named (kind, path)."""
    read = [Read("the description", d) for d in descriptions]
    if keep is not None:
        read.append(Read("the record of -k", os.path.join(keep, resume.RECORD)))
    read.extend(Read(KINDS[kind], path) for kind, path in adapted if kind in KINDS)
    return read
