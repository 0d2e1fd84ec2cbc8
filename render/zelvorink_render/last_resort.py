"""The last resort: a fault that no part of the run reports ends the run
with one message, never a Python traceback. The system refusing what the
run needs (a file, a process, memory: too many open files, no memory left)
is status 74; anything else is a fault of this command's own (status 75,
as for a crash), said with what it was, so that it can be reported. The
same for a thread of the run: its fault is said in one line."""

from __future__ import annotations

import threading
from typing import Callable, Optional

from .errors import Status, say

def _what(e: Optional[BaseException]) -> str:
    if isinstance(e, OSError) and e.strerror:
        return e.strerror + (": %s" % e.filename if e.filename else "")
    if isinstance(e, MemoryError):
        return "out of memory"
    return "%s: %s" % (type(e).__name__, e) if str(e) else type(e).__name__


def _thread_fault(args: threading.ExceptHookArgs) -> None:
    if args.exc_type is SystemExit:
        return
    say("internal error in a thread of the run (%s); please report it" % _what(args.exc_value))


def run(call: Callable[[], int], after: Callable[[], None]) -> int:
    """call's status, or the status of the fault it ended with; then
    after() (once the fault's frames, and the files they held, are gone)."""
    threading.excepthook = _thread_fault
    try:
        status = call()
    except Exception as e:  # noqa: BLE001 - the last resort
        status = _said(e)
    after()
    return status


def _said(e: Exception) -> int:
    if isinstance(e, (OSError, MemoryError)):
        what = _what(e)
    elif isinstance(e, RuntimeError) and "can't start new thread" in str(e):
        what = "no new thread"
    else:
        say("internal error (%s); please report it" % _what(e))
        return int(Status.INTERNAL)
    say("cannot go on: the system refused what the run needs (%s)" % what)
    return int(Status.REFUSED)
