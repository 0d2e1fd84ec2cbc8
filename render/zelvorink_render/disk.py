"""Whether a program that failed in the scratch folder met a full disk: a
probe of PROBE bytes written there and removed."""

from __future__ import annotations

import errno
import os
import secrets

PROBE = 64 << 10


def full(folder: str) -> bool:
    """Whether PROBE bytes find no room in the folder's disk."""
    path = os.path.join(folder, ".probe.%s" % secrets.token_hex(6))
    try:
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o600)
    except OSError as e:
        return e.errno in (errno.ENOSPC, errno.EDQUOT)
    try:
        view = memoryview(bytes(PROBE))
        while view:
            view = view[os.write(fd, view):]
        os.fsync(fd)
        return False
    except OSError as e:
        return e.errno in (errno.ENOSPC, errno.EDQUOT)
    finally:
        os.close(fd)
        try:
            os.unlink(path)
        except OSError:
            pass
