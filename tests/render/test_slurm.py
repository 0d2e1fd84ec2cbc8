"""zelvorink-render --slurm on a single-node Slurm of the test's own
(cluster.py: munged, slurmctld and slurmd on free loopback ports, everything
under the test's folder, a cluster name of its own). A film through Slurm
is the local film byte for byte; a task whose POV-Ray fails once is
submitted again; a broken picture is refused; Ctrl-C and kill -9 cancel the
jobs (squeue shows nothing of them); --submit returns at once and its film
job makes the film, as does the script --job-script writes (a description's
name with a quote and $( ) in it), and submits a failed frame once more; a
description changed before the film job; a work folder the node cannot see
or that others may write in, a partition that does not exist, a missing
sbatch and bad options are each said, with a status of their own."""

import os
import shutil
import signal
import subprocess
import sys
import time

import cluster as slurm_cluster
import pytest

from conftest import RENDER, SOURCE, User, counting, differing_pixels, executable, need
from test_farm import SCENE  # the farm's film: 6 frames of a moving ball


# Fails the first time it renders a frame whose file matches FAIL_ONCE (a
# folder made with mkdir marks that it did), else is the stand-in.
FAIL_ONCE = """#!/bin/sh
for a; do case $a in +I*) f=${a#+I} ;; esac; done
if grep -Eq "$FAIL_ONCE" "$f" && mkdir "$RECORD/failed-once" 2>/dev/null; then
    echo "Parse Error: this node's POV-Ray fails once" >&2
    exit 1
fi
exec %(stand_in)s "$@"
"""

# Cancels its own task when it renders a frame whose file matches CANCEL_ON,
# as Slurm ends a task at its time limit; else is the stand-in.
CANCEL_SELF = """#!/bin/sh
for a; do case $a in +I*) f=${a#+I} ;; esac; done
if grep -Eq "$CANCEL_ON" "$f"; then
    scancel "${SLURM_ARRAY_JOB_ID}_${SLURM_ARRAY_TASK_ID}"
    sleep 30
fi
exec %(stand_in)s "$@"
"""

TRY = "Try 'zelvorink-render --help' for help.\n"


@pytest.fixture(scope="module")
def cluster(tmp_path_factory):
    problem = slurm_cluster.missing()
    if problem:
        pytest.skip(problem)
    c = slurm_cluster.start(tmp_path_factory.mktemp("slurm"))
    try:
        if c.problem:
            pytest.skip(c.problem)
        yield c
    finally:
        slurm_cluster.stop(c)


@pytest.fixture
def on_slurm(cluster, user: User):
    user.env.update(cluster.env)
    user.write("film.dat", SCENE)
    user.write("count.dat", counting(5))
    cluster.user = user
    yield cluster
    assert slurm_cluster.idle(cluster), slurm_cluster.jobs(cluster)
    assert sorted(str(p) for p in user.root.rglob(".zelvorink-slurm.*")) == []


def fresh_film(user, name, *args, env=None):
    ran = user.run("-s", "32x24", "-k", name, "-o", name + ".gif", *args, env=env)
    assert ran.status == 0, ran.err
    return (user.home / (name + ".gif")).read_bytes()


def same_pictures(user, a, b, frames=6):
    """The pictures in the folders a and b are the same, pixel for pixel."""
    for k in range(frames):
        name = "ANM%d.png" % k
        assert differing_pixels(user.home / a / name, user.home / b / name) == "0", name


def test_a_film_through_slurm_is_the_local_film(on_slurm):
    need("povray ffmpeg", "povray", "ffmpeg")
    user = on_slurm.user
    env = {"POVRAY": "povray"}
    ran = user.run("--slurm", "-j", "2", "--tasks-at-once", "2", "--sbatch", "--time=10", "--sbatch=--ntasks=1",
                   "-s", "32x24", "-k", "slurm", "-o", "slurm.gif", "film.dat", env=env)
    assert ran.status == 0, ran.err
    assert ran.out == str(user.home / "slurm.gif") + "\n"
    assert "zelvorink-render: rendering 6 frames at 32x24, 2 at a time in each Slurm task\n" in ran.err
    assert " renders 6 frames: 3 tasks of 2 frames, 2 at once\n" in ran.err
    assert (user.home / "slurm.gif").read_bytes() == fresh_film(user, "local", "film.dat", env=env)
    same_pictures(user, "slurm", "local")
    assert sorted(p.name for p in (user.home / "slurm").iterdir()) == \
        [".zelvorink-render.json"] + ["ANM%d.png" % k for k in range(6)]
    assert user.leftovers(keep=("slurm", "local")) == []


def test_a_frame_that_fails_once_is_submitted_again(on_slurm):
    user = on_slurm.user
    flaky = executable(user.bin / "flaky-povray", FAIL_ONCE % {"stand_in": user.bin / "povray"})
    ran = user.run("--slurm", "-s", "32x24", "-k", "slurm", "-o", "slurm.gif", "count.dat",
                   env={"POVRAY": str(flaky), "FAIL_ONCE": "p 3"})
    assert ran.status == 0, ran.err
    assert "zelvorink-render: 1 frame failed; submitting it once more\n" in ran.err
    assert (user.record / "failed-once").is_dir()
    assert [c for c in user.calls() if "+IANM3.DAT" in c.split(" | ")[0].split()].__len__() == 1
    assert (user.home / "slurm.gif").read_bytes() == fresh_film(user, "local", "count.dat")
    same_pictures(user, "slurm", "local")


def test_a_broken_picture_is_refused(on_slurm):
    user = on_slurm.user
    ran = user.run("--slurm", "-s", "32x24", "-k", "slurm", "-o", "slurm.gif", "count.dat", env={"CUT_ON": "p 2"})
    assert ran.status == 70, ran.err
    assert "zelvorink-render: 1 frame failed; submitting it once more\n" in ran.err
    assert "zelvorink-render: the picture of frame 2 (ANM2.DAT) did not come back whole from job " in ran.err
    assert " on %s (a PNG picture cut short after " % slurm_cluster.NODE in ran.err
    assert "the 5 rendered frames are in %s; --resume renders only the rest" % (user.home / "slurm") in ran.err
    assert [c for c in user.calls() if "+IANM2.DAT" in c.split(" | ")[0].split()].__len__() == 2
    assert not (user.home / "slurm.gif").exists()
    assert sorted(p.name for p in (user.home / "slurm").glob("ANM*.png")) == \
        ["ANM%d.png" % k for k in (0, 1, 3, 4, 5)]


def test_a_task_slurm_ends_twice(on_slurm):
    user = on_slurm.user
    cancelling = executable(user.bin / "cancelling-povray", CANCEL_SELF % {"stand_in": user.bin / "povray"})
    ran = user.run("--slurm", "-j", "1", "-s", "32x24", "-k", "slurm", "-o", "slurm.gif", "count.dat",
                   env={"POVRAY": str(cancelling), "CANCEL_ON": "p 2"})
    assert ran.status == 82, ran.err
    assert "zelvorink-render: 1 frame failed; submitting it once more\n" in ran.err
    assert "zelvorink-render: Slurm's job " in ran.err
    assert "_0 did not render frame 2 (ANM2.DAT), twice: the task ended CANCELLED" in ran.err
    assert "the rendered frames are in %s; --resume renders only the rest" % (user.home / "slurm") in ran.err
    assert sorted(p.name for p in (user.home / "slurm").glob("ANM*.png")) == \
        ["ANM%d.png" % k for k in (0, 1, 3, 4, 5)]


def _alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


@pytest.mark.parametrize("sig,status", [(signal.SIGINT, 130), (signal.SIGKILL, -9)])
def test_a_stopped_run_cancels_its_jobs(on_slurm, sig, status):
    user = on_slurm.user
    user.write("long.dat", counting(11))
    run = subprocess.Popen([str(RENDER), "--slurm", "-s", "32x24", "-k", "slurm", "-o", "slurm.gif", "long.dat"],
                           cwd=str(user.home), env=dict(user.env, SLOW="60"), stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE)
    running = user.record / "running"
    for _ in range(600):
        if running.is_dir() and len(os.listdir(str(running))) >= 4:
            break
        time.sleep(0.05)
    pids = [int(name) for name in os.listdir(str(running))]
    assert len(pids) >= 4
    run.send_signal(sig)
    assert run.wait(timeout=90) == status
    err = run.stderr.read().decode()
    if sig == signal.SIGKILL:
        assert slurm_cluster.idle(on_slurm, 60)
        for _ in range(100):
            if not list(user.root.rglob(".zelvorink-slurm.*")):
                break
            time.sleep(0.1)
    else:
        assert slurm_cluster.jobs(on_slurm) == [], err
    assert [pid for pid in pids if _alive(pid)] == []
    assert not (user.home / "slurm.gif").exists()
    assert user.leftovers(keep=("slurm",)) == []


@pytest.mark.parametrize("how", ["--submit", "--job-script"])
def test_submitted_jobs_make_the_film(on_slurm, how):
    user = on_slurm.user
    user.write("count it's $(x).dat", counting(5))  # a name that is data, to sbatch and in the job script
    args = ["--slurm", "-j", "3", "-s", "32x24", "-k", "slurm", "-o", "slurm.gif", "count it's $(x).dat"]
    env = dict(user.env, SLOW="1")
    started = time.monotonic()
    if how == "--submit":
        # from a shell that exits at once
        shell = subprocess.run(["sh", "-c", 'exec "$@"', "sh", str(RENDER), "--submit"] + args, cwd=str(user.home),
                               env=env, capture_output=True, timeout=60)
    else:
        made = subprocess.run([str(RENDER), "--job-script", "jobs.sh"] + args, cwd=str(user.home), env=env,
                              capture_output=True, timeout=60)
        assert made.returncode == 0, made.stderr.decode()
        assert made.stdout == b""
        assert "zelvorink-render: the jobs are in %s: submit them with sh %s\n" % (
            user.home / "jobs.sh", user.home / "jobs.sh") in made.stderr.decode()
        assert slurm_cluster.jobs(on_slurm) == []
        lint = subprocess.run(["shellcheck", str(user.home / "jobs.sh")], capture_output=True) \
            if shutil.which("shellcheck") else None
        assert lint is None or lint.returncode == 0, lint.stdout.decode()
        started = time.monotonic()
        shell = subprocess.run(["sh", str(user.home / "jobs.sh")], cwd=str(user.home), env=env,
                               capture_output=True, timeout=60)
    took = time.monotonic() - started
    assert shell.returncode == 0, shell.stderr.decode()
    ids = shell.stdout.decode().split()
    assert len(ids) == 2 and all(i.isdigit() for i in ids), shell.stdout
    queued = slurm_cluster.jobs(on_slurm)
    assert took < 5 and any(line.startswith(ids[1] + " ") for line in queued), (took, queued)
    assert slurm_cluster.idle(on_slurm, 120)
    film_log = user.home / "slurm" / ("zelvorink-render-film-%s.out" % ids[1])
    log = film_log.read_text()
    assert "zelvorink-render: 6 frames, 32x24, written to %s\n" % (user.home / "slurm.gif") in log
    assert (user.home / "slurm.gif").read_bytes() == fresh_film(user, "local", "count.dat")
    same_pictures(user, "slurm", "local")
    assert user.leftovers(keep=("slurm", "local", "jobs.sh")) == []


def _film_log(user, folder, job):
    return (user.home / folder / ("zelvorink-render-film-%s.out" % job)).read_text()


def test_the_film_job_submits_a_failed_frame_once_more(on_slurm):
    user = on_slurm.user
    flaky = executable(user.bin / "flaky-povray", FAIL_ONCE % {"stand_in": user.bin / "povray"})
    ran = user.run("--slurm", "--submit", "-s", "32x24", "-k", "slurm", "-o", "slurm.gif", "count.dat",
                   env={"POVRAY": str(flaky), "FAIL_ONCE": "p 3"})
    assert ran.status == 0, ran.err
    assert slurm_cluster.idle(on_slurm, 120)
    log = _film_log(user, "slurm", ran.out.split()[1])
    assert "zelvorink-render: 1 frame failed; submitting it once more\n" in log
    assert (user.home / "slurm.gif").read_bytes() == fresh_film(user, "local", "count.dat")


def test_a_description_changed_before_the_film_job(on_slurm):
    user = on_slurm.user
    made = user.run("--slurm", "--job-script", "jobs.sh", "-s", "32x24", "-k", "slurm", "-o", "slurm.gif",
                    "count.dat")
    assert made.status == 0, made.err
    user.write("count.dat", counting(5, last=9))
    submitted = subprocess.run(["sh", "jobs.sh"], cwd=str(user.home), env=user.env, capture_output=True)
    assert submitted.returncode == 0, submitted.stderr
    assert slurm_cluster.idle(on_slurm, 120)
    log = _film_log(user, "slurm", submitted.stdout.decode().split()[1])
    assert "zelvorink-render: %s has changed since the jobs were submitted (p1/ANM1.DAT of the render copies " \
           "differs); run the command again\n" % (user.home / "count.dat") in log
    assert not (user.home / "slurm.gif").exists()


def test_a_work_folder_the_node_cannot_see(on_slurm):
    user = on_slurm.user
    hidden = on_slurm.hidden / ("work-%d" % os.getpid())
    hidden.mkdir(mode=0o700)
    try:
        ran = user.run("--slurm", "--work", hidden, "-s", "32x24", "-o", "slurm.gif", "count.dat")
        assert ran.status == 81, ran.err
        assert "zelvorink-render: the nodes do not see the work folder %s/.zelvorink-slurm." % hidden in ran.err
        assert ": the first tiny job (job " in ran.err
        assert "; --work %s must be on a file system the nodes share" % hidden in ran.err
        assert user.calls() == [] and list(hidden.iterdir()) == []
    finally:
        shutil.rmtree(str(hidden))


@pytest.mark.parametrize("keep", [[], ["-k", "keep"]], ids=["alone", "beside -k"])
def test_a_work_folder_others_may_write_in(user, keep):
    user.write("count.dat", counting(5))
    (user.home / "shared").mkdir(mode=0o777)
    (user.home / "shared").chmod(0o777)
    ran = user.run("--slurm", "--work", "shared", "-s", "32x24", *keep, "count.dat")
    assert ran.status == 73, ran.err
    assert "zelvorink-render: refusing the folder '%s' for --work: everyone can write in it (mode 777)" % (
        user.home / "shared") in ran.err
    assert user.calls() == [] and user.leftovers(keep=("shared", "keep")) == []


def test_a_partition_that_does_not_exist(on_slurm):
    user = on_slurm.user
    ran = user.run("--slurm", "--sbatch", "--partition=nowhere", "-s", "32x24", "-k", "slurm", "count.dat")
    assert ran.status == 80, ran.err
    assert "zelvorink-render: Slurm refused the first tiny job " in ran.err
    assert "sbatch: error: invalid partition specified: nowhere\n" in ran.err
    assert "zelvorink-render: the partitions here: %s* (the default marked *); name one with --sbatch " \
           "--partition=NAME\n" % slurm_cluster.PARTITION in ran.err
    assert user.calls() == []
    assert list((user.home / "slurm").iterdir()) == [user.home / "slurm" / ".zelvorink-render.json"]


def test_a_missing_sbatch(user):
    user.write("count.dat", counting(5))
    bare = user.root / "bare"  # a PATH of python3 alone
    bare.mkdir()
    (bare / "python3").symlink_to(sys.executable)
    ran = user.run("--slurm", "-k", "slurm", "count.dat", env={"PATH": str(bare)})
    assert ran.status == 69
    assert ran.err == ("zelvorink-render: Slurm's sbatch (for --slurm) is not on PATH; on a cluster, load Slurm "
                       "first (e.g. module load slurm); on Debian or Ubuntu install it with:\n"
                       "    sudo apt-get install slurm-client\n")
    assert user.leftovers() == []


USAGE = [
    ("submit alone", ["--submit"], "--submit is for --slurm, which renders through Slurm"),
    ("sbatch alone", ["--sbatch", "--time=5"], "--sbatch is for --slurm, which renders through Slurm"),
    ("no folder", ["--slurm"], "--slurm needs a folder on the file system the nodes share: -k DIR (which keeps "
     "the pictures) or --work DIR"),
    ("with -S", ["--slurm", "-k", "k", "-S", ":"], "--slurm and -S are two ways of rendering elsewhere; give one "
     "of them"),
    ("both", ["--slurm", "-k", "k", "--submit", "--job-script", "j.sh"], "--submit submits the jobs, --job-script "
     "writes them for you to submit; give one of them"),
    ("our option", ["--slurm", "-k", "k", "--sbatch", "--array=0-3"], "--sbatch --array=0-3: zelvorink-render "
     "sets --array itself"),
    ("abbreviated", ["--slurm", "-k", "k", "--sbatch=--out=x"], "--sbatch --out=x: zelvorink-render sets "
     "--output itself"),
    ("short form", ["--slurm", "-k", "k", "--sbatch", "-pshort"], "--sbatch '-pshort' is not one of sbatch's "
     "long options as one word, e.g. --sbatch --partition=short"),
    ("two words", ["--slurm", "-k", "k", "--sbatch", "--partition", "short"], "--sbatch --partition: give its "
     "value in the same word, --partition=VALUE"),
    ("no tasks", ["--slurm", "-k", "k", "--tasks-at-once", "0"], "--tasks-at-once '0' is not a number from 1 "
     "to 100000"),
    ("no value", ["--slurm", "-k", "k", "--work"], "option --work needs a value"),
]


@pytest.mark.parametrize("name,args,message", USAGE, ids=[u[0] for u in USAGE])
def test_usage_errors(user, name, args, message):
    ran = user.run("count.dat", *args)
    assert (ran.status, ran.err) == (64, "zelvorink-render: %s\n%s" % (message, TRY))
    assert user.calls() == [] and user.leftovers() == []


def test_the_job_script_is_shellcheck_clean():
    need("shellcheck", "shellcheck")
    script = SOURCE / "render" / "zelvorink_render" / "slurm_task.sh"
    p = subprocess.run(["shellcheck", str(script)], capture_output=True)
    assert p.returncode == 0, p.stdout.decode()


def test_the_film_job_gets_the_words_of_the_run_but_submit():
    from zelvorink_render import slurm_cli
    words = ["--slurm", "-k", "--submit", "--submit", "--job-script", "j.sh", "--sbatch=--qos=low", "a.dat",
             "--work", "w", "--", "--slurm"]
    rest, s = slurm_cli.take(words, ("-k",))
    assert rest == ["-k", "--submit", "a.dat", "--", "--slurm"]
    assert (s.enabled, s.submit, s.job_script, s.sbatch, s.work) == (True, True, "j.sh", ["--qos=low"], "w")
    assert s.again == ["--slurm", "-k", "--submit", "--sbatch", "--qos=low", "a.dat", "--work", "w", "--", "--slurm"]
