"""Every fixture scene of tests/adapt/fixtures/ rendered by POV-Ray 3.7
twice, as written and as zelvorink-adapt copies it, and checked against what
the scene's "adapt-test:" line promises:
  original fails                  3.7 stops on the scene; the copy renders
                                  without a parse error
  original renders, same picture  both render, to the same pixels, and the
                                  copy draws fewer warnings
  not renderable                  neither renders
Every copy has the lines of its scene; the summary is lines "<count> <what>"."""

import re
import shutil
import subprocess
from concurrent.futures import ThreadPoolExecutor

import pytest

from conftest import ADAPT, FIXTURES, differing_pixels, need

SCENES = sorted(FIXTURES.glob("*.pov"))
POVRAY = ["povray", "+MV1.0", "-D", "+FN", "+WT1", "+W80", "+H60"]


@pytest.fixture(scope="module")
def rendered(tmp_path_factory):
    need("povray imagemagick", "povray", "convert", "compare")
    tmp = tmp_path_factory.mktemp("fixtures")
    orig, copy = tmp / "orig", tmp / "copy"
    orig.mkdir()
    copy.mkdir()
    for scene in SCENES:
        shutil.copy(str(scene), str(orig))
    # the pictures maps.pov reads, in both folders
    subprocess.run(["convert", "-size", "16x16", "pattern:checkerboard", "-colors", "4", str(orig / "adapt_map.gif")],
                   check=True)
    subprocess.run(["convert", "-size", "32x32", "gradient:black-white", "-colors", "16", str(orig / "adapt_hf.gif")],
                   check=True)
    for picture in orig.glob("*.gif"):
        shutil.copy(str(picture), str(copy))
    adapted = subprocess.run([str(ADAPT), str(copy)] + [str(orig / s.name) for s in SCENES], capture_output=True)
    assert adapted.returncode == 0, adapted.stderr

    def render(args):
        folder, name = args
        p = subprocess.run(POVRAY + ["+I%s.pov" % name, "+O%s.png" % name], cwd=str(folder), capture_output=True)
        return p.returncode, (p.stdout + p.stderr).decode("utf-8", "replace")

    jobs = [(folder, s.stem) for s in SCENES for folder in (orig, copy)]
    with ThreadPoolExecutor(4) as pool:
        done = dict(zip(jobs, pool.map(render, jobs)))
    return orig, copy, adapted, done


def test_the_summary(rendered):
    _, _, adapted, _ = rendered
    assert adapted.stderr == b""
    lines = adapted.stdout.decode().splitlines()
    assert lines and all(re.fullmatch(r"[1-9][0-9]* [^ ].*", line) for line in lines), lines


@pytest.mark.parametrize("scene", SCENES, ids=[s.stem for s in SCENES])
def test_each_fixture_keeps_its_promise(rendered, scene):
    orig, copy, _, done = rendered
    text = scene.read_text(errors="replace")
    promise = re.search(r"adapt-test: ([a-z, ]*[a-z])", text)
    assert promise, "no 'adapt-test:' line"
    assert (copy / scene.name).read_bytes().count(b"\n") == scene.read_bytes().count(b"\n")
    (status, log), (copy_status, copy_log) = done[(orig, scene.stem)], done[(copy, scene.stem)]
    if promise.group(1) == "original fails":
        assert status != 0, "POV-Ray 3.7 renders the scene as written: the fixture shows no failure"
        assert copy_status == 0, copy_log[-500:]
        assert "Parse Error" not in copy_log
    elif promise.group(1) == "original renders, same picture":
        assert (status, copy_status) == (0, 0)
        assert differing_pixels(orig / (scene.stem + ".png"), copy / (scene.stem + ".png")) == "0"
        assert copy_log.count("Parse Warning") < log.count("Parse Warning")
    else:
        assert promise.group(1) == "not renderable"
        assert status != 0 and copy_status != 0
