"""Where the farm's fixed cost goes: zelvorink-render -S on two loopback
hosts (tests/render/hosts.py), watched by strace (program starts only,
through seccomp, so that the run is hardly slowed), its time split at the
starts of GNU parallel, of the first ssh, of the first rsync (the files
sent), of the first job, of the clean-up, and the end; the same film
rendered here for the difference. Medians of RUNS runs, interleaved.

    bench/farm_profile.py [BUILD_DIR]     (default build)

Environment: RUNS (default 5), SIZE (default 96x72), BENCH_DIR.
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()
RENDER = BUILD / "zelvorink-render"
SCENE = ROOT / "bench" / "render_scene.dat"
RUNS = int(os.environ.get("RUNS", "5"))
SIZE = os.environ.get("SIZE", "96x72")
sys.path.insert(0, str(ROOT / "tests" / "render"))

EXEC = re.compile(r'^(\d+) +(\d+\.\d+) execve\("([^"]*)", \[(.*)\]')
# Each phase starts at a mark and ends at the next one there is.
PHASES = [("start", "the start: Python, zelvorink, zelvorink-adapt, ffmpeg started"),
          ("ssh", "ssh connections opened (with the files, where zelvorink-render sends them)"),
          ("parallel", "GNU parallel's start"),
          ("rsync", "the files sent by GNU parallel (--basefile, rsync)"),
          ("job", "the jobs: sessions and frames"),
          ("clean", "the end: clean-up on the hosts, connections closed")]


def marks(trace: str):
    """The times of the run's start, of parallel, the first ssh, the first
    rsync, the first job, the clean-up and the end."""
    t = {}
    last = 0.0
    for line in open(trace):
        m = EXEC.match(line)
        stamp = re.match(r"^\d+ +(\d+\.\d+)", line)
        if stamp:
            last = float(stamp.group(1))
        if not m or "ENOENT" in line:
            continue
        when, program, args = float(m.group(2)), m.group(3), m.group(4)
        t.setdefault("start", when)
        name = os.path.basename(program)
        if name == "parallel":
            t.setdefault("parallel", when)
        elif name == "ssh" and "ControlMaster=no" not in args and '"-O", "exit"' not in args:
            t.setdefault("ssh", when)
        elif name == "rsync" and "--protocol" in args:
            t.setdefault("rsync", when)
        elif name in ("bash", "sh") and "parallel" in t and "GNU_Parallel_worker" in args:
            t.setdefault("job", when)
        elif name == "ssh" and ("ControlMaster=no" in args or '"-O", "exit"' in args):
            t.setdefault("clean", when)
    t["end"] = last
    return t


def run(work, env, extra):
    folder = work / "run"
    shutil.rmtree(str(folder), ignore_errors=True)
    folder.mkdir()
    trace = work / "trace"
    argv = ["strace", "--seccomp-bpf", "-f", "-ttt", "-s", "4096", "-e", "trace=execve", "-o", str(trace), str(RENDER), "-s",
            SIZE, "-o", "film.gif"] + extra + [str(SCENE)]
    t0 = time.monotonic()
    p = subprocess.run(argv, cwd=str(folder), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.monotonic() - t0
    if p.returncode != 0:
        sys.exit("farm_profile: the run failed: %s" % p.stderr.decode()[-500:])
    return wall, marks(str(trace))


def main():
    import hosts as loopback

    top = os.environ.get("BENCH_DIR") or ("/dev/shm" if os.access("/dev/shm", os.W_OK) else tempfile.gettempdir())
    work = Path(tempfile.mkdtemp(prefix="farm-profile.", dir=top))
    h = loopback.start(Path(tempfile.mkdtemp(prefix="hosts-", dir=str(work))))
    try:
        if h.problem:
            sys.exit("farm_profile: %s" % h.problem)
        env = dict(os.environ, PARALLEL_SSH=h.ssh, HOME=str(work))
        here, farm, splits = [], [], []
        for _ in range(RUNS):
            here.append(run(work, env, [])[0])
            wall, t = run(work, env, ["-S", "hosta,hostb"])
            farm.append(wall)
            present = sorted((t[mark], mark) for mark, _ in PHASES if mark in t) + [(t["end"], "end")]
            splits.append({mark: b - a for (a, mark), (b, _) in zip(present, present[1:])})
    finally:
        loopback.stop(h)
        shutil.rmtree(str(work), ignore_errors=True)
    print("51 frames of %s, median of %d runs (strace on both):" % (SIZE, RUNS))
    print("| | s |\n|---|---|")
    print("| here | %.2f |" % statistics.median(here))
    print("| -S hosta,hostb | %.2f |" % statistics.median(farm))
    print("| the difference | %.2f |" % (statistics.median(farm) - statistics.median(here)))
    print()
    print("| the farm's run | s |\n|---|---|")
    for mark, name in PHASES:
        if all(mark in s for s in splits):
            print("| %s | %.2f |" % (name, statistics.median(s[mark] for s in splits)))


if __name__ == "__main__":
    main()
