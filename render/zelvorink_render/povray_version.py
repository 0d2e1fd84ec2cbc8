"""POV-Ray's version, checked before any frame is rendered, here as on the
farm: the render options (+MV1.0, +WT1, +O-) are those of POV-Ray 3.7 and
3.8; another version would refuse them frame after frame."""

from __future__ import annotations

import re
import threading
from typing import Callable, Dict, Optional

from . import processes
from .errors import Failure, Status, Stopped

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


def start(povray: str) -> Callable[[], None]:
    """Asks this machine's povray for its version in the background (it
    takes POV-Ray a fifth of a second, about a third of a small frame); the
    check to call before the first frame is used (it waits for the answer
    the first time): Failure (status 69) when it is not POV-Ray 3.7 or
    3.8."""
    asked: Dict[str, processes.Ran] = {}

    def ask() -> None:
        try:
            asked["ran"] = processes.run([povray, "--version"], timeout=60)
        except (OSError, Stopped) as e:
            asked["ran"] = processes.Ran(126, b"", str(e).encode())

    thread = threading.Thread(target=ask, daemon=True)
    thread.start()

    def check() -> None:
        if "checked" not in asked:
            thread.join()
            asked["checked"] = asked["ran"]
            _check(povray, asked["ran"])

    return check


def _check(povray: str, ran: processes.Ran) -> None:
    why = problem((ran.out + b"\n" + ran.err).decode("utf-8", "replace"))
    if why:
        raise Failure(Status.MISSING, "povray (%s) %s; zelvorink-render renders with POV-Ray 3.7 or 3.8 "
                      "(+MV1.0, +WT1)." % (povray, why), "On Debian or Ubuntu install it with:",
                      "    sudo apt-get install povray", "or name it with POVRAY")
