"""Rendering through Slurm (--slurm): the frames are prepared in a work
folder on the file system the nodes share (a folder of a name no one can
predict in -k DIR or --work DIR, both checked to be the user's alone), a
first tiny job checks that the nodes see it, and one array job renders them,
each task a few frames at once (slurm_task.sh, written into the work folder
and handed to sbatch; every word of the job is an argument of its own). The
pictures land in the work folder and are taken as they come, each checked;
the frames that failed, or whose task Slurm ended, are submitted once more.
A stopped run cancels its jobs (scancel) and waits until Slurm shows none of
them; the watcher does it when this process was killed.

With --slurm-collect (the film job of --submit, slurm_submit.py) the array
job has run already: the pictures it left are taken, the failed frames
submitted once more.
"""

from __future__ import annotations

import math
import os
import queue
import re
import secrets
import shutil
import stat
import sys
import tempfile
import threading
import time
from dataclasses import dataclass, field
from typing import Dict, List, Optional, Tuple

from . import folders, processes
from .errors import Failure, Status, Stopped, say
from .frames import FolderOf, Frame, frame_name
from .jobs import Result, picture_problem
from .slurm_cli import SlurmOptions

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "slurm_task.sh")
FRAMES_PER_TASK = 4  # without -j
MAX_TASKS = 1000  # Slurm's default MaxArraySize is 1001 (indices 0 to 1000)
POLL = 0.25  # seconds between two looks at the work folder
ASK = 2.0  # seconds between two questions to Slurm while frames are missing
ENDING = 60.0  # seconds to wait for Slurm to end cancelled jobs
STATUS = re.compile(rb"(-?[0-9]{1,4}) ([0-9?]+_[0-9]+) (\S+)\n?")
ACTIVE = ("PENDING", "RUNNING", "CONFIGURING", "COMPLETING", "SUSPENDED", "REQUEUED", "RESIZING", "SIGNALING",
          "STAGE_OUT", "STOPPED", "REQUEUE_HOLD", "REQUEUE_FED", "RESV_DEL_HOLD")


@dataclass
class Slurm:
    options: SlurmOptions
    sbatch: str
    squeue: str
    scancel: str
    povray: str
    render_options: List[str]
    width: int
    height: int
    descriptions: List[str]
    per_task: Optional[int]  # -j
    base: folders.Folder  # -k DIR or --work DIR
    own_base: bool  # base opened here (--work), not the -k folder
    work: str  # the work folder, in base
    keep: Optional[str]  # -k DIR, for messages
    env: Dict[str, str] = field(default_factory=lambda: dict(os.environ))
    jobs: List[str] = field(default_factory=list)  # the ids of the jobs this run submitted
    handed_over: bool = False  # the jobs run on without this run (--submit, --job-script)
    stopped: bool = False
    cleaned: bool = False
    cleaner: Optional[threading.Thread] = None
    rounds: int = 0
    plan: Optional[dict] = None
    probe: Optional[str] = None  # the first tiny job
    seen: bool = False  # it saw the work folder
    copies: Optional[str] = None  # the film job's own render copies, to compare with the work folder's


def programs() -> Tuple[str, str, str]:
    """sbatch, squeue and scancel, found on PATH (Slurm itself finds its
    configuration, SLURM_CONF)."""
    found = []
    for name in ("sbatch", "squeue", "scancel"):
        path = shutil.which(name)
        if path is None:
            raise Failure(Status.MISSING, "Slurm's %s (for --slurm) is not on PATH; on a cluster, load Slurm "
                          "first (e.g. module load slurm); on Debian or Ubuntu install it with:" % name,
                          "    sudo apt-get install slurm-client")
        found.append(os.path.abspath(path))
    return found[0], found[1], found[2]


def prepare(s: SlurmOptions, found: Tuple[str, str, str], keep: Optional[folders.Folder], keep_path: Optional[str],
            povray: str, render_options: List[str], width: int, height: int, descriptions: List[str],
            per_task: Optional[int], scratch: str) -> Tuple[Slurm, str]:
    """The run's Slurm state and the render root: the work folder (new,
    in -k DIR or --work DIR), or with --slurm-collect a folder in the
    scratch folder (the copies are in the work folder already)."""
    sbatch, squeue, scancel = found
    base, own = keep, False
    if s.work is not None:
        path = folders.absolute(s.work)
        if keep is None or not folders.same_file(path, keep.path):
            try:
                base = folders.keep_folder(path)
            except Failure as f:
                f.lines[0] = f.lines[0].replace(" for -k: ", " for --work: ")
                raise
            own = True
    assert base is not None
    if s.collect is not None:
        work = folders.absolute(s.collect)
        problem = _work_problem(base, work)
        if problem:
            if own:
                folders.close(base)
            raise Failure(Status.CANT_CREATE, "refusing the work folder '%s': %s" % (work, problem))
        state = Slurm(s, sbatch, squeue, scancel, povray, render_options, width, height, descriptions, per_task,
                      base, own, work, keep_path)
        processes.tell("remove", work)
        root = os.path.join(scratch, "render")
        os.mkdir(root)
        state.copies = root
        return state, root
    try:
        work = tempfile.mkdtemp(prefix=".zelvorink-slurm.", dir=base.path)
    except OSError as e:
        if own:
            folders.close(base)
        raise folders.write_failure(e, base.path, "the work folder", Status.CANT_CREATE)
    processes.tell("remove", work)
    state = Slurm(s, sbatch, squeue, scancel, povray, render_options, width, height, descriptions, per_task,
                  base, own, work, keep_path)
    _write_new(work, "slurm_task.sh", _script_text(), 0o700)
    return state, work


def _script_text() -> bytes:
    with open(SCRIPT, "rb") as f:
        return f.read()


def _work_problem(base: folders.Folder, work: str) -> Optional[str]:
    """Why the film job's work folder is not one this command made in base."""
    if os.path.dirname(work) != base.path or not os.path.basename(work).startswith(".zelvorink-slurm."):
        return "it is not a work folder of zelvorink-render's in %s" % base.path
    try:
        st = os.lstat(work)
    except OSError as e:
        return e.strerror or str(e)
    if not stat.S_ISDIR(st.st_mode):
        return "it is not a folder"
    problem = folders.private_problem(st)
    if problem is None and stat.S_IMODE(st.st_mode) & 0o077:
        problem = "others may enter it (mode %03o)" % stat.S_IMODE(st.st_mode)
    return problem


def _write_new(folder: str, name: str, data: bytes, mode: int = 0o600) -> str:
    """A new file in one of the run's folders, made here and now (O_EXCL,
    never through a link)."""
    path = os.path.join(folder, name)
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | getattr(os, "O_CLOEXEC", 0), mode)
    try:
        folders.write_all(fd, data)
    finally:
        os.close(fd)
    return path


def _tell_watcher(state: Slurm) -> None:
    """What the watcher cancels when this process was killed."""
    if state.plan is not None:
        processes.tell("farm done", state.plan)
    state.plan = {"commands": [[state.scancel] + state.jobs] if state.jobs else [], "cwd": "/", "env": state.env,
                  "ssh": [], "sockets": os.path.join(state.work, "no-sockets")}
    processes.tell("farm", state.plan)


# --- talking to Slurm -------------------------------------------------------

def sbatch_job(state: Slurm, options: List[str], words: List[str], what: str) -> str:
    """Submits a job (the task script with words as its arguments); its
    id. A refusal is a Failure with sbatch's own words."""
    argv = [state.sbatch, "--parsable"] + options + state.options.sbatch + [os.path.join(state.work, "slurm_task.sh")]
    ran = processes.run(argv + words, env=state.env)
    out = ran.out.decode("utf-8", "replace").strip()
    job = out.split(";")[0]
    if ran.status != 0 or not re.fullmatch(r"[0-9]+", job):
        words_of_slurm = [l for l in ran.err.decode("utf-8", "replace").splitlines() if l.strip()][-6:]
        raise Failure(Status.SLURM_REFUSED, "Slurm refused %s (sbatch ended with status %d); its words:"
                      % (what, ran.status), *(words_of_slurm or [out or "(none)"]), after=_hint(state, words_of_slurm))
    state.jobs.append(job)
    _tell_watcher(state)
    return job


def _hint(state: Slurm, words: List[str]) -> List[str]:
    if any("partition" in l.lower() for l in words):
        ran = processes.run([os.path.join(os.path.dirname(state.sbatch), "sinfo"), "-h", "-o", "%P"], env=state.env)
        names = ran.out.decode("utf-8", "replace").split()
        if ran.status == 0 and names:
            return ["the partitions here: %s (the default marked *); name one with --sbatch --partition=NAME"
                    % " ".join(names)]
    return []


def _tasks(state: Slurm, job: str) -> Optional[Dict[str, Tuple[str, str]]]:
    """The tasks of a job that Slurm still knows: task -> (state, reason);
    None when squeue cannot say."""
    ran = processes.run([state.squeue, "-h", "-t", "all", "-j", job, "-o", "%K|%T|%r"], env=state.env)
    if ran.status != 0:
        return {} if b"Invalid job id" in ran.err else None
    tasks = {}
    for line in ran.out.decode("utf-8", "replace").splitlines():
        fields = line.split("|")
        if len(fields) == 3:
            tasks[fields[0]] = (fields[1], fields[2])
    return tasks


def _active(tasks: Dict[str, Tuple[str, str]]) -> bool:
    return any(st in ACTIVE for st, _ in tasks.values())


def _wait_for(state: Slurm, job: str, what: str) -> Dict[str, Tuple[str, str]]:
    """Waits until a job has ended, saying so while it waits in the queue."""
    said = None
    last: Dict[str, Tuple[str, str]] = {}
    while True:
        tasks = _tasks(state, job)
        if tasks is not None:
            last = tasks or last
            if not _active(tasks):
                return last
            pending = [r for st, r in tasks.values() if st == "PENDING" and r not in ("None", "")]
            if pending and pending[0] != said:
                said = pending[0]
                say("%s, job %s, waits in the queue (%s)" % (what, job, said))
        time.sleep(ASK / 4)


# --- the first tiny job -----------------------------------------------------

def submit_check(state: Slurm) -> None:
    """Submits the first tiny job, which looks for the work folder on a node
    (the render job is submitted right after it, not held back: where the
    node does not see the folder, its tasks cannot start either)."""
    _write_new(state.work, "probe", secrets.token_hex(16).encode() + b"\n")
    state.probe = sbatch_job(state, ["--job-name=zelvorink-render-check", "--output=/dev/null", "--ntasks=1"],
                          ["probe", state.work], "the first tiny job (the check that the nodes see the work folder)")


def check_seen(state: Slurm, wait: bool) -> None:
    """Status 81 once the first tiny job has ended without seeing the work
    folder; with wait, waits for it to end."""
    job = state.probe
    seen = os.path.join(state.work, "probe.seen")
    if job is None or state.seen or os.path.isfile(seen):
        state.seen = state.seen or job is not None
        return
    tasks = _wait_for(state, job, "the first tiny job") if wait else _tasks(state, job)
    if tasks is None or _active(tasks) or os.path.isfile(seen):
        state.seen = os.path.isfile(seen)
        return
    how = ""
    if tasks:
        st = next(iter(tasks.values()))
        how = " (it ended %s)" % st[0]
    place = state.keep and "-k %s" % state.keep or "--work %s" % state.base.path
    raise Failure(Status.SLURM_UNSEEN, "the nodes do not see the work folder %s: the first tiny job (job %s) "
                  "found nothing there%s; %s must be on a file system the nodes share (your home or a project "
                  "folder, say; not /tmp or another disk of this machine's own)" % (state.work, job, how, place))


# --- rounds -----------------------------------------------------------------

def command(here: str) -> str:
    """This command, for the film job."""
    path = os.path.join(here, "zelvorink-render")
    return path if os.path.isfile(path) and os.access(path, os.X_OK) else os.path.realpath(sys.argv[0])


def per_task(state: Slurm, count: int) -> int:
    return max(state.per_task or FRAMES_PER_TASK, math.ceil(count / MAX_TASKS))


def write_round(state: Slurm, todo: List[Frame], folder_of: FolderOf) -> Tuple[int, int, int]:
    """The next round's folder with one list of frames per task; its
    number, the number of tasks, frames per task."""
    state.rounds += 1
    number = state.rounds
    folder = os.path.join(state.work, "round%d" % number)
    os.mkdir(folder, 0o700)
    os.mkdir(os.path.join(folder, "out"), 0o700)
    per = per_task(state, len(todo))
    count = math.ceil(len(todo) / per)
    for task in range(count):
        lines = "".join("%d %s %d\n" % (f.number, folder_of(f), f.in_part) for f in todo[task * per:(task + 1) * per])
        _write_new(folder, "task%d" % task, lines.encode())
    return number, count, per


def array_options(state: Slurm, number: int, count: int) -> List[str]:
    limit = "%%%d" % state.options.at_once if state.options.at_once else ""
    return ["--job-name=zelvorink-render", "--array=0-%d%s" % (count - 1, limit),
            "--output=%s" % os.path.join(state.work, "round%d" % number, "task%a.out")]


def render_words(state: Slurm, number: int) -> List[str]:
    return ["render", state.work, str(number), state.povray] + state.render_options


def submit_round(state: Slurm, todo: List[Frame], folder_of: FolderOf) -> Tuple[int, str]:
    number, count, per = write_round(state, todo, folder_of)
    job = sbatch_job(state, array_options(state, number, count), render_words(state, number),
                  "the render job (%d tasks)" % count)
    limit = ", %d at once" % state.options.at_once if state.options.at_once else ""
    say("job %s renders %s: %s of %s%s" % (job, _count(len(todo), "frame"), _count(count, "task"),
                                          _count(per, "frame"), limit))
    return number, job


def _count(n: int, what: str) -> str:
    return "%d %s%s" % (n, what, "" if n == 1 else "s")


def _read(path: str) -> Optional[bytes]:
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def _tail(data: Optional[bytes], lines: int = 8) -> bytes:
    if not data:
        return b""
    return b"\n".join([l for l in data.splitlines() if l.strip()][-lines:]) + b"\n"


def _landed(state: Slurm, number: int, frame: Frame) -> Optional[Result]:
    """The result of frame in round number, once its status is there."""
    out = os.path.join(state.work, "round%d" % number, "out")
    status = _read(os.path.join(out, "ANM%d.status" % frame.number))
    if status is None:
        return None
    m = STATUS.fullmatch(status)
    picture = _read(os.path.join(out, "ANM%d.png" % frame.number))
    log = _read(os.path.join(out, "ANM%d.log" % frame.number)) or b""
    if not m:
        return Result(frame, picture, log, 0, None, "a broken status file", farm=True)
    where = "job %s on %s" % (m.group(2).decode(), m.group(3).decode("utf-8", "replace"))
    code = int(m.group(1))
    result = Result(frame, picture, log, code if code >= 0 else 128 - code, where, farm=True)
    if result.status == 0:
        result.problem = picture_problem(picture, state.width, state.height)
    return result


def _round(state: Slurm, number: int, job: Optional[str], frames: List[Frame],
           results: "queue.Queue") -> Dict[int, Result]:
    """Takes the pictures of a round as they land (each whole one into
    results) until every frame has its status or the job has ended; the
    frames that failed."""
    waiting = {f.number: f for f in frames}
    failed: Dict[int, Result] = {}
    asked = time.monotonic()
    said = None
    ended: Optional[Dict[str, Tuple[str, str]]] = None
    while waiting and not state.stopped:
        for n, frame in list(waiting.items()):
            result = _landed(state, number, frame)
            if result is None:
                continue
            del waiting[n]
            if result.status == 0 and result.problem is None:
                results.put(result)
            else:
                failed[n] = result
        if not waiting or ended is not None:
            break
        if job is None:
            ended = {}
            continue
        if time.monotonic() - asked >= ASK:
            asked = time.monotonic()
            check_seen(state, wait=False)
            tasks = _tasks(state, job)
            if tasks is not None and not _active(tasks):
                ended = tasks  # one more look at the folder, then the rest are lost
                continue
            pending = [r for st, r in (tasks or {}).values() if st == "PENDING" and r not in ("None", "")]
            if pending and pending[0] != said and len(waiting) == len(frames):
                said = pending[0]
                say("job %s waits in the queue (%s)" % (job, said))
        time.sleep(POLL)
    per = per_task(state, len(frames)) if job is not None else 0
    for n, frame in waiting.items():
        task = str(frames.index(frame) // per) if per else "?"
        how = (ended or {}).get(task)
        output = _read(os.path.join(state.work, "round%d" % number, "task%s.out" % task))
        where = "job %s_%s" % (job, task) if job else "the render job"
        if how is not None:
            problem = "the task ended %s%s" % (how[0], "" if how[1] in ("None", "") else " (%s)" % how[1])
        else:
            problem = "the task ended without it"
        failed[n] = Result(frame, None, _tail(output), 0, where, problem, farm=True)
    return failed


def _check_copies(state: Slurm) -> None:
    """The film job's render copies (and their include and data files) are
    those the jobs were submitted with: else the pictures in the work folder
    show another film."""
    top = state.copies or ""
    for folder, _, names in os.walk(top):
        for name in sorted(names):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, top)
            if _read(path) != _read(os.path.join(state.work, rel)):
                raise Failure(Status.RENDER, "%s has changed since the jobs were submitted (%s of the render copies "
                              "differs); run the command again" % (
                                  " or ".join(state.descriptions) if len(state.descriptions) < 3
                                  else "a description", rel))


def _lost_to_slurm(state: Slurm, result: Result) -> bool:
    return result.picture is None and result.status == 0 and (result.problem or "").startswith("the task ended")


def render(state: Slurm, todo: List[Frame], folder_of: FolderOf, results: "queue.Queue") -> threading.Thread:
    """Starts the thread that renders the frames through Slurm: the check
    that the nodes see the work folder, the array job, then the failed
    frames once more; it puts each whole picture into results, then the
    list of the frames that failed twice (or a Failure when Slurm ended a
    task), then None."""

    def rounds() -> None:
        try:
            left = list(todo)
            final: List[Result] = []
            if state.options.collect is not None:
                _check_copies(state)
                failed = _round(state, 1, None, left, results)
                state.rounds = 1
            else:
                submit_check(state)
                number, job = submit_round(state, left, folder_of)
                failed = _round(state, number, job, left, results)
                check_seen(state, wait=True)
            if failed and not state.stopped:
                again = [r.frame for r in sorted(failed.values(), key=lambda r: r.frame.number)]
                say("%d frame%s failed; submitting %s once more" % (
                    len(again), "" if len(again) == 1 else "s", "it" if len(again) == 1 else "them"))
                number, job = submit_round(state, again, folder_of)
                failed = _round(state, number, job, again, results)
            final = sorted(failed.values(), key=lambda r: r.frame.number)
            lost = [r for r in final if _lost_to_slurm(state, r)]
            if lost:
                results.put(_lost_failure(state, lost, final))
                return
            results.put(final)
        except Failure as f:
            results.put(f)
        except Stopped:
            pass
        except OSError as e:
            results.put(Failure(Status.CANT_CREATE, "cannot write in the work folder %s: %s"
                                % (state.work, e.strerror or e)))
        finally:
            results.put(None)

    thread = threading.Thread(target=rounds, daemon=True)
    thread.start()
    return thread


def _lost_failure(state: Slurm, lost: List[Result], final: List[Result]) -> Failure:
    first = lost[0]
    lines = [l for l in first.log.decode("utf-8", "replace").splitlines()]
    more = []
    if len(final) > 1:
        more.append("%d frames not rendered: %s" % (len(final), " ".join(str(r.frame.number) for r in final)))
    if state.keep:
        more.append("the rendered frames are in %s; --resume renders only the rest" % state.keep)
    return Failure(Status.SLURM_FAILED, "Slurm's %s did not render %s, twice: %s%s" % (
        first.host, frame_name(first.frame, state.descriptions), first.problem,
        "; its output ends:" if lines else ""), *lines, after=more)


# --- the end ----------------------------------------------------------------

def _cancel(state: Slurm) -> None:
    """Cancels the run's jobs and waits until Slurm shows none of them."""
    if not state.jobs:
        return
    processes.run([state.scancel] + state.jobs, env=state.env, cleanup=True, timeout=30)
    end = time.monotonic() + ENDING
    told = False
    while time.monotonic() < end:
        ran = processes.run([state.squeue, "-h", "-j", ",".join(state.jobs), "-o", "%i"], env=state.env,
                            cleanup=True, timeout=30)
        if ran.status == 0 and not ran.out.strip() or b"Invalid job id" in ran.err:
            return
        if not told and time.monotonic() > end - ENDING + 5:
            say("waiting for Slurm to end job %s" % ", ".join(state.jobs))
            told = True
        time.sleep(0.2)


def clean_up(state: Slurm, wait: bool) -> None:
    """Cancels what is left of the run's jobs and removes the work folder
    (unless the jobs were handed over); in the background unless wait."""
    state.stopped = True
    if state.cleaned:
        if wait and state.cleaner is not None:
            state.cleaner.join(ENDING + 10)
        return
    state.cleaned = True

    def work() -> None:
        try:
            if not state.handed_over:
                _cancel(state)
                shutil.rmtree(state.work, ignore_errors=True)
                processes.tell("kept", state.work)
                if state.plan is not None:
                    processes.tell("farm done", state.plan)
        except (OSError, Stopped):
            pass
        if state.own_base:
            folders.close(state.base)

    state.cleaner = threading.Thread(target=work, daemon=True)
    state.cleaner.start()
    if wait:
        state.cleaner.join(ENDING + 10)
