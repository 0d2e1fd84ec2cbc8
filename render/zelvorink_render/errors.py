"""The command's exit statuses and the failure that ends a run with one."""

from __future__ import annotations

import enum
from typing import Optional, Sequence, TextIO

PROG = "zelvorink-render"


class Status(enum.IntEnum):
    DONE = 0
    # 1 to 15: zelvorink's own error code, passed on
    USAGE = 64  # bad command line
    NO_FRAMES = 65  # the descriptions make no frames
    MISSING = 69  # a program is missing, or the farm's renderers differ
    RENDER = 70  # a frame could not be rendered
    ASSEMBLE = 71  # the GIF, MP4 or sheet could not be made, or is not right
    ADAPT = 72  # zelvorink-adapt failed
    CANT_CREATE = 73  # the result, the sheet or -k DIR cannot be written
    SCRATCH = 74  # the scratch folder cannot be made or written
    OUTPUT = 74  # standard output cannot be written (the result is in place all the same)
    ZELVORINK_CRASHED = 75  # zelvorink ended without one of its error codes
    INTERNAL = 75  # a fault of this command's own (said, never a traceback)
    REFUSED = 74  # the system refused what the run needs (files, threads, memory)
    SLURM_REFUSED = 80  # Slurm refused a job (sbatch's words: a partition, an account, a limit)
    SLURM_UNSEEN = 81  # the Slurm nodes do not see the work folder
    SLURM_FAILED = 82  # Slurm ended a task before it rendered its frames, twice


SIGNAL_STATUS = {"SIGHUP": 129, "SIGINT": 130, "SIGTERM": 143}


class Failure(Exception):
    """Ends the run with a status: the message, its further lines (shown as
    they are) and further messages."""

    def __init__(self, status: int, message: str, *more: str, after: Sequence[str] = ()):
        super().__init__(message)
        self.status = int(status)
        self.lines = [message, *more]
        self.after = list(after)  # further messages, each with the name


class UsageError(Failure):
    def __init__(self, message: str):
        super().__init__(Status.USAGE, message, "Try '%s --help' for help." % PROG)


class Stopped(BaseException):
    """A signal stopped the run (raised by the signal handler)."""

    def __init__(self, status: int):
        super().__init__(status)
        self.status = status


def say(*lines: str, stream: Optional[TextIO] = None) -> None:
    """Writes 'zelvorink-render: LINE' (the first) and the further lines as
    they are, to standard error."""
    import sys

    out = stream or sys.stderr
    first = True
    for line in lines:
        out.write(("%s: %s\n" % (PROG, line)) if first else line + "\n")
        first = False
    out.flush()

