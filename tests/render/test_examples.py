"""Every example rendered by the real POV-Ray, through the zelvorink-render
beside the zelvorink program (which finds that zelvorink and the
zelvorink-adapt beside it): one GIF frame per frame file, a first frame that
is not black, a first and a last frame that differ; an old-style scene
adapted (and failing with --no-adapt); the GIF whole under ImageMagick
limits far below what it needs; the MOVE example as an MP4."""

import subprocess

import pytest

from conftest import EXAMPLES, FIXTURES, ZELVORINK, gif_frames_gray, need

SCENES = sorted(EXAMPLES.glob("*.dat")) + [FIXTURES / "declared.dat"]


@pytest.fixture(autouse=True)
def tools(user):
    need("povray imagemagick ffmpeg", "povray", "convert", "identify", "compare", "ffmpeg", "ffprobe")
    del user.env["ZELVORINK"]
    user.env["POVRAY"] = "povray"


def frame_files(user, desc):
    folder = user.root / ("frames-" + desc.stem)
    folder.mkdir()
    subprocess.run([str(ZELVORINK), str(desc)], cwd=str(folder), stdout=subprocess.DEVNULL, check=True)
    return len(list(folder.glob("ANM*.DAT")))


def test_five_examples():
    assert len(list(EXAMPLES.glob("*.dat"))) == 5


@pytest.mark.parametrize("desc", SCENES, ids=[d.stem for d in SCENES])
def test_every_example_renders(user, desc):
    assert desc.read_text(errors="replace").lstrip().startswith("{")
    files = frame_files(user, desc)
    ran = user.run("-s", "64x48", desc)
    assert ran.status == 0, ran.err
    assert "Warning" not in ran.err and "warnings" not in ran.err
    gif = user.home / (desc.stem + ".gif")
    assert ran.out == "%s\n" % gif
    frames = gif_frames_gray(gif, 64, 48)
    assert files > 1 and len(frames) == files
    assert max(frames[0]) >= 0.3 * 255, "frame 0 is (almost) black"
    assert frames[0] != frames[-1]
    if desc.parent == FIXTURES:
        assert "declare -> #declare\n" in ran.err
        plain = user.run("-s", "64x48", "--no-adapt", "-o", "plain.gif", desc)
        assert plain.status == 70 and "Parse Error" in plain.err


def test_whole_under_small_imagemagick_limits(user):
    limits = {"MAGICK_AREA_LIMIT": "1KP", "MAGICK_MEMORY_LIMIT": "1MiB", "MAGICK_MAP_LIMIT": "1MiB",
              "MAGICK_DISK_LIMIT": "1MiB"}
    ran = user.run("-k", "limited", "-o", "limited.gif", EXAMPLES / "ball.dat", env=limits)
    assert ran.status == 0, ran.err
    want = frame_files(user, EXAMPLES / "ball.dat")
    frames = subprocess.run(["convert", str(user.home / "limited.gif"), "-coalesce", str(user.root / "f%d.png")],
                            capture_output=True)
    assert frames.returncode == 0
    for k in range(want):
        rmse = subprocess.run(["compare", "-metric", "RMSE", str(user.root / ("f%d.png" % k)),
                               str(user.home / "limited" / ("ANM%d.png" % k)), "null:"], capture_output=True)
        value = float(rmse.stderr.decode().split("(")[1].split(")")[0])
        assert value < 0.03, "frame %d is not the picture rendered (RMSE %s)" % (k, value)
    assert len(list(user.root.glob("f*.png"))) == want


def test_the_move_example_as_an_mp4(user):
    ran = user.run("-s", "64x48", "-o", "ball.mp4", EXAMPLES / "ball.dat")
    assert ran.status == 0, ran.err
    count = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                            "stream=nb_read_frames", "-of", "default=noprint_wrappers=1:nokey=1",
                            str(user.home / "ball.mp4")], capture_output=True, check=True).stdout.decode().strip()
    assert int(count) == frame_files(user, EXAMPLES / "ball.dat")


@pytest.mark.parametrize("kind,most", [("webp", 0.03), ("apng", 0.0)])
def test_the_webp_and_apng_frames_are_the_pictures(user, kind, most):
    ran = user.run("-k", "pictures", "-o", "film." + kind, EXAMPLES / "ball.dat")
    assert ran.status == 0, ran.err
    want = frame_files(user, EXAMPLES / "ball.dat")
    frames = user.root / "frames"
    frames.mkdir()
    if kind == "webp":
        subprocess.run(["convert", str(user.home / "film.webp"), "-coalesce", str(frames / "f%d.png")], check=True)
    else:
        subprocess.run(["ffmpeg", "-loglevel", "error", "-i", str(user.home / "film.apng"), "-start_number", "0",
                        str(frames / "f%d.png")], check=True)
    assert len(list(frames.glob("f*.png"))) == want
    for k in range(want):
        rmse = subprocess.run(["compare", "-metric", "RMSE", str(frames / ("f%d.png" % k)),
                               str(user.home / "pictures" / ("ANM%d.png" % k)), "null:"], capture_output=True)
        value = float(rmse.stderr.decode().split("(")[1].split(")")[0])
        assert value <= most, "frame %d is not the picture rendered (RMSE %s)" % (k, value)
