"""The programs the run needs, found once, as absolute paths (the run works
in its scratch folder)."""

from __future__ import annotations

import os
import shlex
import shutil
from typing import Optional

from .errors import Failure, Status


def found(name: str) -> Optional[str]:
    """The program's file as an absolute path, or None."""
    if os.sep in name:
        path = os.path.abspath(name)
        return path if os.path.isfile(path) and os.access(path, os.X_OK) else None
    on_path = shutil.which(name)
    return os.path.abspath(on_path) if on_path else None


def missing(name: str, what: str, package: str) -> Failure:
    return Failure(Status.MISSING, "%s (%s) is not installed or not on PATH." % (what, name),
                   "On Debian or Ubuntu install it with:", "    sudo apt-get install %s" % package)


def need(variable: str, default: str, what: str, package: str) -> str:
    """The program the environment variable names, else default; a Failure
    saying how to install it when it is not there."""
    name = os.environ.get(variable) or default
    path = found(name)
    if path is None:
        raise missing(name, what, package)
    return path


def ssh_client() -> None:
    """-S with other machines: a Failure naming the package when the ssh
    command (the first word of PARALLEL_SSH, else ssh) is not there."""
    words = shlex.split(os.environ.get("PARALLEL_SSH") or "ssh")
    name = words[0] if words else "ssh"
    if found(name) is None:
        raise missing(name, "ssh (for -S)", "openssh-client")


def beside(here: str, name: str) -> str:
    """name beside this command when it is there, else name (on PATH)."""
    path = os.path.join(here, name)
    return path if os.path.isfile(path) and os.access(path, os.X_OK) else name


def zelvorink(here: str) -> str:
    path = found(os.environ.get("ZELVORINK") or beside(here, "zelvorink"))
    if path is None:
        raise Failure(Status.MISSING, "cannot find the zelvorink program (looked beside this command and on "
                      "PATH); build it, or set ZELVORINK to its path")
    return path


def adapter(here: str) -> Optional[str]:
    """zelvorink-adapt: the one ZELVORINK_ADAPT names (which must be there),
    else the one beside this command or on PATH, else none."""
    named = os.environ.get("ZELVORINK_ADAPT")
    if named:
        path = found(named)
        if path is None:
            raise Failure(Status.MISSING, "cannot find zelvorink-adapt (%s); use --no-adapt to render the frames "
                          "as written" % named)
        return path
    return found(beside(here, "zelvorink-adapt"))

