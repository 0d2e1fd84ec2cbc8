"""The record of the pictures kept in a -k folder: for each picture, the key
of what it was rendered from (the render copy, its include and data files,
the render options) and the checksum of the picture itself. The record is a
small JSON file, read as data and checked field by field; a picture is
reused only when both its key and its own checksum match."""

from __future__ import annotations

import hashlib
import json
import os
import re
from typing import Dict, List, Optional, Tuple

from . import folders
from .errors import Status, say

RECORD = ".zelvorink-render.json"
FORMAT = "zelvorink-render pictures 1"
LIMIT = 16 << 20  # a record larger than this is not one of ours
PICTURE_LIMIT = 1 << 31
HEX = re.compile(r"[0-9a-f]{64}")
NAME = re.compile(r"ANM(0|[1-9][0-9]{0,8})\.png")


def sha256(data: bytes) -> str:
    return hashlib.sha256(data).hexdigest()


def key(options: List[str], copy: bytes, support: List[Tuple[str, bytes]]) -> str:
    """What a picture is rendered from, as one checksum."""
    h = hashlib.sha256()
    h.update(b"zelvorink-render 2\n")
    h.update(("\0".join(options) + "\n").encode())
    h.update(b"%d\n" % len(copy))
    h.update(copy)
    for name, data in sorted(support):
        h.update(b"%d %s %s\n" % (len(name.encode()), name.encode(), sha256(data).encode()))
    return h.hexdigest()


def load(folder: folders.Folder) -> Dict[str, Tuple[str, str]]:
    """The record's entries, picture name -> (key, picture checksum); an
    empty record for a missing or broken file."""
    try:
        data = folders.read_regular(folder, RECORD, LIMIT)
    except folders.TooLarge as e:
        say("the record %s is ignored, too large (%d bytes; a record is at most %d)"
            % (os.path.join(folder.path, RECORD), e.size, LIMIT))
        return {}
    if data is None:
        return {}
    try:
        record = json.loads(data.decode("utf-8"))
    except (UnicodeDecodeError, ValueError, RecursionError):
        # (RecursionError: arrays or objects nested deeper than the parser goes)
        return {}
    if not isinstance(record, dict) or record.get("format") != FORMAT:
        return {}
    pictures = record.get("pictures")
    if not isinstance(pictures, dict):
        return {}
    entries = {}
    for name, entry in pictures.items():
        if not (isinstance(name, str) and NAME.fullmatch(name) and isinstance(entry, dict)):
            continue
        k, p = entry.get("key"), entry.get("picture")
        if isinstance(k, str) and isinstance(p, str) and HEX.fullmatch(k) and HEX.fullmatch(p):
            entries[name] = (k, p)
    return entries


def kept_picture(folder: folders.Folder, entries: Dict[str, Tuple[str, str]], name: str,
                 wanted_key: str) -> Optional[bytes]:
    """The kept picture name when the record says it was made from
    wanted_key and its bytes are those the record names."""
    entry = entries.get(name)
    if entry is None or entry[0] != wanted_key:
        return None
    try:
        data = folders.read_regular(folder, name, PICTURE_LIMIT)
    except folders.TooLarge:
        return None
    if data is None or sha256(data) != entry[1]:
        return None
    return data


def save(folder: folders.Folder, entries: Dict[str, Tuple[str, str]]) -> None:
    def number(name: str) -> int:
        return int(name[3:-4])

    record = {"format": FORMAT, "pictures": {name: {"key": k, "picture": p}
                                             for name, (k, p) in sorted(entries.items(), key=lambda e: number(e[0]))}}
    folders.write_file(folder, RECORD, (json.dumps(record, indent=1) + "\n").encode(), Status.CANT_CREATE)
