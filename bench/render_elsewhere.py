"""Times zelvorink-render elsewhere against here, the contenders taking
turns round after round (medians): the bench scene (51 frames) rendered
here, on two loopback hosts (-S hosta,hostb; tests/render/hosts.py) and
through a single-node Slurm of its own (--slurm; tests/render/cluster.py,
as root), at each size of SIZES; with OTHER=BUILD_DIR also the farm of that
other build (the farm before a change, say). Prints the table and writes it
into docs/performance.md between its markers.

    bench/render_elsewhere.py [BUILD_DIR]      (default build)

Environment: RUNS (rounds, default 5), SIZES (default "96x72 320x240"),
OTHER, DOC (default docs/performance.md), BENCH_DIR.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()
SCENE = ROOT / "bench" / "render_scene.dat"
RUNS = int(os.environ.get("RUNS", "5"))
SIZES = os.environ.get("SIZES", "96x72 320x240").split()
OTHER = os.environ.get("OTHER")
DOC = Path(os.environ.get("DOC", ROOT / "docs" / "performance.md"))
BEGIN, END = "<!-- bench/render_elsewhere.py: table begin -->", "<!-- bench/render_elsewhere.py: table end -->"
sys.path.insert(0, str(ROOT / "tests" / "render"))


def timed(build, work, size, extra, env):
    folder = work / "run"
    shutil.rmtree(str(folder), ignore_errors=True)
    folder.mkdir(mode=0o700)
    t0 = time.monotonic()
    p = subprocess.run([str(build / "zelvorink-render"), "-s", size, "-o", "film.gif"] + extra + [str(SCENE)],
                       cwd=str(folder), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if p.returncode != 0:
        sys.exit("bench: failed: %s" % p.stderr.decode()[-800:])
    return time.monotonic() - t0


def main():
    import cluster as slurm_cluster
    import hosts as loopback

    top = os.environ.get("BENCH_DIR") or ("/dev/shm" if os.access("/dev/shm", os.W_OK) else tempfile.gettempdir())
    work = Path(tempfile.mkdtemp(prefix="render-elsewhere.", dir=top))
    h = loopback.start(Path(tempfile.mkdtemp(prefix="hosts-", dir=str(work))))
    problem = slurm_cluster.missing()
    c = None if problem else slurm_cluster.start(Path(tempfile.mkdtemp(prefix="slurm-", dir=str(work))),
                                                         len(os.sched_getaffinity(0)))
    problem = problem or (c.problem if c else None)
    try:
        env = dict(os.environ, PARALLEL_SSH=h.ssh, HOME=str(work), **(c.env if c else {}))
        contenders = [("here", BUILD, [])]
        if not h.problem:
            contenders.append(("-S hosta,hostb", BUILD, ["-S", "hosta,hostb"]))
            if OTHER:
                contenders.append(("-S hosta,hostb, %s" % OTHER, Path(OTHER).resolve(), ["-S", "hosta,hostb"]))
        if not problem:
            contenders.append(("--slurm", BUILD, ["--slurm", "-k", "frames"]))
        results = {(size, name): [] for size in SIZES for name, _, _ in contenders}
        for round_ in range(RUNS):
            for size in SIZES:
                for name, build, extra in contenders:
                    print("bench: round %d, %s: %s" % (round_ + 1, size, name), file=sys.stderr)
                    results[(size, name)].append(timed(build, work, size, extra, env))
    finally:
        loopback.stop(h)
        if c is not None:
            slurm_cluster.stop(c)
        shutil.rmtree(str(work), ignore_errors=True)
    out = ["Measured %s UTC on %d cores; bench/render_scene.dat, 51 frames; wall seconds, median of %d rounds, the "
           "contenders taking turns; files in %s.%s%s" % (
               time.strftime("%Y-%m-%d %H:%M", time.gmtime()), len(os.sched_getaffinity(0)), RUNS, top,
               " The farm: %s." % h.problem if h.problem else "", " Slurm: %s." % problem if problem else ""), "",
           "| | " + " | ".join(SIZES) + " | " + " | ".join("x here, %s" % s for s in SIZES) + " |",
           "|---|" + "---|" * (2 * len(SIZES))]
    for name, _, _ in contenders:
        medians = [statistics.median(results[(size, name)]) for size in SIZES]
        here = [statistics.median(results[(size, "here")]) for size in SIZES]
        out.append("| %s | %s | %s |" % (name, " | ".join("%.2f" % m for m in medians),
                                         " | ".join("%.2f" % (m / b) for m, b in zip(medians, here))))
    text = "\n".join(out)
    print(text)
    doc = DOC.read_text() if DOC.exists() else ""
    if BEGIN in doc and END in doc:
        DOC.write_text(doc.split(BEGIN)[0] + BEGIN + "\n" + text + "\n" + END + doc.split(END)[1])


if __name__ == "__main__":
    main()
