"""zelvorink-render -S on a render farm of two "hosts" (hosts.py): two sshd
of the test's own on loopback ports, reached through an ssh configuration of
the test's own (PARALLEL_SSH). Each host logs in to a home of its own, made
for this run of the test, so that two suites on one machine never see each
other's files and the test can check that the hosts keep nothing. The
hosts' POV-Ray is the real one behind a wrapper that records each call and,
as a file of the test tells it, fails, loses half of each picture, reports
another version or waits. The connections' sockets go to a short folder of
the test's own (XDG_RUNTIME_DIR), which must be left empty; the machine that
cannot be reached is a port of the hosts' own that refuses. An old scene's
film with its own files (conftest.old_scene_film): the hosts' pictures are
those of a render here."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

import hosts as loopback
import pytest

from conftest import RENDER, User, differing_pixels, executable, need, old_scene_film

SCENE = """ANIMATION
COUNTS 5
ball = MOVE <-2 1 0> <2 1 0>
END_ANIMATION
camera { location <0 2 -6> look_at <0 1 0> }
light_source { <-4 9 -8> color red 1 green 1 blue 1 }
object { sphere { #ball 0.8 } texture { color red 1 green 0.7 blue 0.2 } }
// the include
"""

# The hosts' POV-Ray: records "HOST FRAME-FILE", then does what the file
# behaviour-HOST says: fail, cut (half of each picture), version TEXT
# (--version prints TEXT), wait (a minute first), else renders.
FARM_POVRAY = """#!/bin/bash
root=%(root)s
host=${ZR_TEST_HOST:-here}
what=$(cat "$root/behaviour-$host" 2>/dev/null)
if [[ $1 == --version ]]; then
    if [[ $what == version* ]]; then echo "${what#version }"; exit 0; fi
    exec povray --version
fi
for a; do case $a in +I*) in=${a#+I} ;; +O*) out=${a#+O} ;; esac; done
echo "$host $in $$" >> "$root/calls"
case $what in
fail) echo "host $host fails"; exit 1 ;;
cut)
    if [[ $out == - ]]; then povray "$@" | head -c 200; exit 0; fi
    povray "$@" && head -c 200 "$out" > "$out.cut" && mv "$out.cut" "$out"
    exit 0 ;;
wait) sleep 60 ;;
esac
exec povray "$@"
"""

@pytest.fixture(scope="module")
def hosts(tmp_path_factory):
    need("openssh-server openssh-client rsync povray parallel ffmpeg imagemagick", shutil.which("sshd") or
         "/usr/sbin/sshd", "ssh", "ssh-keygen", "rsync", "povray", "parallel", "ffmpeg", "compare")
    h = loopback.start(tmp_path_factory.mktemp("farm"))
    try:
        if h.problem:
            pytest.skip(h.problem)
        h.povray = executable(h.root / "farm-povray", FARM_POVRAY % {"root": h.root})
        yield h
    finally:
        loopback.stop(h)


@pytest.fixture
def farm(hosts, user: User):
    for name in ("calls", "behaviour-a", "behaviour-b"):
        try:
            (hosts.root / name).unlink()
        except FileNotFoundError:
            pass
    (user.root / "home-local").mkdir()
    # where the connections' sockets go, the scratch folder's path being too
    # long for them: a short folder of the test's own
    runtime = Path(tempfile.mkdtemp(prefix="zrt-", dir="/tmp"))
    user.env.update({"PARALLEL_SSH": hosts.ssh, "POVRAY": str(hosts.povray), "HOME": str(user.root / "home-local"),
                     "XDG_RUNTIME_DIR": str(runtime)})
    user.write("farm.dat", SCENE)
    hosts.user = user
    try:
        yield hosts
        assert loopback.kept(hosts) == []
        for _ in range(100):  # (after a kill -9 the watcher removes it)
            if not any(runtime.iterdir()):
                break
            time.sleep(0.05)
        assert list(runtime.iterdir()) == []
    finally:
        shutil.rmtree(str(runtime), ignore_errors=True)


def behave(hosts, host, what):
    (hosts.root / ("behaviour-" + host)).write_text(what)


def calls(hosts):
    path = hosts.root / "calls"
    return [line.split()[:2] for line in path.read_text().splitlines()] if path.exists() else []


def same_as_local(user, env=None, frames=6):
    """The farm's pictures (in farm/) are those of a render here."""
    ran = user.run("-s", "32x24", "-k", "local", "-o", "local.gif", "farm.dat", env=dict(env or {}, POVRAY="povray"))
    assert ran.status == 0, ran.err
    for k in range(frames):
        name = "ANM%d.png" % k
        assert differing_pixels(user.home / "farm" / name, user.home / "local" / name) == "0", name


def test_a_frame_failed_on_one_host_is_rendered_on_the_other(farm):
    behave(farm, "a", "fail")
    user = farm.user
    ran = user.run("-s", "32x24", "-S", "1/hosta,1/hostb", "-k", "farm", "-o", "farm.gif", "farm.dat")
    assert ran.status == 0, ran.err
    assert "zelvorink-render: rendering 6 frames at 32x24, 6 at a time on 1/hosta,1/hostb\n" in ran.err
    done = calls(farm)
    assert any(host == "a" for host, _ in done)
    assert sorted(frame for host, frame in done if host == "b") == ["ANM%d.DAT" % k for k in range(6)]
    same_as_local(user)


def test_a_picture_that_did_not_come_back_whole_is_rendered_again(farm):
    behave(farm, "a", "cut")
    user = farm.user
    ran = user.run("-s", "32x24", "-S", "1/hosta,1/hostb", "-k", "farm", "-o", "farm.gif", "farm.dat")
    assert ran.status == 0, ran.err
    same_as_local(user)


def test_no_whole_picture_from_any_host(farm):
    behave(farm, "a", "cut")
    behave(farm, "b", "cut")
    ran = farm.user.run("-s", "32x24", "-S", "1/hosta,1/hostb", "-o", "farm.gif", "farm.dat")
    assert ran.status == 70
    assert "zelvorink-render: the picture of frame 0 (ANM0.DAT) did not come back whole from host" in ran.err
    assert "(a PNG picture cut short after 200 bytes)" in ran.err
    assert not (farm.user.home / "farm.gif").exists()


def test_a_machine_that_cannot_be_reached(farm):
    user = farm.user
    ran = user.run("-s", "32x24", "-S", "1/unreachable,2/hosta", "-k", "farm", "-o", "farm.gif", "farm.dat")
    assert ran.status == 0, ran.err
    assert sorted(frame for host, frame in calls(farm)) == ["ANM%d.DAT" % k for k in range(6)]
    ran = user.run("-s", "32x24", "-S", "1/unreachable", "-o", "farm.gif", "farm.dat")
    assert ran.status == 70
    # the frame named is the first whose job came back, whichever that was
    assert re.search(r"zelvorink-render: no picture of frame (\d) \(ANM\1\.DAT\) came back from unreachable \(the job "
                     r"ended with status \d+\); the messages end:\nssh: connect to host 127\.0\.0\.1 port %d: Connection "
                     r"refused\n" % farm.closed.getsockname()[1], ran.err), ran.err


def test_hosts_with_different_renderers(farm):
    behave(farm, "b", "version POV-Ray 3.7.0.10.built-elsewhere")
    user = farm.user
    ran = user.run("-s", "32x24", "-S", "3/hosta,3/hostb", "-o", "farm.gif", "farm.dat")
    assert ran.status == 69
    assert "zelvorink-render: the machines render with different POV-Ray builds (host" in ran.err
    assert "POV-Ray 3.7.0.10.built-elsewhere" in ran.err and "--mixed-renderers" in ran.err
    assert not (user.home / "farm.gif").exists()
    ran = user.run("-s", "32x24", "-S", "3/hosta,3/hostb", "-o", "farm.gif", "--mixed-renderers", "farm.dat")
    assert ran.status == 0, ran.err


def test_a_host_with_another_povray(farm):
    behave(farm, "b", "version POV-Ray 3.6.1")
    ran = farm.user.run("-s", "32x24", "-S", "3/hostb", "-o", "farm.gif", "--mixed-renderers", "farm.dat")
    assert ran.status == 69
    assert "zelvorink-render: the povray of hostb is POV-Ray 3.6, whose options differ; zelvorink-render renders " \
           "with POV-Ray 3.7 or 3.8 (+MV1.0, +WT1)\n" in ran.err
    assert not (farm.user.home / "farm.gif").exists()


ADAPTER = """#!/bin/sh
# zelvorink-adapt's stand-in: the copies include scene.inc, written beside them.
while [ "$1" = -L ] || [ "$1" = --inputs ] || [ "$1" = --report ]; do shift 2; done
out=$1
shift
for f; do sed 's|^// the include|#include "scene.inc"|' "$f" > "$out/$f"; done
echo 'sphere { <0 -1 0> 0.5 pigment { color rgb <0 0 1> } }' > "$out/scene.inc"
"""


def test_include_and_data_files_travel_with_the_frames(farm):
    user = farm.user
    adapter = executable(user.bin / "adapt", ADAPTER)
    ran = user.run("-s", "32x24", "-S", "2/hosta,1/:", "-k", "farm", "-o", "farm.gif", "farm.dat",
                   env={"ZELVORINK_ADAPT": str(adapter)})
    assert ran.status == 0, ran.err
    assert "Parse Error" not in ran.err
    same_as_local(user, {"ZELVORINK_ADAPT": str(adapter)})


def test_an_old_scene_with_its_own_files_on_the_farm(farm):
    # the include file, the picture and the IFF picture made PNG travel to the hosts with the frames
    need("netpbm", "ppmtoilbm", "ilbmtoppm", "pnmtopng")
    user = farm.user
    old = old_scene_film(user.home)
    films = {}
    for where, env in (("farm", {}), ("local", {"POVRAY": "povray"})):
        ran = user.run("-L", old.scene.parent, "-L", old.library, "-s", "40x30", "-k", where, "-o", where + ".gif",
                       *(["-S", "1/hosta,1/hostb"] if where == "farm" else []), "work/film.dat", env=env)
        assert ran.status == 0, ran.err
        films[where] = ran.err
    assert "    1 IFF picture made PNG (netpbm)\n" in films["farm"]
    for k in range(3):
        name = "ANM%d.png" % k
        assert differing_pixels(user.home / "farm" / name, user.home / "local" / name) == "0", name
    assert differing_pixels(user.home / "farm" / "ANM0.png", user.home / "farm" / "ANM2.png") != "0"


@pytest.mark.parametrize("sig,status", [(signal.SIGINT, 130), (signal.SIGKILL, -9)])
def test_a_stopped_run_stops_the_hosts_and_leaves_nothing_there(farm, sig, status):
    behave(farm, "a", "wait")
    behave(farm, "b", "wait")
    user = farm.user
    user.write("long.dat", SCENE.replace("COUNTS 5", "COUNTS 40"))
    env = dict(user.env)
    run = subprocess.Popen([str(RENDER), "-s", "32x24", "-S", "2/hosta,2/hostb", "-o", "farm.gif", "long.dat"],
                           cwd=str(user.home), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(300):
        if len(calls(farm)) >= 4:
            break
        time.sleep(0.05)
    assert len(calls(farm)) >= 4
    run.send_signal(sig)
    assert run.wait(timeout=60) == status
    pids = [int(line.split()[2]) for line in (farm.root / "calls").read_text().splitlines()]
    for _ in range(200):
        if not any(_alive(pid) for pid in pids) and loopback.kept(farm) == []:
            break
        time.sleep(0.05)
    assert [pid for pid in pids if _alive(pid)] == []
    started = len(calls(farm))
    time.sleep(1)
    assert len(calls(farm)) == started
    assert user.leftovers() == []


def _alive(pid):
    """Whether the process runs (a zombie does not)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        pass
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False
