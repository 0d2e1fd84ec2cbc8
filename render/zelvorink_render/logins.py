"""The -S list checked like every other option: each entry a login GNU
parallel takes as a machine and nothing else (its ssh commands, passwords,
host groups, its '..' and '-' are not machines), holding no character a
shell or GNU parallel would read as more than a name."""

from __future__ import annotations

import re

from .errors import UsageError

NAME = r"[A-Za-z0-9_][A-Za-z0-9_.-]*"
# [N/][USER@]HOST, HOST a name or an IPv6 address in brackets with an optional :PORT; or ':'
LOGIN = re.compile(r"(?:[0-9]{1,4}/)?(?::|(?:%s@)?(?:%s|\[[0-9A-Fa-f:.]+\](?::[0-9]{1,5})?))" % (NAME, NAME))


def shown(text: str) -> str:
    """The text in quotes, control characters and quotes as escapes."""
    out = []
    for c in text:
        if c == "'" or c == "\\" or ord(c) < 32 or ord(c) == 127:
            out.append("\\x%02x" % ord(c))
        else:
            out.append(c)
    return "'%s'" % "".join(out)


def check(logins: str) -> None:
    """UsageError naming the first entry of the -S list that is not a login."""
    for entry in logins.split(","):
        entry = entry.strip(" ")
        if entry and not LOGIN.fullmatch(entry):
            raise UsageError("-S: %s is not a login for GNU parallel: give [N/][USER@]HOST (HOST a name of "
                             "letters, digits, '.', '-' and '_', or [IPv6 address]:PORT), or ':' for this machine; "
                             "ssh's own options go in PARALLEL_SSH" % shown(entry))
