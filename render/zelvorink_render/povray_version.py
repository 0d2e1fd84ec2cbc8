"""POV-Ray's version, checked before any frame is rendered, here as on the
farm: the render options (+MV1.0, +WT1, +O-) are those of POV-Ray 3.7 and
3.8; another version would refuse them frame after frame."""

from __future__ import annotations

import re
from typing import Optional

from . import processes
from .errors import Failure, Status

VERSION = re.compile(r"POV-Ray (?:v|version )?([0-9]+)\.([0-9]+)")
FIRST, BEYOND = (3, 7), (4, 0)


def problem(text: str) -> Optional[str]:
    """Why the version text (povray --version) is not of a POV-Ray that
    takes the render options, or None."""
    m = VERSION.search(text)
    if not m:
        line = next((l.strip() for l in text.splitlines() if l.strip() and "configuration file" not in l), "")
        return "does not say it is POV-Ray (--version: %s)" % (line[:80] or "nothing")
    version = (int(m.group(1)), int(m.group(2)))
    if not FIRST <= version < BEYOND:
        return "is POV-Ray %d.%d, whose options differ" % version
    return None


def check(povray: str) -> None:
    """Failure (status 69) when this machine's povray is not POV-Ray 3.7 or 3.8."""
    ran = processes.run([povray, "--version"], timeout=60)
    why = problem((ran.out + b"\n" + ran.err).decode("utf-8", "replace"))
    if why:
        raise Failure(Status.MISSING, "povray (%s) %s; zelvorink-render renders with POV-Ray 3.7 or 3.8 "
                      "(+MV1.0, +WT1)." % (povray, why), "On Debian or Ubuntu install it with:",
                      "    sudo apt-get install povray", "or name it with POVRAY")
