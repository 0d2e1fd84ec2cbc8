"""The command line: options before or after the descriptions, checked
before anything is started."""

from __future__ import annotations

import os
import re
from dataclasses import dataclass, field
from typing import Dict, List, Optional, Tuple

from . import films, logins as login_check, slurm_cli
from .errors import PROG, UsageError

VALUE_OPTIONS = ("-s", "-j", "-r", "-o", "-k", "-S", "-L")


@dataclass
class Options:
    descriptions: List[str] = field(default_factory=list)
    width: int = 320
    height: int = 240
    jobs: Optional[int] = None
    fps: int = 12
    out: Optional[str] = None
    kind: str = "gif"
    plays: int = 0  # --loop: how many times the film plays, 0 for ever
    keep: Optional[str] = None
    resume: bool = False
    logins: Optional[str] = None
    library: List[str] = field(default_factory=list)
    sheet: Optional[str] = None
    preview: bool = False
    adapt: bool = True
    mixed_renderers: bool = False
    help: bool = False
    version: bool = False
    slurm: slurm_cli.SlurmOptions = field(default_factory=slurm_cli.SlurmOptions)


def cpu_count() -> int:
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def default_jobs() -> int:
    # POV-Ray waits through most of a small frame (docs/performance.md):
    # four frames per processor keep the processors busy.
    return 4 * cpu_count()


def usage() -> str:
    return """Usage: %(prog)s [options] DESCRIPTION...

Turns zelvorink animation descriptions into an animated GIF, WebP or APNG,
or an MP4.
zelvorink writes each description's frame files in a scratch folder;
zelvorink-adapt (where installed) makes copies of them, with the include and
data files they name, that POV-Ray 3.7 accepts; POV-Ray renders the copies
(+MV1.0), many at once, here or with GNU parallel on other machines; ffmpeg
makes the GIF (one palette for the whole film), the WebP, the APNG or the
MP4.

Several descriptions make one film, their frames numbered on.  Where the
last frame of one and the first frame of the next are the same (the same
text and the same numbers: -0.000 is 0.000), the film shows that frame once.

Options (before or after the descriptions):
  -s WIDTHxHEIGHT  picture size in pixels (default 320x240; a GIF holds at
                   most 65535 each way, an MP4 16384, a WebP 16383)
  -j JOBS          frames rendered at the same time, one render thread each
                   (default: four per processor, here %(jobs)d)
  -r FPS           frames per second of the result, 1 to 99 (default 12; a
                   GIF shows whole hundredths of a second, at most 50)
  -o OUT           result file, ending in .gif, .webp, .apng or .mp4
                   (default: the first description's name with .gif, in
                   the current folder)
  --loop N         a GIF, WebP or APNG plays N times; 0: for ever (the
                   default), 1: once
  -k DIR           keep the pictures ANM0.png, ANM1.png, ... in DIR, each
                   put there as soon as it is rendered; DIR must be yours
                   and writable by no one else
  --resume         with -k DIR: reuse the pictures in DIR whose frame file,
                   include and data files and render options are unchanged;
                   render only the rest
  -S LOGINS        render on these machines, GNU parallel's --sshlogin
                   list, e.g. 8/host1,8/host2,: (':' is this machine); each
                   needs povray (the same build everywhere), perl and rsync;
                   a frame that fails, or whose picture does not come back
                   whole, is tried on another machine; a login is
                   [N/][USER@]HOST, ssh's options go in PARALLEL_SSH
  -L DIR           a folder where zelvorink-adapt looks for include and data
                   files, after each description's own folder (repeatable)
  --mixed-renderers  with -S: allow machines whose POV-Ray builds differ
  --slurm          render through Slurm: one array job whose tasks render
                   JOBS frames each (-j, default 4), in a work folder made in
                   -k DIR or --work DIR, which the nodes must see; failed
                   frames are submitted once more; Ctrl-C cancels the jobs
  --sbatch OPTION  with --slurm: one of sbatch's options, as one word:
                   e.g. --sbatch --partition=short --sbatch --time=1:00:00
  --tasks-at-once N  with --slurm: at most N tasks running at once
  --work DIR       with --slurm: the folder on the shared file system for
                   the work folder (default: -k DIR)
  --submit         with --slurm: submit the render job and a film job that
                   waits for it, print their ids and return
  --job-script FILE  with --slurm: write those sbatch commands into FILE
  --sheet FILE.png also make a contact sheet of all frames
  --preview        a first look: half the width and height, low quality,
                   no anti-aliasing
  --no-adapt       render the frame files exactly as zelvorink wrote them
  -h, --help       show this help and exit
  --version        show the version and exit

Environment: ZELVORINK, ZELVORINK_ADAPT, POVRAY, PARALLEL_BIN, FFMPEG,
FFPROBE, MONTAGE name the programs (default: zelvorink and zelvorink-adapt
beside this command or on PATH, povray, parallel, ffmpeg, ffprobe, montage);
PARALLEL_SSH the ssh command for -S; TMPDIR where the scratch folder goes;
SLURM_CONF and sbatch's SBATCH_* variables as Slurm reads them.

Exit status:
  0      the result was written and checked
  1-15   zelvorink's error code, after its report
  64     bad command line, or an output that is a file the run reads
  65     no frames
  69     a program is missing, povray is not POV-Ray 3.7 or 3.8, or the
         hosts' POV-Ray builds differ
  70     a frame could not be rendered
  71     the film or sheet could not be made, or is not right
  72     zelvorink-adapt failed     73  the result, sheet or DIR cannot be written
  74     the scratch folder cannot be made or written, or standard output;
         the system refused files, threads or memory
  75     zelvorink crashed, or an internal error of this command
  80     Slurm refused a job    81  the Slurm nodes do not see the work folder
  82     Slurm ended a task before it rendered its frames, twice
  129, 130, 143  stopped by SIGHUP, SIGINT, SIGTERM
""" % {"prog": PROG, "jobs": default_jobs()}


def _split(argv: List[str]) -> Tuple[Options, Dict[str, str]]:
    """The options as given, and the values of those that take one (not yet
    checked)."""
    opts = Options()
    given: Dict[str, str] = {}
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg in ("-h", "--help"):
            opts.help = True
            return opts, given
        if arg == "--version":
            opts.version = True
            return opts, given
        if arg == "--":
            opts.descriptions.extend(args)
            break
        flag = {"--resume": "resume", "--preview": "preview", "--mixed-renderers": "mixed_renderers"}.get(arg)
        if flag:
            setattr(opts, flag, True)
            continue
        if arg == "--no-adapt":
            opts.adapt = False
            continue
        if arg in VALUE_OPTIONS or arg in ("--sheet", "--loop"):
            if not args:
                raise UsageError("option %s needs a value" % arg)
            name, value = arg, args.pop(0)
        elif arg[:2] in VALUE_OPTIONS and len(arg) > 2:
            name, value = arg[:2], arg[2:]
        elif arg.startswith(("--sheet=", "--loop=")):
            name, _, value = arg.partition("=")
        elif arg.startswith("-") and len(arg) > 1:
            raise UsageError("unknown option %s" % arg)
        else:
            opts.descriptions.append(arg)
            continue
        if value == "":
            raise UsageError("option %s needs a value" % name)
        if name == "-L":
            opts.library.append(value)
        else:
            given[name] = value
    return opts, given


def parse(argv: List[str]) -> Options:
    """The options, checked; UsageError (status 64) for a bad command line."""
    argv, slurm = slurm_cli.take(argv, VALUE_OPTIONS + ("--sheet",))
    opts, given = _split(argv)
    opts.slurm = slurm
    if opts.help or opts.version:
        return opts
    if not opts.descriptions:
        raise UsageError("no animation description given")
    size = given.get("-s", "320x240")
    m = re.fullmatch(r"([1-9][0-9]{0,4})x([1-9][0-9]{0,4})", size)
    if not m:
        raise UsageError("size '%s' is not WIDTHxHEIGHT, e.g. 320x240" % size)
    opts.width, opts.height = int(m.group(1)), int(m.group(2))
    jobs = given.get("-j")
    if jobs is not None:
        if not re.fullmatch(r"[1-9][0-9]{0,3}", jobs):
            raise UsageError("jobs '%s' is not a positive number" % jobs)
        opts.jobs = int(jobs)
    fps = given.get("-r", "12")
    if not re.fullmatch(r"[1-9][0-9]?", fps):
        raise UsageError("frame rate '%s' is not a number from 1 to 99" % fps)
    opts.fps = int(fps)
    opts.keep = given.get("-k")
    if opts.resume and opts.keep is None:
        raise UsageError("--resume needs -k DIR, the folder with the pictures of the earlier run")
    opts.sheet = given.get("--sheet")
    if opts.sheet is not None and not opts.sheet.lower().endswith(".png"):
        raise UsageError("the sheet '%s' must end in .png" % opts.sheet)
    out = given.get("-o")
    if out is None:
        base = os.path.basename(opts.descriptions[0])
        out = os.path.splitext(base)[0] + ".gif"
    kind = films.kind_of(out)
    if kind is None:
        raise UsageError("the result '%s' must end in %s" % (out, films.endings()))
    opts.kind, opts.out = kind, out
    loop = given.get("--loop")
    if loop is not None:
        plays = films.parse_plays(loop)
        if plays is None:
            raise UsageError("--loop '%s' is not a number from 0 (for ever) to %d" % (loop, films.MOST_PLAYS))
        if kind not in films.LOOPING:
            raise UsageError("--loop is for a GIF, WebP or APNG; an MP4 has no loop count")
        opts.plays = plays
    if opts.preview:
        opts.width, opts.height = (opts.width + 1) // 2, (opts.height + 1) // 2
    _, called, limit = films.KINDS[opts.kind]
    if opts.width > limit or opts.height > limit:
        raise UsageError("size '%s' is too large for %s: at most %d pixels each way" % (size, called, limit))
    opts.logins = given.get("-S")
    if opts.logins is not None:
        login_check.check(opts.logins)
    if opts.mixed_renderers and opts.logins is None:
        raise UsageError("--mixed-renderers is for -S LOGINS, the machines that render")
    if opts.library and not opts.adapt:
        raise UsageError("-L is for zelvorink-adapt's copies; it cannot go with --no-adapt")
    slurm_cli.check(slurm, opts.keep, opts.logins)
    return opts
