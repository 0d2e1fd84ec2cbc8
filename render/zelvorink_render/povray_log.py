"""POV-Ray's messages: its warnings folded into one list (each distinct one
once, with the number of frames that gave it), the notes POV-Ray 3.7 gives
every scene of the 1.0 language left out, and the end of a failed frame's
messages."""

from __future__ import annotations

import re
from collections import Counter
from typing import Iterable, List, Tuple

# Lines of the messages that say nothing about the frame.
NOISE = ("cannot open the user configuration file", "Segmentation fault", "Killed", "Aborted")

LONGEST = 300  # characters of a line shown

# What POV-Ray 3.7 says of every scene rendered as the 1.0 language: that the
# language is old, that 1.0 knew no gamma, and where 3.7 would put each of
# 1.0's texture words. They say nothing about the scene.
LANGUAGE_1_0 = re.compile(r"(?:line [0-9]+: )?Parse Warning: (?:"
                          r"The scene finished parsing with a language version set to 3\.1 or earlier\b"
                          r"|assumed_gamma not specified, so gamma_correction is turned off for compatibility "
                          r"with this pre POV-Ray 3\.7 scene\b"
                          r"|Found '[a-z_]+' that should be in '[a-z_]+' statement\.)")


def _lines(log: bytes) -> List[str]:
    return log.decode("utf-8", "replace").replace("\r", "").split("\n")


def warnings_of(log: bytes, frame_file: str) -> List[str]:
    """The distinct warnings of one frame, without the frame file's name.
    POV-Ray wraps a warning's text over lines that begin with a blank."""
    found: List[str] = []
    current = ""
    prefix = re.compile(r"^File .?%s.? " % re.escape(frame_file))

    def flush() -> None:
        nonlocal current
        if current and current not in found:
            found.append(current)
        current = ""

    for line in _lines(log):
        if "Warning: " in line:
            flush()
            current = prefix.sub("", line, count=1)
        elif current and line.startswith(" "):
            current += " " + line.lstrip(" ")
        else:
            flush()
    flush()
    return found


def fold(logs: Iterable[Tuple[str, bytes]]) -> List[str]:
    """'N x WARNING' lines, the most frequent first, for (frame file, log)
    pairs."""
    counts: Counter = Counter()
    for frame_file, log in logs:
        counts.update(w for w in warnings_of(log, frame_file) if not LANGUAGE_1_0.match(w))
    ordered = sorted(counts.items(), key=lambda item: (-item[1], item[0]))
    return ["    %d x %s" % (count, text) for text, count in ordered]


def tail(log: bytes, lines: int = 12) -> List[str]:
    """The last lines of the messages after POV-Ray's last "==== [...]"
    heading, without noise and the notes of every 1.0 scene."""
    all_lines = _lines(log)
    headings = [i for i, line in enumerate(all_lines) if line.startswith("==== [")]
    if headings:
        all_lines = all_lines[headings[-1] + 1:]
    kept = [line if len(line) <= LONGEST else line[:LONGEST] + "..." for line in all_lines
            if line and not any(n in line for n in NOISE) and not LANGUAGE_1_0.search(line)]
    return kept[-lines:]


def why(status: int) -> str:
    if status > 128:
        return "killed by signal %d" % (status - 128)
    return "status %d" % status

