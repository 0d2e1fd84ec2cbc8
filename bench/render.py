"""Times zelvorink-render against what a POV-Ray user does without it, in one
run, the contenders taking turns round after round (medians), and writes the
tables into docs/performance.md:

  - at 320x240, bench/render_scene.dat (51 frames) and examples/combined.dat
    (24): zelvorink-render; the one-liner a POV-Ray user writes (zelvorink,
    then `parallel povray ... ::: ANM*.DAT`, then one ffmpeg palettegen +
    paletteuse pass); POV-Ray's own animation loop (+KFI0 +KFF50 over a
    scene that includes ANM<frame_number>.DAT), then the same ffmpeg pass;
  - at 1280x960, the bench scene: zelvorink-render and the one-liner;
  - wall time, processor time (of every process here that ended), the GIF's
    size, the time after the last frame;
  - the ways of making the GIF of the same frames: the one ffmpeg pass, a
    palette per frame (spliced), gifsicle over those, zelvorink-render's;
    size, time and how far the frames are from the pictures (RMSE);
  - 51 frames of 96x72 on two loopback hosts (-S) against this machine;
  - the films of the same 51 frames at 320x240: GIF, WebP, APNG and MP4,
    each with its wall and processor time, its size and how far its frames
    are from the pictures (RMSE), written between their own markers.

    bench/render.py [BUILD_DIR] [films]    (default build; films: only the films)

Environment: RUNS (rounds, default 3), DOC (default docs/performance.md),
BENCH_DIR (temporary files; default /dev/shm where there is one).
"""

import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()
ONLY_FILMS = sys.argv[2:] == ["films"]
FILM_KINDS = ("gif", "webp", "apng", "mp4")
RENDER = BUILD / "zelvorink-render"
ZELVORINK = BUILD / "zelvorink"
RUNS = int(os.environ.get("RUNS", "3"))
DOC = Path(os.environ.get("DOC", ROOT / "docs" / "performance.md"))
SCENE = ROOT / "bench" / "render_scene.dat"
COMBINED = ROOT / "examples" / "combined.dat"
CORES = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
FFMPEG = ["ffmpeg", "-nostdin", "-y", "-loglevel", "error"]
ONE_PASS = FFMPEG + ["-framerate", "12", "-start_number", "0", "-i", "ANM%d.png", "-filter_complex",
                     "split[a][b];[a]palettegen[p];[b][p]paletteuse", "-loop", "0"]
LOOP_SCENE = '#declare Frame_File = concat("ANM", str(frame_number, 0, 0), ".DAT")\n#version 1.0;\n#include Frame_File\n'

sys.path.insert(0, str(BUILD / "python"))
sys.path.insert(0, str(ROOT / "tests" / "render"))


def cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def timed(argv, cwd, env=None, stderr=subprocess.DEVNULL):
    """Wall and processor seconds of a command; fails with it."""
    t0, c0 = time.monotonic(), cpu()
    p = subprocess.run(argv, cwd=str(cwd), env=env, stdout=subprocess.DEVNULL, stderr=stderr)
    if p.returncode != 0:
        sys.exit("bench: failed (status %d): %s" % (p.returncode, " ".join(map(str, argv))))
    return time.monotonic() - t0, cpu() - c0


def fresh(folder):
    shutil.rmtree(str(folder), ignore_errors=True)
    folder.mkdir()
    return folder


def frames_of(scene, folder):
    subprocess.run([str(ZELVORINK), str(scene)], cwd=str(folder), stdout=subprocess.DEVNULL, check=True)
    return len(list(folder.glob("ANM*.DAT")))


def ours(work, scene, size, extra=(), env=None, film="film.gif"):
    """zelvorink-render: wall, processor, the film's size, seconds after the last frame."""
    folder = fresh(work / "ours")
    t0, c0 = time.monotonic(), cpu()
    p = subprocess.Popen([str(RENDER), "-s", size, "-o", film] + list(extra) + [str(scene)], cwd=str(folder),
                         env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    last = None
    for line in p.stderr:
        parts = line.split()
        if len(parts) == 2 and parts[0] == b"frame" and parts[1].split(b"/")[0] == parts[1].split(b"/")[1]:
            last = time.monotonic()
    if p.wait() != 0 or last is None:
        sys.exit("bench: zelvorink-render failed on %s at %s" % (scene, size))
    end = time.monotonic()
    return end - t0, cpu() - c0, (folder / film).stat().st_size, end - last


def one_liner(work, scene, size):
    w, h = size.split("x")
    folder = fresh(work / "one-liner")
    wall = cpu_time = 0.0
    steps = [[str(ZELVORINK), str(scene)],
             ["parallel", "--will-cite", "povray", "+MV1.0", "-D", "+FN", "+W" + w, "+H" + h, "+A0.3", "+I{}",
              "+O{.}.png", ">/dev/null", "2>&1", ":::"],
             ONE_PASS + ["film.gif"]]
    for i, step in enumerate(steps):
        if i == 1:
            step = step + sorted(p.name for p in folder.glob("ANM*.DAT"))
        t, c = timed(step, folder)
        wall, cpu_time = wall + t, cpu_time + c
    return wall, cpu_time, (folder / "film.gif").stat().st_size, t


def animation_loop(work, scene, size):
    w, h = size.split("x")
    folder = fresh(work / "loop")
    t0, c0 = timed([str(ZELVORINK), str(scene)], folder)
    last = len(list(folder.glob("ANM*.DAT"))) - 1
    (folder / "loop.pov").write_text(LOOP_SCENE)
    t1, c1 = timed(["povray", "-D", "+FN", "+W" + w, "+H" + h, "+A0.3", "+KFI0", "+KFF%d" % last, "+Iloop.pov",
                    "+OANM.png"], folder)
    digits = len(str(last))
    for k in range(last + 1):
        os.rename(str(folder / ("ANM%0*d.png" % (digits, k))), str(folder / ("ANM%d.png" % k)))
    t2, c2 = timed(ONE_PASS + ["film.gif"], folder)
    return t0 + t1 + t2, c0 + c1 + c2, (folder / "film.gif").stat().st_size, t2


def median_rows(results):
    return {name: [statistics.median(v[i] for v in runs) for i in range(4)] for name, runs in results.items()}


def contest(work, scene, size, contenders):
    results = {name: [] for name, _ in contenders}
    for round_ in range(RUNS):
        for name, run in contenders:
            print("bench: %s %s round %d: %s" % (scene.name, size, round_ + 1, name), file=sys.stderr)
            results[name].append(run(work, scene, size))
    return median_rows(results)


def gif_ways(work, size):
    """The ways of making the GIF of the bench scene's frames at size."""
    from zelvorink_render import gif

    folder = fresh(work / "ways")
    ran = subprocess.run([str(RENDER), "-s", size, "-k", "pictures", "-o", "ours.gif", str(SCENE)], cwd=str(folder),
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if ran.returncode != 0:
        sys.exit("bench: zelvorink-render failed")
    pictures = folder / "pictures"
    n = len(list(pictures.glob("ANM*.png")))
    rows = []
    t, _ = timed(ONE_PASS + [str(folder / "one.gif")], pictures)
    rows.append(("ffmpeg, one palettegen + paletteuse pass", t, folder / "one.gif"))
    t0 = time.monotonic()
    procs = []
    for i in range(CORES):
        picks = b"".join((pictures / ("ANM%d.png" % f)).read_bytes() for f in range(i, n, CORES))
        p = subprocess.Popen(FFMPEG + ["-f", "image2pipe", "-c:v", "png", "-i", "-", "-filter_complex",
                                       "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1",
                                       "-gifflags", "-offsetting-transdiff", "-f", "gif", str(folder / ("e%d.gif" % i))],
                             stdin=subprocess.PIPE)
        procs.append((p, picks))
    for p, picks in procs:
        p.communicate(picks)
    per_frame = [gif.read((folder / ("e%d.gif" % i)).read_bytes()) for i in range(CORES)]
    parts = [(_one_frame(per_frame[f % CORES], per_frame[f % CORES].frames[f // CORES]), False) for f in range(n)]
    (folder / "frames.gif").write_bytes(gif.splice(parts, 12))
    rows.append(("%d encoders, a palette per frame, spliced" % CORES, time.monotonic() - t0, folder / "frames.gif"))
    t, _ = timed(["gifsicle", "--no-warnings", "-O3", "--colors", "256", str(folder / "frames.gif"), "-o",
                  str(folder / "gifsicle.gif")], folder)
    rows.append(("the same, then gifsicle -O3 --colors 256", t, folder / "gifsicle.gif"))
    rows.append(("zelvorink-render (one palette, runs of frames spliced)", None, folder / "ours.gif"))
    out = []
    for name, seconds, path in rows:
        out.append((name, seconds, path.stat().st_size, _rmse(path, pictures, n, folder)))
    return out


def _one_frame(whole, frame):
    """A GIF of one frame of another, with that one's screen and table."""
    import struct
    head = b"GIF89a" + struct.pack("<HHBBB", whole.width, whole.height, whole.packed, whole.background, whole.aspect)
    image = b"\x2C" + struct.pack("<HHHHB", frame.left, frame.top, frame.width, frame.height, frame.packed)
    return head + (whole.table or b"") + image + (frame.table or b"") + frame.data + b"\x3B"


def _rmse(path, pictures, n, folder):
    """The mean RMSE (0 to 1) of the GIF's frames against the pictures."""
    frames = fresh(folder / "coalesced")
    subprocess.run(["convert", str(path), "-coalesce", str(frames / "f%d.png")], check=True)
    total = 0.0
    for k in range(n):
        p = subprocess.run(["compare", "-metric", "RMSE", str(frames / ("f%d.png" % k)), str(pictures / ("ANM%d.png" % k)),
                            "null:"], capture_output=True)
        total += float(p.stderr.decode().split("(")[1].split(")")[0])
    return total / n


def farm(work):
    import hosts as loopback

    root = Path(tempfile.mkdtemp(prefix="hosts-", dir=str(work)))
    h = loopback.start(root)
    if h.problem:
        loopback.stop(h)
        return None
    env = dict(os.environ, PARALLEL_SSH=h.ssh, HOME=str(fresh(work / "farm-home")))
    try:
        results = {"here": [], "hosta, hostb": []}
        for round_ in range(RUNS):
            print("bench: farm round %d" % (round_ + 1), file=sys.stderr)
            results["here"].append(ours(work, SCENE, "96x72", env=env))
            results["hosta, hostb"].append(ours(work, SCENE, "96x72", ["-S", "hosta,hostb"], env=env))
    finally:
        loopback.stop(h)
    return median_rows(results)


def films(work, scene, size):
    """Each kind of film of the same frames: the median wall and processor
    seconds of RUNS rounds (the kinds taking turns), its size, the seconds
    after the last frame, the mean RMSE of its frames against the pictures."""
    results = {kind: [] for kind in FILM_KINDS}
    for round_ in range(RUNS):
        for kind in FILM_KINDS:
            print("bench: films round %d: %s" % (round_ + 1, kind), file=sys.stderr)
            results[kind].append(ours(work, scene, size, film="film." + kind))
    folder = fresh(work / "film-quality")
    timed([str(RENDER), "-s", size, "-k", "pictures", "-o", "film.gif", str(scene)], folder)
    pictures = folder / "pictures"
    n = len(list(pictures.glob("ANM*.png")))
    rows = []
    for kind in FILM_KINDS:
        if kind != "gif":
            timed([str(RENDER), "-s", size, "-k", "pictures", "--resume", "-o", "film." + kind, str(scene)], folder)
        frames = fresh(folder / "frames")
        film = str(folder / ("film." + kind))
        if kind in ("gif", "webp"):
            subprocess.run(["convert", film, "-coalesce", str(frames / "f%d.png")], check=True)
        else:
            subprocess.run(FFMPEG + ["-i", film, "-start_number", "0", str(frames / "f%d.png")], check=True)
        total = 0.0
        for k in range(n):
            p = subprocess.run(["compare", "-metric", "RMSE", str(frames / ("f%d.png" % k)),
                                str(pictures / ("ANM%d.png" % k)), "null:"], capture_output=True)
            total += float(p.stderr.decode().split("(")[1].split(")")[0])
        wall, proc, size_, after = [statistics.median(r[i] for r in results[kind]) for i in range(4)]
        rows.append((kind, wall, proc, after, size_, total / n))
    return rows


def films_table(rows):
    gif_size = rows[0][4]
    out = ["Measured %s UTC on %d cores (%s); %s; files in the bench folder; bench/render_scene.dat, 51 frames, "
           "320x240; median of %d rounds, the kinds taking turns." % (
               time.strftime("%Y-%m-%d %H:%M", time.gmtime()), CORES, _cpu_name(),
               _version(["ffmpeg", "-version"], "ffmpeg"), RUNS), "",
           "| film | wall s | processor s | s after the last frame | KiB | x the GIF's | RMSE |",
           "|---|---|---|---|---|---|---|"]
    for kind, wall, proc, after, size, rmse in rows:
        out.append("| %s | %.2f | %.2f | %.2f | %.0f | %.2f | %.4f |" % (kind, wall, proc, after, size / 1024,
                                                                        size / gif_size, rmse))
    return out


def write_between(begin, end, text):
    doc = DOC.read_text()
    if begin not in doc or end not in doc:
        sys.exit("bench: no table markers in %s" % DOC)
    DOC.write_text(doc.split(begin)[0] + begin + "\n" + text + "\n" + end + doc.split(end)[1])


FILMS_BEGIN, FILMS_END = "<!-- bench/render.py: films begin -->", "<!-- bench/render.py: films end -->"


def table(rows, names):
    lines = ["| | wall s | processor s | GIF KiB | s after the last frame |", "|---|---|---|---|---|"]
    for name in names:
        wall, proc, size, after = rows[name]
        lines.append("| %s | %.2f | %.2f | %.0f | %.2f |" % (name, wall, proc, size / 1024, after))
    return lines


def met(ok):
    return "met" if ok else "NOT met"


def main():
    for tool in ("povray", "parallel", "ffmpeg", "convert", "compare", "gifsicle"):
        if shutil.which(tool) is None:
            sys.exit("bench: %s is missing" % tool)
    if not RENDER.exists():
        sys.exit("bench: no %s (run make first)" % RENDER)
    top = os.environ.get("BENCH_DIR") or ("/dev/shm" if os.access("/dev/shm", os.W_OK) else tempfile.gettempdir())
    work = Path(tempfile.mkdtemp(prefix="zelvorink-render-bench.", dir=top))
    if ONLY_FILMS:
        try:
            text = "\n".join(films_table(films(work, SCENE, "320x240")))
        finally:
            shutil.rmtree(str(work), ignore_errors=True)
        write_between(FILMS_BEGIN, FILMS_END, text)
        print(text)
        return
    try:
        film_rows = films(work, SCENE, "320x240")
        three = [("zelvorink-render", ours), ("one-liner", one_liner), ("animation loop", animation_loop)]
        small = contest(work, SCENE, "320x240", three)
        combined = contest(work, COMBINED, "320x240", three)
        big = contest(work, SCENE, "1280x960", three[:2])
        ways = gif_ways(work, "320x240")
        ways_big = gif_ways(work, "1280x960")
        farmed = farm(work)
    finally:
        shutil.rmtree(str(work), ignore_errors=True)

    def speedup(rows):
        return rows["one-liner"][0] / rows["zelvorink-render"][0]

    out = ["Measured %s UTC on %d cores (%s); %s, %s, %s; files in %s; median of %d rounds, the contenders taking "
           "turns." % (time.strftime("%Y-%m-%d %H:%M", time.gmtime()), CORES, _cpu_name(), _version(["povray", "--version"], "POV-Ray"),
                       _version(["ffmpeg", "-version"], "ffmpeg"), _version(["parallel", "--version"], "GNU parallel"),
                       top, RUNS), ""]
    for title, rows, names in (("bench/render_scene.dat, 51 frames, 320x240", small, [n for n, _ in three]),
                               ("examples/combined.dat, 24 frames, 320x240", combined, [n for n, _ in three]),
                               ("bench/render_scene.dat, 51 frames, 1280x960", big, [n for n, _ in three[:2]])):
        out += ["**%s**" % title, ""] + table(rows, names) + [""]
    for title, rows in (("320x240", ways), ("1280x960", ways_big)):
        out += ["**The GIF of the same 51 frames at %s, by each way**" % title, "",
                "| way | s | KiB | x ffmpeg's | RMSE |", "|---|---|---|---|---|"]
        base = rows[0][2]
        for name, seconds, size, rmse in rows:
            out.append("| %s | %s | %.0f | %.2f | %.4f |" % (name, "%.2f" % seconds if seconds is not None else "-",
                                                             size / 1024, size / base, rmse))
        out.append("")
    if farmed:
        out += ["**51 frames of 96x72: this machine and two loopback hosts (-S hosta,hostb)**", ""]
        out += table(farmed, ["here", "hosta, hostb"]) + [""]
    ratio = ways[-1][2] / ways[0][2]
    out += ["- 320x240, bench scene: %.2f x faster than the one-liner (goal at least 1.3: %s)"
            % (speedup(small), met(speedup(small) >= 1.3)),
            "- 320x240, combined.dat: %.2f x faster than the one-liner (goal at least 1.3: %s)"
            % (speedup(combined), met(speedup(combined) >= 1.3)),
            "- 1280x960: %.2f x the one-liner's speed (goal: not slower: %s)" % (speedup(big), met(speedup(big) >= 1)),
            "- the GIF: %.2f x the size of ffmpeg's single pass (at most 1.5: %s; goal 1.2: %s)"
            % (ratio, met(ratio <= 1.5), met(ratio <= 1.2))]
    for label, rows in (("bench scene", small), ("combined.dat", combined), ("1280x960", big)):
        ours_cpu, theirs = rows["zelvorink-render"][1], rows["one-liner"][1]
        out.append("- processor time, %s: %.2f s against the one-liner's %.2f s (no more: %s)"
                   % (label, ours_cpu, theirs, met(ours_cpu <= theirs)))
    if farmed:
        f = farmed["hosta, hostb"][0] / farmed["here"][0]
        out.append("- the farm: %.2f x the local wall time (at most 4: %s; goal 2: %s)" % (f, met(f <= 4), met(f <= 2)))
    else:
        out.append("- the farm: not measured (no sshd could be started here)")
    text = "\n".join(out)
    write_between("<!-- bench/render.py: table begin -->", "<!-- bench/render.py: table end -->", text)
    write_between(FILMS_BEGIN, FILMS_END, "\n".join(films_table(film_rows)))
    print(text)


def _cpu_name():
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown processor"


def _version(argv, word):
    p = subprocess.run(argv, capture_output=True)
    for line in (p.stdout + p.stderr).decode("utf-8", "replace").splitlines():
        if line.startswith(word):
            return " ".join(line.split()[:3])
    return word


if __name__ == "__main__":
    main()
