"""zelvorink-render: from animation descriptions to a moving picture.

The run: the command line checked; the programs found; the result, the sheet
and -k DIR checked writable before anything else (a temporary file made
beside each result); zelvorink run on each description in a scratch folder;
the render copies made; the frames rendered, here or on the farm, each
picture checked, kept and fed to the assembly as it comes; the result made,
read back and checked, and only then renamed into place. Whatever happens,
everything the run started is stopped and its temporary files are removed.
"""

from __future__ import annotations

import os
import queue
import shutil
import sys
import tempfile
import time
from dataclasses import dataclass, field
from typing import Callable, Dict, List, Optional, Tuple

from . import adapt, assemble, cli, farm as farms, films, folders, frame_errors, frames as framing, inputs, jobs
from . import last_resort, povray_log, povray_version, processes, programs, progress, resume, slurm as slurms
from . import slurm_submit, streams
from .errors import Failure, Status, Stopped, UsageError, say
from .version import VERSION

RECORD_EVERY = 0.5  # seconds between two writes of the -k record while frames land


@dataclass
class Reserved:
    what: str  # "result" or "sheet"
    path: str
    folder: folders.Folder
    temp: str
    fd: int


@dataclass
class Run:
    """What the clean-up needs to know."""
    reserved: List[Reserved] = field(default_factory=list)
    keep: Optional[folders.Folder] = None
    scratch: Optional[str] = None
    farm: Optional[farms.Farm] = None
    slurm: Optional[slurms.Slurm] = None


def main(argv: Optional[List[str]] = None, here: Optional[str] = None) -> int:
    streams.guard()
    return streams.ended(last_resort.run(lambda: _main(argv, here), processes.done))


def _main(argv: Optional[List[str]], here: Optional[str]) -> int:
    argv = sys.argv[1:] if argv is None else argv
    here = here or os.path.dirname(os.path.realpath(sys.argv[0]))
    try:
        opts = cli.parse(argv)
    except Failure as f:
        say(*f.lines)
        return f.status
    if opts.help:
        sys.stdout.write(cli.usage())
        return 0
    if opts.version:
        sys.stdout.write("zelvorink-render %s\n" % VERSION)
        return 0
    processes.start_watcher()
    processes.catch_signals()
    run = Run()
    status = 0
    try:
        try:
            _render(opts, here, run)
        finally:
            processes.stop_all()
            _clean_up(run)
    except Failure as f:
        say(*f.lines)
        for line in f.after:
            say(line)
        status = f.status
    except Stopped as s:
        status = s.status
    processes.done()
    return status


def _clean_up(run: Run) -> None:
    if run.farm is not None:
        farms.clean_up(run.farm, wait=True)
    if run.slurm is not None:
        slurms.clean_up(run.slurm, wait=True)
    for r in run.reserved:
        if r.fd >= 0:
            os.close(r.fd)
        folders.discard(r.folder, r.temp)
        folders.close(r.folder)
    folders.close(run.keep)
    if run.scratch:
        shutil.rmtree(run.scratch, ignore_errors=True)
        if not os.path.lexists(run.scratch):  # else the watcher removes it (this process may be out of files)
            processes.tell("kept", run.scratch)


@dataclass
class Tools:
    """The programs of a run, found before anything runs; None where the
    run does not need it."""
    zelvorink: str
    povray: str  # a path here; with -S or --slurm the name every machine finds it under
    ffmpeg: str
    adapt: Optional[str] = None  # zelvorink-adapt, unless --no-adapt
    parallel: Optional[str] = None  # GNU parallel, with -S
    slurm: Optional[Tuple[str, str, str]] = None  # sbatch, squeue, scancel, with --slurm
    ffprobe: Optional[str] = None  # for an MP4
    montage: Optional[str] = None  # for --sheet


def _programs(opts: cli.Options, here: str) -> Tools:
    zelvorink = programs.zelvorink(here)
    adapter = programs.adapter(here) if opts.adapt else None
    if opts.library and adapter is None:
        raise Failure(Status.MISSING, "zelvorink-adapt, which -L is for, is not beside this command or on PATH")
    entries = farms.parse_logins(opts.logins) if opts.logins is not None else None
    povray = os.environ.get("POVRAY") or "povray"
    if (entries is None or farms.has_local(entries)) and not opts.slurm.enabled:
        povray = programs.need("POVRAY", "povray", "POV-Ray", "povray")
    parallel = None
    if entries is not None:
        if not entries:
            raise UsageError("-S '%s' names no machine" % opts.logins)
        parallel = programs.need("PARALLEL_BIN", "parallel", "GNU parallel", "parallel")
        if farms.needs_rsync(entries) and programs.found("rsync") is None:
            raise programs.missing("rsync", "rsync (for -S)", "rsync")
        if farms.needs_rsync(entries):
            programs.ssh_client()
    slurm = slurms.programs() if opts.slurm.enabled else None
    ffmpeg = programs.need("FFMPEG", "ffmpeg", "ffmpeg", "ffmpeg")
    ffprobe = programs.need("FFPROBE", "ffprobe", "ffprobe", "ffmpeg") if opts.kind == "mp4" else None
    montage = programs.need("MONTAGE", "montage", "ImageMagick", "imagemagick") if opts.sheet is not None else None
    return Tools(zelvorink, povray, ffmpeg, adapter, parallel, slurm, ffprobe, montage)


def _reserve(run: Run, path: str, what: str) -> Reserved:
    folder, temp, fd = folders.reserve(path, what)
    r = Reserved(what, path, folder, temp, fd)
    run.reserved.append(r)
    return r


def _scratch(run: Run) -> str:
    top = folders.absolute(os.environ.get("TMPDIR") or "/tmp")
    try:
        run.scratch = tempfile.mkdtemp(prefix="zelvorink-render.", dir=top)
    except OSError as e:
        if e.errno in folders.FULL:
            raise folders.full_disk(top, "a scratch folder", Status.SCRATCH)
        raise Failure(Status.SCRATCH, "cannot make a scratch folder in %s: %s" % (top, e.strerror or e))
    processes.tell("remove", run.scratch)
    return run.scratch


@dataclass
class _Prepared:
    """A run ready to render: its programs, its paths, the film's frames and
    their render copies, the results reserved."""
    tools: Tools
    descriptions: List[str]  # absolute
    out: str
    sheet: Optional[str]
    keep_path: Optional[str]
    scratch: str
    version_check: Optional[Callable[[], None]]
    film: List[framing.Frame]
    options: List[str]  # POV-Ray's
    jobs_at_once: int
    root: str  # the render copies
    support: Dict[int, List[str]]  # each part's support files
    result: Reserved
    sheet_file: Optional[Reserved]
    keys: Dict[int, str]  # each frame's key for -k DIR
    pictures: str  # the scratch folder's pictures


@dataclass
class _Kept:
    """The pictures -k DIR gives back (--resume) and the record of them."""
    entries: Dict[str, Tuple[str, str]] = field(default_factory=dict)
    reused: Dict[int, bytes] = field(default_factory=dict)


def _render(opts: cli.Options, here: str, run: Run) -> None:
    """A whole run: prepared, rendered (or with --submit and --job-script
    handed to Slurm), assembled and put into place."""
    prep = _prepare(opts, here, run)
    kept = _kept_pictures(opts, run, prep)
    todo = [f for f in prep.film if f.number not in kept.reused]
    if run.slurm is not None and (opts.slurm.submit or opts.slurm.job_script is not None):
        return slurm_submit.submit(run.slurm, todo, _folder_of, slurms.command(here), prep.out)
    assembly = _render_film(opts, run, prep, kept, todo)
    _assemble(opts, run, prep, assembly)


def _prepare(opts: cli.Options, here: str, run: Run) -> _Prepared:
    """Finds the programs, checks that no output is an input, makes the
    scratch folder, runs zelvorink on each description and makes the render
    copies (here, on the farm's work folder or Slurm's), then reserves the
    result and the sheet and opens -k DIR: nothing is written before every
    file the run reads is known. The farm or Slurm state goes into run.
    Raises Failure (or UsageError) for each of these that cannot be done."""
    tools = _programs(opts, here)
    descriptions = [folders.absolute(d) for d in opts.descriptions]
    assert opts.out is not None  # cli.parse sets it
    out = folders.absolute(opts.out)
    sheet = folders.absolute(opts.sheet) if opts.sheet is not None else None
    library = []
    for folder in opts.library:
        if not os.path.isdir(folder):
            raise UsageError("-L %s: no such folder" % folder)
        library.append(folders.absolute(folder))
    keep_path = folders.absolute(opts.keep) if opts.keep is not None else None
    written = inputs.outputs(out, sheet, keep_path)
    inputs.check(written, inputs.of_run(descriptions, keep_path))
    scratch = _scratch(run)

    version_check = povray_version.start(tools.povray) if opts.logins is None else None
    film = framing.make(tools.zelvorink, descriptions, scratch)
    options = jobs.povray_options(opts.width, opts.height, opts.preview)
    jobs_at_once = opts.jobs or cli.default_jobs()
    if opts.logins is not None:
        assert tools.parallel is not None  # found for -S
        run.farm = farms.prepare(tools.parallel, tools.povray, options, opts.logins, jobs_at_once,
                                 opts.mixed_renderers, os.path.join(scratch, "job"), opts.width, opts.height)
        root = farms.root(run.farm)
    elif opts.slurm.enabled:
        assert tools.slurm is not None  # found for --slurm
        if keep_path is not None:  # the work folder, and the copies in it, go into -k DIR
            run.keep = folders.keep_folder(keep_path)
        run.slurm, root = slurms.prepare(opts.slurm, tools.slurm, run.keep, keep_path, tools.povray, options,
                                         opts.width, opts.height, descriptions, opts.jobs, scratch)
    else:
        root = os.path.join(scratch, "render")
        os.mkdir(root)
    support, adapted = adapt.make_copies(tools.adapt, library, descriptions, film, scratch, root)
    # every file the run reads is known now: nothing is written before this
    inputs.check(written, inputs.of_run(descriptions, keep_path, adapt.files_read(scratch, len(descriptions))))
    result = _reserve(run, out, "result")
    sheet_file = _reserve(run, sheet, "sheet") if sheet is not None else None
    if keep_path is not None and run.keep is None:
        run.keep = folders.keep_folder(keep_path)
    if adapted:
        say(*adapted)
    keys = _keys(film, support, root, options)

    pictures = os.path.join(scratch, "pictures")
    os.mkdir(pictures)
    return _Prepared(tools, descriptions, out, sheet, keep_path, scratch, version_check, film, options, jobs_at_once,
                     root, support, result, sheet_file, keys, pictures)


def _kept_pictures(opts: cli.Options, run: Run, prep: _Prepared) -> _Kept:
    """With -k DIR: the pictures kept there whose key is still the frame's
    and that are whole (with --resume; none without), and the record of
    them, saved into DIR. Without -k DIR: none."""
    kept = _Kept()
    if run.keep is not None:
        earlier = resume.load(run.keep) if opts.resume else {}
        for frame in prep.film:
            name = "ANM%d.png" % frame.number
            data = resume.kept_picture(run.keep, earlier, name, prep.keys[frame.number]) if opts.resume else None
            if data is not None and jobs.picture_problem(data, opts.width, opts.height) is None:
                kept.reused[frame.number] = data
                kept.entries[name] = earlier[name]
        resume.save(run.keep, kept.entries)
    return kept


def _render_film(opts: cli.Options, run: Run, prep: _Prepared, kept: _Kept,
                 todo: List[framing.Frame]) -> assemble.Assembly:
    """Starts the assembly of the film, feeds it the reused pictures, then
    renders the frames to do (here, on the farm or through Slurm), each
    picture landing as it comes; says POV-Ray's warnings and ends the farm's
    or Slurm's work. The assembly, fed every frame. Raises Failure (status
    RENDER) with the first frame that could not be rendered."""
    film = prep.film
    at_once = max(1, min(prep.jobs_at_once, len(todo)))
    where = " on %s" % opts.logins if opts.logins is not None else ""
    if run.slurm is not None:
        at_once, where = slurms.per_task(run.slurm, len(todo)), " in each Slurm task"
    if kept.reused:
        say("rendering %d of %d frames at %dx%d, %d at a time%s; %d reused from %s"
            % (len(todo), len(film), opts.width, opts.height, at_once, where, len(kept.reused), prep.keep_path))
    else:
        say("rendering %d frames at %dx%d, %d at a time%s" % (len(film), opts.width, opts.height, at_once, where))

    fps = opts.fps
    if opts.kind == "gif":
        fps, note = films.gif_rate(opts.fps)
        if note:
            say(note)
    assembly = assemble.start(opts.kind, prep.tools.ffmpeg, fps, len(film), prep.pictures, prep.scratch, prep.out,
                              opts.width, opts.height, opts.plays)
    shown = progress.Progress(len(film), reused=len(kept.reused))
    landing = _Landing(run.keep, prep.pictures, prep.scratch, kept.entries, prep.keys, assembly, shown)
    for number in sorted(kept.reused):
        _land(landing, number, kept.reused[number], False)
    logs: Dict[int, bytes] = {}
    try:
        failed = _render_frames(opts, run, prep.tools, todo, prep.root, prep.options, landing, logs,
                                prep.version_check)
        if prep.version_check is not None:
            prep.version_check()
    finally:
        if run.keep is not None:
            resume.save(run.keep, kept.entries)
    progress.end(shown)

    folded = povray_log.fold(("ANM%d.DAT" % film[n].in_part, logs[n]) for n in sorted(logs))
    if folded:
        say("POV-Ray's warnings (the number of frames that gave each):", *folded)
    if failed:
        first = failed[0].frame
        explained = frame_errors.explain(failed[0].log, "ANM%d.DAT" % first.in_part, first.number,
                                         opts.descriptions[first.part - 1], first.template_line,
                                         os.path.join(prep.scratch, "part%d" % first.part),
                                         os.path.join(prep.root, adapt.part_folder(first.part)),
                                         prep.support.get(first.part, []), 0 < failed[0].status < 128)
        _report_failures(failed, prep.descriptions, run.keep is not None, prep.keep_path, shown.done, explained)
    if run.farm is not None:
        farms.clean_up(run.farm, wait=False)
    if run.slurm is not None:
        slurms.clean_up(run.slurm, wait=False)
    return assembly


def _assemble(opts: cli.Options, run: Run, prep: _Prepared, assembly: assemble.Assembly) -> None:
    """Ends the assembly, checks the film made and reads it back; writes it
    (and the contact sheet) into the reserved files and renames them into
    place; waits for the farm's or Slurm's clean-up; says what was written
    and prints the result's name on standard output. Raises Failure
    (ASSEMBLE for a bad film, CANT_CREATE for a result not written)."""
    film = prep.film
    made = assemble.finish(assembly)
    problem = assemble.check(opts.kind, prep.tools.ffprobe, made, len(film), opts.width, opts.height, opts.plays)
    with open(made, "rb") as f:
        data = f.read()
    if problem:
        raise Failure(Status.ASSEMBLE, "ffmpeg made a bad %s: %s" % (prep.out, problem))
    _write_reserved(prep.result, data)
    if prep.sheet_file is not None:
        assert prep.tools.montage is not None  # found for --sheet
        sheet_png = os.path.join(prep.scratch, "sheet.png")
        assemble.sheet(prep.tools.montage, prep.pictures, len(film), opts.width, opts.height, sheet_png)
        with open(sheet_png, "rb") as f:
            _write_reserved(prep.sheet_file, f.read())
        _put_in_place(run, prep.sheet_file)
    _put_in_place(run, prep.result)
    if run.farm is not None and run.farm.cleaner is not None:
        run.farm.cleaner.join(40)
    if run.slurm is not None:
        slurms.clean_up(run.slurm, wait=True)
    say("%d frames, %s, written to %s" % (len(film), films.size_written(opts.kind, opts.width, opts.height), prep.out))
    if prep.sheet is not None:
        say("the contact sheet is %s" % prep.sheet)
    if prep.keep_path is not None:
        say("the frames are in %s" % prep.keep_path)
    streams.write_out(os.fsencode(prep.out) + b"\n")


def _keys(film: List[framing.Frame], support: Dict[int, List[str]], root: str, options: List[str]) -> Dict[int, str]:
    """Each frame's key for -k DIR: its render options, its frame file and
    its part's support files."""
    parts: Dict[int, List[Tuple[str, bytes]]] = {}
    keys = {}
    for frame in film:
        folder = os.path.join(root, adapt.part_folder(frame.part))
        if frame.part not in parts:
            files = []
            for name in support.get(frame.part, []):
                with open(os.path.join(folder, name), "rb") as f:
                    files.append((name, f.read()))
            parts[frame.part] = files
        with open(os.path.join(folder, "ANM%d.DAT" % frame.in_part), "rb") as f:
            keys[frame.number] = resume.key(options, f.read(), parts[frame.part])
    return keys


@dataclass
class _Landing:
    """Where a picture goes once it is there."""
    keep: Optional[folders.Folder]
    pictures: str
    scratch: str
    entries: Dict[str, Tuple[str, str]]
    keys: Dict[int, str]
    assembly: assemble.Assembly
    shown: progress.Progress
    saved: float = 0.0


def _land(landing: _Landing, number: int, picture: bytes, keep_too: bool) -> None:
    """Picture number is there: into the scratch folder (and -k DIR, with
    its record), fed to the assembly, counted."""
    name = "ANM%d.png" % number
    try:
        with open(os.path.join(landing.pictures, name), "wb") as f:
            f.write(picture)
    except OSError as e:
        raise folders.write_failure(e, landing.scratch, name, Status.SCRATCH)
    if keep_too and landing.keep is not None:  # (a reused picture is there already)
        folders.write_file(landing.keep, name, picture, Status.CANT_CREATE)
        landing.entries[name] = (landing.keys[number], resume.sha256(picture))
        if time.monotonic() - landing.saved >= RECORD_EVERY:
            resume.save(landing.keep, landing.entries)
            landing.saved = time.monotonic()
    assemble.picture_ready(landing.assembly, number)
    progress.frame_done(landing.shown)


def _folder_of(frame: framing.Frame) -> str:
    return adapt.part_folder(frame.part)


def _render_frames(opts: cli.Options, run: Run, tools: Tools, todo: List[framing.Frame], root: str,
                   options: List[str], landing: _Landing, logs: Dict[int, bytes],
                   version_check: Optional[Callable[[], None]] = None) -> List[jobs.Result]:
    """Renders the frames to do, each picture landing as it comes; the
    frames that could not be rendered (their POV-Ray messages in logs).
    version_check is called when the first frame is back."""
    if not todo:
        return []
    results: "queue.Queue" = queue.Queue()
    folder_of = _folder_of
    if run.farm is not None:
        workers = [farms.render(run.farm, todo, folder_of, results)]
    elif run.slurm is not None:
        workers = [slurms.render(run.slurm, todo, folder_of, results)]
    else:
        workers = jobs.render_local(todo, root, folder_of, tools.povray, options,
                                    opts.jobs or cli.default_jobs(), results)
    failed: List[jobs.Result] = []
    running = len(workers)
    while running:
        got = results.get()
        if version_check is not None:
            version_check()
        if got is None:
            running -= 1
        elif isinstance(got, Failure):
            raise got
        elif isinstance(got, OSError):
            raise Failure(Status.RENDER, "cannot start POV-Ray: %s" % (got.strerror or got))
        elif isinstance(got, list):
            failed.extend(got)
        else:
            logs[got.frame.number] = got.log
            if got.problem is None and got.status == 0:
                got.problem = jobs.picture_problem(got.picture, opts.width, opts.height)
            if got.status != 0 or got.problem is not None:
                failed.append(got)
                if run.keep is None:
                    break  # without DIR a failed frame ends the run
                continue
            _land(landing, got.frame.number, got.picture, True)
    return sorted(failed, key=lambda r: r.frame.number)


def _report_failures(failed: List[jobs.Result], descriptions: List[str], kept: bool, keep_path: Optional[str],
                     done: int, explained: dict) -> None:
    first = failed[0]
    name = framing.frame_name(first.frame, descriptions)
    on = " on %s" % first.host if first.host else ""
    lines: List[str] = []
    if first.status != 0:
        message = "povray could not render %s (%s)%s; its messages end:" % (name, povray_log.why(first.status), on)
        lines = povray_log.tail("\n".join(explained["lines"]).encode())
    elif first.farm and first.picture is None:
        message = "no picture of %s came back%s (%s); the messages end:" % (
            name, " from %s" % first.host if first.host else "", first.problem)
        lines = povray_log.tail(first.log, 8)
    elif first.farm:
        message = "the picture of %s did not come back whole from %s (%s)" % (name, first.host, first.problem)
    else:
        message = "povray gave no whole picture of %s: %s" % (name, first.problem)
    more = []
    if len(failed) > 1:
        more.append("%d frames not rendered: %s" % (len(failed), " ".join(str(r.frame.number) for r in failed)))
    if explained["kept"]:
        more.append("the frame file that failed is kept: %s%s" % (explained["kept"], explained["beside"]))
    if kept:
        more.append("the %d rendered frames are in %s; --resume renders only the rest" % (done, keep_path))
    raise Failure(Status.RENDER, message, *lines, after=more)


def _write_reserved(r: Reserved, data: bytes) -> None:
    try:
        folders.write_all(r.fd, data)
        os.lseek(r.fd, 0, os.SEEK_SET)
        back = b""
        while len(back) < len(data) + 1:
            chunk = os.read(r.fd, len(data) + 1 - len(back))
            if not chunk:
                break
            back += chunk
    except OSError as e:
        raise folders.write_failure(e, r.folder.path, os.path.basename(r.path), Status.CANT_CREATE)
    if back != data:
        raise Failure(Status.CANT_CREATE, "%s did not read back as written" % r.path)


def _put_in_place(run: Run, r: Reserved) -> None:
    try:
        os.close(r.fd)
        r.fd = -1
        folders.put_in_place(r.folder, r.temp, os.path.basename(r.path))
    except OSError as e:
        raise Failure(Status.CANT_CREATE, "cannot put the %s into place as %s: %s" % (r.what, r.path, e.strerror or e))
    run.reserved.remove(r)
    folders.close(r.folder)
