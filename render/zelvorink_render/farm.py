"""The render farm (-S): GNU parallel runs the jobs on the machines of its
--sshlogin list, over ssh connections that stay open for the whole run
(ControlMaster), so that a job costs one round trip.

The render copies, their include and data files and a small job script are
sent once to each machine, to all at once by the ssh that opens its
connection (farm_send; by GNU parallel's --basefile where that cannot be),
into a work folder of a name no one can predict in the login's home. A job renders a few frames at once there and
writes their pictures, messages and statuses, and the renderer's version, to
its standard output as records "ZR KIND ITEM SIZE" followed by SIZE bytes,
which come back as the job's output file (--files, --results). Every picture
is checked when it comes back; a frame whose picture did not come back whole
is rendered again on a machine that has not failed it. Pictures from POV-Ray
builds that differ are refused unless --mixed-renderers. The work folders are
removed on every end: here once the jobs are done, by the watcher when this
process was killed.
"""

from __future__ import annotations

import math
import os
import queue
import re
import secrets
import shlex
import shutil
import subprocess
import tempfile
import threading
from dataclasses import dataclass
from typing import Any, Dict, List, Optional, Tuple

from . import farm_send, povray_version, processes
from .errors import Failure, Status, Stopped
from .frames import FolderOf, Frame
from .jobs import Result, picture_problem

# The job on a render machine (sent with the frames, run by sh there): the
# renderer's name and options, "--", the frames' items; its records on stdout.
JOB_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "farm_job.sh")

# Stops what is left of the jobs of a work folder and removes it. One line
# without "!", so that any login shell passes it on to sh as it is.
CLEAN_SCRIPT = ('for f in "$1"/.run.*; do [ -f "$f" ] || continue; g=$(tr -d " " < "$f"); '
                '[ "$g" -gt 1 ] 2>/dev/null && kill -s KILL -- "-$g" 2>/dev/null; done; rm -rf -- "$1"')

HEADER = re.compile(rb"ZR (renderer|status|log|picture) (-|p[0-9]+/[0-9]+) ([0-9]{1,10})\n")
# A control socket's path must fit in a socket address (104 bytes on macOS).
SOCKET_ROOM = 100


@dataclass
class Entry:
    slots: Optional[int]  # frames at a time, when the login says ("8/host")
    login: str  # the rest: how GNU parallel names the machine


@dataclass
class Farm:
    parallel: str
    povray: str
    options: List[str]
    entries: List[Entry]
    jobs: int  # frames at a time on a machine whose login says none
    mixed: bool
    base: str  # the folder GNU parallel runs in; it holds the work folder
    work: str  # the work folder's name (here under base, there in the home)
    env: Dict[str, str]
    ssh: List[str]  # the ssh command, for closing the connections
    sockets: str  # the folder of the connections' control sockets
    width: int
    height: int
    proc: Optional[subprocess.Popen] = None
    renderer: Optional[Tuple[str, bytes]] = None  # the first host and its version
    cleaned: bool = False
    cleaner: Optional[threading.Thread] = None
    sent: bool = False  # every machine has the work folder (farm_send)


def parse_logins(logins: str) -> List[Entry]:
    entries = []
    for part in logins.split(","):
        part = part.strip()
        if not part:
            continue
        m = re.fullmatch(r"([0-9]+)/(.+)", part)
        if m:
            entries.append(Entry(max(1, int(m.group(1))), m.group(2)))
        else:
            entries.append(Entry(None, part))
    return entries


def needs_rsync(entries: List[Entry]) -> bool:
    return any(e.login != ":" for e in entries)


def has_local(entries: List[Entry]) -> bool:
    return any(e.login == ":" for e in entries)


def prepare(parallel: str, povray: str, options: List[str], logins: str, jobs: int, mixed: bool,
            base: str, width: int, height: int) -> Farm:
    """The farm's folders and settings; the work folder base/work is where
    the render copies go (the render root)."""
    entries = parse_logins(logins)
    work = ".zelvorink-render-%s" % secrets.token_hex(8)
    os.makedirs(os.path.join(base, work))
    with open(JOB_SCRIPT, "rb") as script, open(os.path.join(base, work, "job.sh"), "wb") as f:
        f.write(script.read())
    sockets = os.path.join(base, "ssh")
    if len(sockets) + 42 > SOCKET_ROOM:
        # too long a path for a socket: a short folder of its own, in the
        # user's runtime folder where that is short enough, else in /tmp
        sockets = tempfile.mkdtemp(prefix="zr-", dir=_short_folder())
        processes.tell("remove", sockets)
    else:
        os.mkdir(sockets, 0o700)
    ptmp = os.path.join(base, "tmp")
    os.mkdir(ptmp)
    user_ssh = os.environ.get("PARALLEL_SSH") or "ssh"
    env = dict(os.environ)
    env["TMPDIR"] = ptmp
    env["PARALLEL_SSH"] = "%s -o ControlMaster=auto -o ControlPersist=60 -o ControlPath=%s" % (
        user_ssh, shlex.quote(os.path.join(sockets, "%C")))
    farm = Farm(parallel, povray, options, entries, jobs, mixed, base, work, env, shlex.split(user_ssh), sockets,
                width, height)
    processes.tell("farm", _cleanup_plan(farm))
    return farm


def _short_folder() -> str:
    runtime = os.environ.get("XDG_RUNTIME_DIR") or ""
    if os.path.isabs(runtime) and os.path.isdir(runtime) and len(runtime) + 54 <= SOCKET_ROOM:
        return runtime
    return "/tmp"


def root(farm: Farm) -> str:
    return os.path.join(farm.base, farm.work)


def item_of(frame: Frame, folder: str) -> str:
    return "%s/%d" % (folder, frame.in_part)


def _cleanup_argv(farm: Farm) -> List[str]:
    return [farm.parallel, "--will-cite", "-q", "--nonall", "-S", ",".join(e.login for e in farm.entries),
            "sh", "-c", CLEAN_SCRIPT, "zelvorink-render-clean", farm.work]


def _cleanup_plan(farm: Farm) -> Dict[str, Any]:
    return {"commands": [_cleanup_argv(farm)], "cwd": farm.base, "env": farm.env, "ssh": farm.ssh,
            "sockets": farm.sockets}


def parse_records(data: bytes) -> Tuple[Optional[bytes], Dict[str, Dict[str, bytes]]]:
    """The renderer record (the login, then the renderer's version) and, per
    item, its records; reading stops at the first byte that is not a whole
    record."""
    pos = 0
    version: Optional[bytes] = None
    items: Dict[str, Dict[str, bytes]] = {}
    while pos < len(data):
        m = HEADER.match(data, pos)
        if not m:
            break
        size = int(m.group(3))
        start = m.end()
        if start + size > len(data):
            break
        body = data[start:start + size]
        pos = start + size
        kind, item = m.group(1).decode(), m.group(2).decode()
        if kind == "renderer":
            version = body
        elif item != "-":
            items.setdefault(item, {})[kind] = body
    return version, items


def _version_line(version: bytes) -> str:
    for line in version.decode("utf-8", "replace").splitlines():
        if line.startswith("POV-Ray"):
            return line.strip()
    return "an unknown renderer"


def _check_renderer(farm: Farm, host: str, version: Optional[bytes]) -> Optional[Failure]:
    if version is None:
        return None
    why = povray_version.problem(version.decode("utf-8", "replace"))
    if why:
        return Failure(Status.MISSING, "the povray of %s %s; zelvorink-render renders with POV-Ray 3.7 or 3.8 "
                       "(+MV1.0, +WT1)" % (host, why))
    if farm.mixed:
        return None
    if farm.renderer is None:
        farm.renderer = (host, version)
        return None
    first_host, first = farm.renderer
    if version == first:
        return None
    a, b = _version_line(first), _version_line(version)
    what = "%s: %s; %s: %s" % (first_host, a, host, b) if a != b else \
        "%s and %s both have %s, built differently" % (first_host, host, a)
    return Failure(Status.MISSING, "the machines render with different POV-Ray builds (%s), whose pictures "
                   "differ; install the same build everywhere, or allow it with --mixed-renderers" % what)


def _joblog(path: str) -> Dict[int, Tuple[str, int, int]]:
    """Sequence number -> (host, exit value, signal) of its last try."""
    done = {}
    try:
        with open(path, "r", errors="replace") as f:
            next(f, None)
            for line in f:
                fields = line.rstrip("\n").split("\t")
                if len(fields) >= 8 and fields[0].isdigit():
                    done[int(fields[0])] = (fields[1], int(fields[6] or 0), int(fields[7] or 0))
    except OSError:
        pass
    return done


def _chunk(entries: List[Entry], jobs: int, count: int) -> int:
    slots = [e.slots or jobs for e in entries]
    return max(1, min(min(slots), math.ceil(count / (2 * len(entries)))))


def _round(farm: Farm, number: int, items: List[str], frames: Dict[str, Frame], entries: List[Entry],
           results: "queue.Queue") -> Optional[Dict[str, Result]]:
    """Renders the items on the entries' machines; every whole picture is
    put into results as it comes back; the failures of this round (None
    when the machines' renderers differ, which is put into results)."""
    per_job = _chunk(entries, farm.jobs, len(items))
    logins = ",".join("%d/%s" % (max(1, (e.slots or farm.jobs) // per_job), e.login) for e in entries)
    folder = os.path.join(farm.base, "round%d" % number)
    os.mkdir(folder)
    with open(os.path.join(folder, "items"), "w") as f:
        f.write("".join(item + "\n" for item in items))
    joblog = os.path.join(folder, "joblog")
    basefile = [] if farm.sent else ["--basefile", farm.work]
    argv = [farm.parallel, "--will-cite", "-q", "-S", logins, "-n", str(per_job),
            "--retries", str(max(2, len(entries)))] + basefile + ["--joblog", joblog,
            "--files", "--results", os.path.join(folder, "{#}"), "-a", os.path.join(folder, "items"),
            "sh", farm.work + "/job.sh", farm.povray] + farm.options + ["--", "{}"]
    with open(os.path.join(folder, "parallel.log"), "wb") as log:
        farm.proc = processes.spawn(argv, cwd=farm.base, env=farm.env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=log)
    failed: Dict[str, Result] = {}
    done = set()
    assert farm.proc.stdout is not None  # spawned with stdout=PIPE
    for line in farm.proc.stdout:
        path = line.decode("utf-8", "replace").rstrip("\n")
        seq = os.path.basename(path)
        if not seq.isdigit():
            continue
        data, err = _take(path), _take(path + ".err")
        renderer, records = parse_records(data)
        # the job's last try (GNU parallel logs it before it names the output)
        host, exitval, signal = _joblog(joblog).get(int(seq), (None, 0, 0))
        version = None
        if renderer is not None:
            login, _, version = renderer.partition(b"\n")
            host = login.decode("utf-8", "replace")
        failure = _check_renderer(farm, host or "?", version)
        if failure:
            results.put(failure)
            return None
        first = (int(seq) - 1) * per_job
        for item in items[first:first + per_job]:
            got = records.get(item, {})
            said = got.get("status", b"").strip()
            result = Result(frames[item], got.get("picture"), got.get("log", err),
                            int(said) if said.isdigit() else 0, host, farm=True)
            if "picture" not in got:
                result.problem = _ended(exitval, signal)
            elif result.status == 0:
                result.problem = picture_problem(result.picture, farm.width, farm.height)
            if result.status == 0 and result.problem is None:
                results.put(result)
            else:
                failed[item] = result
            done.add(item)
    status = processes.status_of(farm.proc.wait())
    processes.finished(farm.proc)
    farm.proc = None
    log_tail = "\n".join(_tail(os.path.join(folder, "parallel.log"))).encode()
    tried = _joblog(joblog)
    for seq in range(1, math.ceil(len(items) / per_job) + 1):
        host, exitval, signal = tried.get(seq, (None, status, 0))
        for item in items[(seq - 1) * per_job:seq * per_job]:
            if item not in done:
                failed[item] = Result(frames[item], None, log_tail, 0, host, _ended(exitval, signal), farm=True)
    return failed


def _take(path: str) -> bytes:
    """A job's output file, read and removed."""
    try:
        with open(path, "rb") as f:
            data = f.read()
        os.unlink(path)
        return data
    except OSError:
        return b""


def _ended(exitval: int, signal: int) -> str:
    return "the job ended with %s" % ("signal %d" % signal if signal else "status %d" % exitval)


def _tail(path: str) -> List[str]:
    try:
        with open(path, "rb") as f:
            return [l for l in f.read().decode("utf-8", "replace").splitlines() if l.strip()][-8:]
    except OSError:
        return []


def render(farm: Farm, todo: List[Frame], folder_of: FolderOf, results: "queue.Queue") -> threading.Thread:
    """Starts the thread that renders the frames on the farm, round after
    round; it puts each whole picture into results, then the list of the
    frames that failed everywhere (their last Result each), then None."""
    frames = {item_of(f, folder_of(f)): f for f in todo}

    def rounds() -> None:
        try:
            left = list(frames)
            failed_on: Dict[str, set] = {item: set() for item in left}
            logins = {e.login for e in farm.entries}
            final: List[Result] = []
            number = 0
            farm.sent = farm_send.send(farm.ssh, farm.sockets, [e.login for e in farm.entries], farm.base, farm.work)
            while left and number <= 2 * len(farm.entries):
                groups: Dict[Tuple[str, ...], List[str]] = {}
                for item in left:
                    usable = tuple(e.login for e in farm.entries if e.login not in failed_on[item])
                    groups.setdefault(usable, []).append(item)
                left = []
                for usable, items in groups.items():
                    number += 1
                    entries = [e for e in farm.entries if e.login in usable]
                    failed = _round(farm, number, items, frames, entries, results)
                    if failed is None:
                        return
                    for item, result in failed.items():
                        failed_on[item].add(result.host)
                        if result.host not in logins or logins <= failed_on[item]:
                            final.append(result)
                        else:
                            left.append(item)
            results.put(sorted(final, key=lambda r: r.frame.number))
        except Stopped:
            pass
        except OSError as e:
            results.put(e)
        finally:
            results.put(None)

    thread = threading.Thread(target=rounds, daemon=True)
    thread.start()
    return thread


def _clean_everywhere(farm: Farm) -> None:
    """The clean-up on every machine: over the connections that are still
    open, one session each, all at once; with GNU parallel where there are
    fewer connections than machines; here for ':'."""
    try:
        sockets = sorted(os.listdir(farm.sockets))
    except OSError:
        sockets = []
    command = "sh -c %s zelvorink-render-clean %s" % (shlex.quote(CLEAN_SCRIPT), shlex.quote(farm.work))
    procs = [processes.spawn(farm.ssh + ["-o", "ControlPath=" + os.path.join(farm.sockets, name), "-o",
                                         "ControlMaster=no", "zelvorink-render", command], cleanup=True,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
             for name in sockets]
    remote = {e.login for e in farm.entries if e.login != ":"}
    if len(sockets) < len(remote):
        procs.append(processes.spawn(_cleanup_argv(farm), cleanup=True, cwd=farm.base, env=farm.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    if has_local(farm.entries):
        processes.run(["sh", "-c", CLEAN_SCRIPT, "zelvorink-render-clean", farm.work], cwd=farm.base, cleanup=True)
    for proc in procs:
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            pass
        processes.stop_group(proc)


def clean_up(farm: Farm, wait: bool) -> None:
    """Removes the work folder on every machine (stopping what is left of
    its jobs) and closes the ssh connections; in the background unless
    wait."""
    if farm.cleaned:
        return
    farm.cleaned = True

    def work() -> None:
        try:
            _clean_everywhere(farm)
        except (OSError, Stopped):
            pass
        processes.close_connections(farm.ssh, farm.sockets)
        if not farm.sockets.startswith(farm.base + os.sep):
            shutil.rmtree(farm.sockets, ignore_errors=True)
            processes.tell("kept", farm.sockets)
        processes.tell("farm done", _cleanup_plan(farm))

    farm.cleaner = threading.Thread(target=work, daemon=True)
    farm.cleaner.start()
    if wait:
        farm.cleaner.join(40)

