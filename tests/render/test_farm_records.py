"""The farm without ssh: the --sshlogin list read, the jobs' sizes, the job
script run here with a POV-Ray stand-in and its records read back (a
record cut short or foreign ends the reading), items that are no frame
refused, renderers compared, the clean-up stopping a job and removing its
folder."""

import os
import shutil
import subprocess

import pytest


from conftest import executable, need
from zelvorink_render import farm, jobs

LOGINS = [
    ("8/host1,8/host2,:", [(8, "host1"), (8, "host2"), (None, ":")]),
    ("host", [(None, "host")]),
    (" 2/me@there , ,1/: ", [(2, "me@there"), (1, ":")]),
    ("0/host", [(1, "host")]),
]


@pytest.mark.parametrize("logins,entries", LOGINS)
def test_logins(logins, entries):
    assert [(e.slots, e.login) for e in farm.parse_logins(logins)] == entries


@pytest.mark.parametrize("slots,jobs_,count,size", [([1, 1], 60, 6, 1), ([None, None], 60, 51, 13),
                                                    ([None], 60, 500, 60), ([8, 2], 60, 51, 2)])
def test_frames_per_job(slots, jobs_, count, size):
    entries = [farm.Entry(s, "h%d" % i) for i, s in enumerate(slots)]
    assert farm._chunk(entries, jobs_, count) == size


def record(kind, item, body):
    return b"ZR %s %s %d\n" % (kind.encode(), item.encode(), len(body)) + body


RECORDS = [
    ("whole", record("renderer", "-", b"hosta\nPOV-Ray 3.7") + record("status", "p1/0", b"0\n")
     + record("picture", "p1/0", b"PNG"), b"hosta\nPOV-Ray 3.7", {"p1/0": {"status": b"0\n", "picture": b"PNG"}}),
    ("cut short", record("status", "p1/0", b"0\n") + record("picture", "p1/0", b"PNGPNG")[:-2], None,
     {"p1/0": {"status": b"0\n"}}),
    ("foreign", record("status", "p1/0", b"0\n") + b"ssh: warning\n" + record("picture", "p1/0", b"x"), None,
     {"p1/0": {"status": b"0\n"}}),
    ("a bad item", record("picture", "../p1/0", b"x"), None, {}),
]


@pytest.mark.parametrize("name,data,renderer,items", RECORDS, ids=[r[0] for r in RECORDS])
def test_records(name, data, renderer, items):
    assert farm.parse_records(data) == (renderer, items)


@pytest.fixture
def work(user, monkeypatch):
    root = user.root / "base" / ".zelvorink-render-test"
    (root / "p1").mkdir(parents=True)
    shutil.copy(farm.JOB_SCRIPT, str(root / "job.sh"))
    for k in range(3):
        (root / "p1" / ("ANM%d.DAT" % k)).write_text("// p %d\n" % k)
    for name, value in user.env.items():
        monkeypatch.setenv(name, value)
    return root


def test_the_job_script_renders_and_reports(user, work, monkeypatch):
    monkeypatch.setenv("FAIL_ON", "p 1")
    monkeypatch.setenv("PARALLEL_SSHLOGIN", "hosta")
    p = subprocess.run(["sh", str(work / "job.sh"), str(user.bin / "povray")] + jobs.povray_options(8, 6, False)
                       + ["--", "p1/0", "p1/1", "p1/2"], capture_output=True, cwd=str(user.root))
    assert p.returncode == 0, p.stderr
    renderer, items = farm.parse_records(p.stdout)
    assert renderer.split(b"\n")[:2] == [b"hosta", b"POV-Ray 3.7.0.10.unofficial"]
    assert b"configuration file" not in renderer
    assert sorted(items) == ["p1/0", "p1/1", "p1/2"]
    assert [items[i]["status"] for i in sorted(items)] == [b"0\n", b"1\n", b"0\n"]
    assert jobs.picture_problem(items["p1/2"]["picture"], 8, 6) is None
    assert b"Parse Error" in items["p1/1"]["log"]
    assert sorted(os.listdir(str(work / "p1"))) == ["ANM0.DAT", "ANM1.DAT", "ANM2.DAT"]


@pytest.mark.parametrize("item", ["p1/../x", "../p1/0", "p1/0;id", "q1/0", "p/0", "p1/"])
def test_the_job_script_refuses_what_is_no_frame(user, work, item):
    p = subprocess.run(["sh", str(work / "job.sh"), str(user.bin / "povray"), "--", item], capture_output=True)
    assert (p.returncode, p.stdout) == (98, b"")
    assert user.calls() == []


def test_the_clean_up_stops_the_jobs_and_removes_the_folder(work):
    sleeper = subprocess.Popen(["sh", "-c", "sleep 60 & sleep 60 & wait"], start_new_session=True)
    (work / (".run.%d" % sleeper.pid)).write_text(" %d\n" % sleeper.pid)
    p = subprocess.run(["sh", "-c", farm.CLEAN_SCRIPT, "clean", work.name], cwd=str(work.parent))
    assert p.returncode == 0
    assert sleeper.wait(timeout=10) == -9
    assert not work.exists()


def test_renderers_compared():
    f = farm.Farm(*[None] * 5, mixed=False, base="", work="", env={}, ssh=[], sockets="", width=1, height=1)
    assert farm._check_renderer(f, "hosta", b"POV-Ray 3.7.0.10\nbuilt here") is None
    assert farm._check_renderer(f, "hostb", b"POV-Ray 3.7.0.10\nbuilt here") is None
    other = farm._check_renderer(f, "hostb", b"POV-Ray 3.7.0.8\nbuilt here")
    assert other.status == 69 and "(hosta: POV-Ray 3.7.0.10; hostb: POV-Ray 3.7.0.8)" in other.lines[0]
    rebuilt = farm._check_renderer(f, "hostc", b"POV-Ray 3.7.0.10\nbuilt there")
    assert "(hosta and hostc both have POV-Ray 3.7.0.10, built differently)" in rebuilt.lines[0]
    f.mixed = True
    assert farm._check_renderer(f, "hostd", b"POV-Ray 3.7.0.9\nanything") is None
    older = farm._check_renderer(f, "hoste", b"POV-Ray 3.6.1\n")
    assert older.status == 69 and older.lines[0].startswith("the povray of hoste is POV-Ray 3.6, whose options differ")


def test_the_job_script_keeps_the_first_and_last_of_long_messages(user, work):
    noisy = executable(user.bin / "noisy", '#!/bin/sh\n[ "$1" = --version ] || { echo first; head -c 200000 /dev/zero '
                       '| tr "\\0" x; echo; echo last; } >&2\nexec "%s" "$@"\n' % (user.bin / "povray"))
    p = subprocess.run(["sh", str(work / "job.sh"), str(noisy)] + jobs.povray_options(8, 6, False) + ["--", "p1/0"],
                       capture_output=True, cwd=str(user.root))
    log = farm.parse_records(p.stdout)[1]["p1/0"]["log"]
    assert log.startswith(b"first\nxxx") and log.endswith(b"x\nlast\n")
    assert b"\n[... %d bytes of its messages left out ...]\n" % (200000 + 12 - 65536) in log
    assert len(log) < 65536 + 100


@pytest.mark.parametrize("name", ["JOB_SCRIPT", "CLEAN_SCRIPT"])
def test_the_scripts_for_the_machines_are_shellcheck_clean(tmp_path, name):
    need("shellcheck", "shellcheck")
    script = tmp_path / "clean.sh"
    script.write_text("#!/bin/sh\n" + farm.CLEAN_SCRIPT + "\n")
    # the job script is a file of the package, checked as it is shipped
    p = subprocess.run(["shellcheck", farm.JOB_SCRIPT if name == "JOB_SCRIPT" else str(script)], capture_output=True)
    assert p.returncode == 0, p.stdout.decode()
