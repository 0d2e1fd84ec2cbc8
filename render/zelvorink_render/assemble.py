"""The moving picture made of the rendered frames.

GIF: one palette for the whole film, made by ffmpeg's palettegen from every
picture in frame order while the other frames still render (so it is the
palette that a single ffmpeg pass over all frames makes). A few ffmpeg
encoders, started at the same time, are fed runs of consecutive frames as
they are rendered, each with the frame before its run as a lead (so that the
first frame of its run is stored as a change from the right picture); once
the palette is made it is handed to them through a pipe, they map their
frames onto it, and their GIFs are spliced into one looping GIF, the lead
frames dropped. The result is the GIF of one palettegen + paletteuse pass,
made on several processors. A short film of small frames goes through one
ffmpeg that does both steps. MP4, WebP and APNG: one ffmpeg fed the pictures
in frame order as they are rendered. A contact sheet: ImageMagick's montage.
"""

from __future__ import annotations

import errno
import math
import os
import subprocess
import threading
import time
from dataclasses import dataclass, field
from typing import Iterable, List, Optional

from . import bounded, films, gif, processes
from .cli import cpu_count
from .errors import Failure, Status

FFMPEG_QUIET = ["-nostdin", "-y", "-loglevel", "error"]
PICTURES_IN = ["-f", "image2pipe", "-c:v", "png", "-i", "-"]
# paletteuse and ffmpeg's GIF encoder take about this long per pixel of a
# frame; each encoder gets a run of frames of about RUN_SECONDS (an encoder
# costs about 0.1 s of processor time to start).
SECONDS_PER_PIXEL = 1e-7
RUN_SECONDS = 0.15
# What ffmpeg makes of the pictures for each kind of film fed through one
# ffmpeg (PLAYS: how many times it plays). H.264 in yuv420p wants even sizes:
# an odd width or height gets a black line. A WebP is lossy at quality 80,
# from ffmpeg's 4:2:0 (closer to the pictures than libwebp's own, at that
# size: docs/performance.md); an APNG keeps the pictures' own pixels, each
# row filtered the way that packs best.
ONE_FFMPEG = {
    "mp4": ["-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-pix_fmt", "yuv420p", "-f", "mp4"],
    "webp": ["-pix_fmt", "yuv420p", "-c:v", "libwebp_anim", "-lossless", "0", "-quality", "80", "-loop", "PLAYS",
             "-f", "webp"],
    "apng": ["-pix_fmt", "rgb24", "-pred", "mixed", "-plays", "PLAYS", "-f", "apng"],
}


@dataclass
class Fed:
    """An ffmpeg fed pictures on its standard input, in frame order."""
    proc: subprocess.Popen
    frames: List[int]
    log: str  # its messages, a file in the scratch folder
    thread: Optional[threading.Thread] = None
    error: Optional[str] = None
    made: str = ""  # the file it writes
    lead: bool = False  # its first frame is the lead of a run
    palette_pipe: str = ""


@dataclass
class Assembly:
    kind: str
    ffmpeg: str
    fps: int
    total: int
    pictures: str  # the folder of ANM<frame>.png
    scratch: str
    out: str  # the result's name, for messages
    plays: int = 0  # how many times the film plays, 0 for ever
    cond: threading.Condition = field(default_factory=threading.Condition)
    ready: set = field(default_factory=set)
    feeds: List[Fed] = field(default_factory=list)  # the palette's (or the only) one first


def encoders_for(frames: int, width: int, height: int, cpus: int) -> int:
    """A run of about RUN_SECONDS for each encoder, one for every two
    processors at most (more would cost more to start than they save)."""
    wanted = math.ceil(frames * width * height * SECONDS_PER_PIXEL / RUN_SECONDS)
    return max(1, min(wanted, max(1, cpus // 2), frames))


def runs(frames: int, encoders: int) -> List[range]:
    """Consecutive runs of frames, one per encoder, of sizes that differ by
    one at most."""
    size, extra = divmod(frames, encoders)
    out, start = [], 0
    for i in range(encoders):
        end = start + size + (1 if i < extra else 0)
        out.append(range(start, end))
        start = end
    return out


def _start_fed(a: Assembly, argv: List[str], frames: Iterable[int], name: str, made: str) -> Fed:
    log = os.path.join(a.scratch, name + ".log")
    with open(log, "wb") as f:
        proc = processes.spawn(argv, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=f)
    fed = Fed(proc, list(frames), log, made=made)
    fed.thread = threading.Thread(target=_feed, args=(a, fed), daemon=True)
    fed.thread.start()
    a.feeds.append(fed)
    return fed


def start(kind: str, ffmpeg: str, fps: int, total: int, pictures: str, scratch: str, out: str,
          width: int, height: int, plays: int = 0) -> Assembly:
    """Starts the ffmpegs that are fed the pictures as they are rendered."""
    a = Assembly(kind, ffmpeg, fps, total, pictures, scratch, out, plays)
    quiet = [ffmpeg] + FFMPEG_QUIET
    if kind in ONE_FFMPEG:
        made = os.path.join(scratch, "film." + kind)
        _start_fed(a, quiet + ["-f", "image2pipe", "-c:v", "png", "-framerate", str(fps), "-i", "-"] +
                   [str(plays) if arg == "PLAYS" else arg for arg in ONE_FFMPEG[kind]] + [made],
                   range(total), "film", made)
        return a
    encoders = encoders_for(total, width, height, cpu_count())
    if encoders == 1:
        made = os.path.join(scratch, "run0.gif")
        _start_fed(a, quiet + PICTURES_IN + ["-filter_complex", "split[a][b];[a]palettegen[p];[b][p]paletteuse",
                                             "-f", "gif", made], range(total), "run0", made)
        return a
    palette = os.path.join(scratch, "palette.png")
    # (palettegen is fed one picture at a time: threads would only cost)
    _start_fed(a, quiet + ["-threads", "1", "-filter_threads", "1"] + PICTURES_IN +
               ["-vf", "palettegen", "-update", "1", palette], range(total), "palette", palette)
    for i, run in enumerate(runs(total, encoders)):
        lead = run.start > 0
        pipe = os.path.join(scratch, "palette%d" % i)
        os.mkfifo(pipe, 0o600)
        made = os.path.join(scratch, "run%d.gif" % i)
        fed = _start_fed(a, quiet + PICTURES_IN + ["-f", "png_pipe", "-i", pipe, "-filter_complex",
                                                   "[0:v][1:v]paletteuse", "-f", "gif", made],
                         range(run.start - lead, run.stop), "run%d" % i, made)
        fed.lead, fed.palette_pipe = lead, pipe
    return a


def picture_ready(a: Assembly, frame: int) -> None:
    with a.cond:
        a.ready.add(frame)
        a.cond.notify_all()


def _feed(a: Assembly, fed: Fed) -> None:
    stdin = fed.proc.stdin
    assert stdin is not None  # spawned with stdin=PIPE
    try:
        for n in fed.frames:
            with a.cond:
                while n not in a.ready:
                    a.cond.wait()
            with open(os.path.join(a.pictures, "ANM%d.png" % n), "rb") as f:
                data = f.read()
            stdin.write(data)
    except OSError as e:
        fed.error = str(e)
    finally:
        try:
            stdin.close()
        except OSError:
            pass


def _wait(a: Assembly, fed: Fed) -> None:
    assert fed.thread is not None  # started with the ffmpeg
    fed.thread.join()
    status = processes.status_of(fed.proc.wait())
    processes.finished(fed.proc)
    if status != 0 or fed.error:
        tail = bounded.file_tail(fed.log).decode("utf-8", "replace").splitlines()[-8:]
        raise Failure(Status.ASSEMBLE, "ffmpeg could not make %s (status %d); its messages end:"
                      % (a.out, status), *tail)


def _hand_over(fed: Fed, palette: bytes) -> None:
    """Writes the palette into the encoder's pipe, once it has opened it."""
    while True:
        try:
            fd = os.open(fed.palette_pipe, os.O_WRONLY | os.O_NONBLOCK)
            break
        except OSError as e:
            if e.errno != errno.ENXIO or fed.proc.poll() is not None:
                return  # the encoder is gone: _wait reports it
            time.sleep(0.005)
    try:
        os.set_blocking(fd, True)
        view = memoryview(palette)
        while view:
            view = view[os.write(fd, view):]
    except OSError:
        pass
    finally:
        os.close(fd)


def finish(a: Assembly) -> str:
    """Once every picture is ready: the result's file (in the scratch
    folder)."""
    first = a.feeds[0]
    _wait(a, first)
    if a.kind in ONE_FFMPEG:
        return first.made
    encoders = a.feeds[1:] or [first]
    if a.feeds[1:]:
        with open(first.made, "rb") as f:
            palette = f.read()
        for fed in encoders:
            _hand_over(fed, palette)
        for fed in encoders:
            _wait(a, fed)
    parts = []
    for fed in encoders:
        with open(fed.made, "rb") as f:
            parts.append((f.read(), fed.lead))
    try:
        data = gif.splice(parts, a.fps, films.gif_loop_count(a.plays))
    except gif.GifError as e:
        raise Failure(Status.ASSEMBLE, "could not put the frames together into %s: %s" % (a.out, e))
    path = os.path.join(a.scratch, "film.gif")
    with open(path, "wb") as f:
        f.write(data)
    return path


def check(kind: str, ffprobe: Optional[str], path: str, frames: int, width: int, height: int,
          plays: int) -> Optional[str]:
    """What is wrong with the finished film, or None."""
    if kind == "mp4":
        return check_mp4(ffprobe or "ffprobe", path, frames, width, height)
    with open(path, "rb") as f:
        data = f.read()
    if kind == "gif":
        return gif.check(data, frames, width, height, films.gif_loop_count(plays))
    if kind == "webp":
        return films.webp_problem(data, frames, width, height, plays)
    return films.apng_problem(data, frames, width, height, plays)


def check_mp4(ffprobe: str, path: str, frames: int, width: int, height: int) -> Optional[str]:
    """What is wrong with the MP4, or None: its size and frame count."""
    ran = processes.run([ffprobe, "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                         "stream=width,height,nb_read_frames", "-of", "csv=p=0", path])
    if ran.status != 0:
        tail = ran.err.decode("utf-8", "replace").splitlines()[-2:]
        return "it cannot be read back (status %d): %s" % (ran.status, " ".join(tail))
    fields = ran.out.decode("ascii", "replace").strip().split(",")
    w, h = width + width % 2, height + height % 2
    if len(fields) != 3 or not all(f.isdigit() for f in fields):
        return "ffprobe found no video in it"
    if (int(fields[0]), int(fields[1])) != (w, h):
        return "it is %sx%s, not %dx%d" % (fields[0], fields[1], w, h)
    if int(fields[2]) != frames:
        return "it has %s frames, not %d" % (fields[2], frames)
    return None


def sheet(montage: str, pictures: str, frames: int, width: int, height: int, path: str) -> None:
    """A contact sheet of all frames in path, pictures at most 320 wide."""
    cols = math.isqrt(frames)
    if cols * cols < frames:
        cols += 1
    tile = "%dx%d" % (width, height) if width <= 320 else "320x%d" % ((height * 320 + width // 2) // width)
    argv = [montage] + ["ANM%d.png" % f for f in range(frames)] + [
        "-tile", "%dx" % cols, "-geometry", tile + "+2+2", "-background", "#202020", "png:" + path]
    ran = processes.run(argv, cwd=pictures, stderr=subprocess.STDOUT)
    if ran.status != 0 or not os.path.isfile(path) or os.path.getsize(path) == 0:
        raise Failure(Status.ASSEMBLE, "montage could not make the sheet (status %d); its messages end:" % ran.status,
                      *ran.out.decode("utf-8", "replace").splitlines()[-8:])
