"""Scenes of POV-Ray 2.x and 3.x through zelvorink-adapt, checked by their
pictures with the real POV-Ray 3.7: a 2.x scene's copy renders as the scene
under +MV2.0 (an image map with interpolate 0, which 3.7 refuses in every
mode, too), a 3.x scene's copy (a macro and loops) as the scene, and a
template of each, its camera made a mark and moved by zelvorink-render,
gives a first frame equal to the scene rendered directly: the camera at a
vector with a negative z, which zelvorink writes <0.000 3.000 -9.000> and
POV-Ray 2.0 and later would read as <0, -6>. Where POV-Ray's own sample
scenes are installed, a few of them are animated the same way."""

from __future__ import annotations

import re
import subprocess
from pathlib import Path
from typing import List

import pytest

from conftest import ADAPT, FIXTURES, User, differing_pixels, need, png

LATER = FIXTURES / "later"
WIDTH, HEIGHT = 80, 60
# as zelvorink-render renders (jobs.povray_options), but for the language
OPTIONS = ["-D", "+FN", "+W%d" % WIDTH, "+H%d" % HEIGHT, "+WT1", "+A0.3"]
# the scene, its language's POV-Ray option, the camera line and the camera's way in a MOVE
SCENES = {
    "tower.pov": (["+MV2.0"], "location <0, 3, -9>", "<0 3 -9> <3 3 -9>"),
    "rings.pov": ([], "location <0, 4, -8>", "<0 4 -8> <2 5 -8>"),
}


def render(folder: Path, scene: str, picture: str, language: List[str]) -> subprocess.CompletedProcess:
    return subprocess.run(["povray"] + language + OPTIONS + ["+I" + scene, "+O" + picture], cwd=str(folder),
                          capture_output=True)


def adapt(folder: Path, *args: str) -> str:
    ran = subprocess.run([str(ADAPT)] + list(args), cwd=str(folder), capture_output=True)
    assert ran.returncode == 0 and ran.stderr == b"", ran.stderr
    return ran.stdout.decode()


@pytest.fixture
def folder(tmp_path: Path) -> Path:
    need("povray imagemagick", "povray", "compare")
    for name in SCENES:
        (tmp_path / name).write_bytes((LATER / name).read_bytes())
    (tmp_path / "copies").mkdir()
    return tmp_path


def same_picture(a: Path, b: Path) -> None:
    assert a.exists() and b.exists()
    assert differing_pixels(a, b) == "0", "%s and %s differ" % (a.name, b.name)


@pytest.mark.parametrize("variant", ["as written", "with interpolate 0"])
def test_a_2x_copy_renders_as_the_scene_under_2_0(folder: Path, variant: str):
    scene = (folder / "tower.pov").read_text()
    if variant != "as written":
        (folder / "stripes.png").write_bytes(png(4, 4, (200, 40, 40)))
        scene += 'plane { z, 3 pigment { image_map { png "stripes.png" interpolate 0 } scale 2 } }\n'
        (folder / "tower.pov").write_text(scene)
    summary = adapt(folder, "copies", "tower.pov")
    assert summary.startswith("1 file in POV-Ray 2.x\n") and "1 #version 2.0; put in front\n" in summary, summary
    copy = (folder / "copies" / "tower.pov").read_text()
    assert copy.startswith("#version 2.0; ")
    # POV-Ray 3.7 reads the scene as 1.0 (zelvorink-render's +MV1.0) or as 3.7 otherwise than 2.0 did
    assert render(folder, "tower.pov", "as_1_0.png", ["+MV1.0"]).returncode != 0
    if variant != "as written":
        assert "1 interpolate 0 -> comment" in summary, summary
        refused = render(folder, "tower.pov", "as_2_0.png", ["+MV2.0"])
        assert refused.returncode != 0 and b"interpolate" in refused.stdout + refused.stderr
        (folder / "tower.pov").write_text(scene.replace(" interpolate 0", ""))
    assert render(folder, "tower.pov", "scene.png", ["+MV2.0"]).returncode == 0
    done = render(folder / "copies", "tower.pov", "copy.png", ["+MV1.0"])
    assert done.returncode == 0, done.stderr[-400:]
    same_picture(folder / "scene.png", folder / "copies" / "copy.png")


@pytest.mark.parametrize("version_line", [True, False])
def test_a_3x_copy_renders_as_the_scene(folder: Path, version_line: bool):
    if not version_line:
        text = (folder / "rings.pov").read_text()
        (folder / "rings.pov").write_text(text.replace("#version 3.7;\n", "\n"))
    summary = adapt(folder, "copies", "rings.pov")
    assert summary.startswith("1 file in POV-Ray 3.x\n"), summary
    original = (folder / "rings.pov").read_text()
    copy = (folder / "copies" / "rings.pov").read_text()
    assert copy == original if version_line else copy == "#version 3.62; " + original
    assert render(folder, "rings.pov", "scene.png", []).returncode == 0
    # the copy renders the same under zelvorink-render's +MV1.0
    done = render(folder / "copies", "rings.pov", "copy.png", ["+MV1.0"])
    assert done.returncode == 0, done.stderr[-400:]
    same_picture(folder / "scene.png", folder / "copies" / "copy.png")


@pytest.mark.parametrize("name", sorted(SCENES))
def test_a_template_animated_starts_with_the_scene(user: User, name: str):
    need("povray imagemagick ffmpeg", "povray", "compare", "ffmpeg")
    language, camera, way = SCENES[name]
    user.env["POVRAY"] = "povray"
    work = user.home / "work"
    work.mkdir()
    (user.home / name).write_bytes((LATER / name).read_bytes())
    summary = adapt(user.home, "--template", "work", name)
    assert "template mark put in front" in summary, summary
    template = (work / name).read_text()
    assert "#" not in template and camera in template
    description = work / (name[:-4] + ".dat")
    description.write_text("ANIMATION\nCOUNTS 2\ncam = MOVE %s\nEND_ANIMATION\n" % way +
                           template.replace(camera, "location #cam"))
    (work / name).unlink()
    ran = user.run("-s", "%dx%d" % (WIDTH, HEIGHT), "-k", user.home / "pictures", "-o", "film.gif", description)
    assert ran.status == 0, ran.err
    assert "vector of numbers -> commas between them" in ran.err, ran.err
    assert render(user.home, name, "scene.png", language).returncode == 0
    same_picture(user.home / "scene.png", user.home / "pictures" / "ANM0.png")
    assert differing_pixels(user.home / "pictures" / "ANM0.png", user.home / "pictures" / "ANM1.png") != "0"


# POV-Ray 3.7's own sample scenes (Debian's povray-examples), where installed:
# a few with macros, loops, arrays and splines, each animated with its camera
# made a mark alone.
EXAMPLES = Path("/usr/share/doc/povray/examples")
SAMPLES = ["language/macros/macro1.pov", "language/arrays/array1.pov", "language/splinefunction.pov",
           "advanced/biscuit.pov"]
CAMERA = re.compile(r"location\s*<\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*>")


@pytest.mark.parametrize("sample", SAMPLES)
def test_a_sample_scene_of_3_7_animated_starts_with_the_scene(user: User, sample: str):
    need("povray imagemagick ffmpeg", "povray", "compare", "ffmpeg")
    scene = EXAMPLES / sample
    if not scene.exists():
        pytest.skip("POV-Ray's sample scenes are not installed (sudo apt-get install povray-examples)")
    user.env["POVRAY"] = "povray"
    work = user.home / "work"
    work.mkdir()
    summary = adapt(user.home, "--template", "work", str(scene))
    assert summary.startswith("1 file in POV-Ray 3.x\n"), summary
    template = (work / scene.name).read_text(errors="surrogateescape")
    camera = CAMERA.search(template)
    assert camera, "no camera at a vector of numbers"
    x, y, z = camera.groups()
    description = work / "film.dat"
    description.write_text("ANIMATION\nCOUNTS 1\ncam = MOVE <%s %s %s> <%s %s %s>\nEND_ANIMATION\n"
                           % (x, y, z, float(x) + 0.5, y, z) + template[:camera.start()] + "location #cam" +
                           template[camera.end():], errors="surrogateescape")
    (work / scene.name).unlink()
    ran = user.run("-s", "%dx%d" % (WIDTH, HEIGHT), "-k", user.home / "pictures", "-L", scene.parent, "-o", "film.gif",
                   description)
    assert ran.status == 0, ran.err
    direct = subprocess.run(["povray"] + OPTIONS + ["+L" + str(scene.parent), "+I" + str(scene),
                                                    "+O" + str(user.home / "scene.png")],
                            cwd=str(scene.parent), capture_output=True)
    assert direct.returncode == 0, direct.stderr[-400:]
    same_picture(user.home / "scene.png", user.home / "pictures" / "ANM0.png")
