"""Old scenes through zelvorink-adapt and POV-Ray 3.7, checked by their pictures.

Each test writes small scenes of its own, adapts them, renders the copies
from inside the output folder (cd OUTDIR && povray, the way a user renders
them) and compares pixels with a reference written for POV-Ray 3.7 by hand:
the water level of a height field, fog seen from a camera inside a sky
plane, a scene with its own include file, a picture under a DOS name in
other capitals and an IFF picture, and a template made with --template,
animated by zelvorink and rendered frame by frame. Other tests check the
pixels against what POV-Ray 1.0 computed (its renderer's definitions): a
picture laid on the floor by its axes vector, marble and gradient, the
turbulence 1.0 ignored, an IFF picture as the paint programs of the day
wrote it and a dump picture.

The programs come from the environment: ZELVORINK and ZELVORINK_ADAPT (the
build's). POV-Ray and ImageMagick are needed; netpbm for the IFF and dump
pictures.
"""

import math
import os
import shutil
import struct
import subprocess
from pathlib import Path

import pytest

WIDTH, HEIGHT = 80, 60

pytestmark = pytest.mark.skipif(
    not (shutil.which("povray") and shutil.which("convert")),
    reason="needs POV-Ray and ImageMagick (apt-get install povray imagemagick)",
)


def program(name):
    path = os.environ.get(name)
    if not path:
        pytest.skip(f"{name} is not set (the build's program)")
    return path


def run(argv, cwd, stdin=None):
    """Runs a program without a shell; its standard output (it must succeed)."""
    done = subprocess.run(argv, cwd=cwd, input=stdin, capture_output=True)
    assert done.returncode == 0, f"{argv[0]} failed ({done.returncode}): {done.stderr.decode(errors='replace')}"
    return done.stdout


def adapt(args, cwd):
    """zelvorink-adapt with POV-Ray's own include folder of this machine; its summary."""
    return run([program("ZELVORINK_ADAPT"), *args], cwd).decode()


def render(folder, scene, options=()):
    """Renders folder/scene from inside the folder; the picture's pixels (RGB bytes)."""
    picture = Path(scene).stem + ".png"
    done = subprocess.run(
        ["povray", *options, "-D", "+FN", "+WT1", "+A0.3", f"+W{WIDTH}", f"+H{HEIGHT}", f"+I{scene}", f"+O{picture}"],
        cwd=folder, capture_output=True)
    log = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
    assert done.returncode == 0 and "Parse Error" not in log, f"{scene} did not render:\n{log[-2000:]}"
    return pixels(Path(folder) / picture)


def pixels(picture):
    data = run(["convert", str(picture), "-depth", "8", "rgb:-"], picture.parent)
    assert len(data) == WIDTH * HEIGHT * 3
    return data


def differing(a, b, tolerance=2):
    """How many pixels differ by more than `tolerance` in a channel."""
    return sum(1 for i in range(0, len(a), 3)
               if max(abs(a[i + k] - b[i + k]) for k in range(3)) > tolerance)


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(text.encode())


CAMERA_LIGHT = """camera { location <0 2 -6> look_at <0 0.5 0> }
object { light_source { <-4 9 -8> color red 1 green 1 blue 1 } }
"""


def grey_gif(width, height, index):
    """A GIF whose palette entry i is grey i (a height field's height is the
    palette index), pixel (x, y) of index(x, y); LZW codes of 9 bits, with a
    clear code before the code table would grow."""
    palette = b"".join(bytes([i, i, i]) for i in range(256))
    codes, run = [256], 0
    for y in range(height):
        for x in range(width):
            if run == 250:
                codes.append(256)
                run = 0
            codes.append(index(x, y))
            run += 1
    codes.append(257)
    bits = n = 0
    data = bytearray()
    for code in codes:
        bits |= code << n
        n += 9
        while n >= 8:
            data.append(bits & 255)
            bits >>= 8
            n -= 8
    if n:
        data.append(bits & 255)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + bytes(data[i:i + 255]) for i in range(0, len(data), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0) + palette +
            b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08" + blocks + b"\x00;")


def red_columns(picture):
    """The first and last column that hold a red pixel."""
    columns = [x for x in range(WIDTH) if any(picture[3 * (y * WIDTH + x)] > 128 for y in range(HEIGHT))]
    assert columns, "no red pixel"
    return columns[0], columns[-1]


HEIGHT_FIELD = """camera { location <0.5 2.5 -1> look_at <0.5 0.3 0.5> }
object { height_field { gif "hill.gif" water_level 150 } texture { color red 1 ambient 1 diffuse 0 } }
"""


def test_water_level_is_povray_37s_own(tmp_path):
    # A height field rising from left to right (heights 0, 2, ... 254 of
    # 256), the water at 150: POV-Ray 3.7 reads a 1.0 scene's level in
    # 1.0's 0 to 256 itself, so the part left of 150/256 of the width is
    # under water.
    scene = tmp_path / "scene"
    write(scene / "hill.pov", HEIGHT_FIELD)
    (scene / "hill.gif").write_bytes(grey_gif(128, 16, lambda x, y: 2 * x))
    out = tmp_path / "out"
    out.mkdir()
    adapt([str(out), str(scene / "hill.pov")], tmp_path)
    write(out / "dry.pov", "#version 1.0;\n" + HEIGHT_FIELD.replace(" water_level 150", ""))
    left, right = red_columns(render(out, "dry.pov"))
    water_line = left + 150 / 256 * (right - left)
    cut, _ = red_columns(render(out, "hill.pov"))
    assert abs(cut - water_line) <= 0.1 * (right - left), f"the water ends at column {cut}, not near {water_line:.1f}"


FOG_SCENE = CAMERA_LIGHT + """fog { color red 0.3 green 0.4 blue 0.9 12 }
object { plane { <0 1 0> 40 } texture { color red 1 green 1 blue 1 ambient 1 diffuse 0 } }
object { plane { <0 1 0> 0 } texture { checker color red 1 green 1 blue 1 color red 0.2 green 0.2 blue 0.2 } }
object { sphere { <0 1 3> 1 } texture { color red 1 green 0.3 blue 0.1 } }
"""


def test_fog_seen_from_inside_a_sky_plane(tmp_path):
    # The camera stands inside the sky plane (below y = 40): without hollow
    # POV-Ray 3.7 draws no fog at all; 1.0 drew it.
    write(tmp_path / "scene" / "fog.pov", FOG_SCENE)
    out = tmp_path / "out"
    out.mkdir()
    summary = adapt([str(out), str(tmp_path / "scene" / "fog.pov")], tmp_path)
    assert "1 hollow added to an object around the camera" in summary
    reference = tmp_path / "reference"
    write(reference / "fog.pov", "#version 1.0;\n" + FOG_SCENE.replace(" 12 }", " distance 12 }").replace(
        "<0 1 0> 40 } texture { color red 1 green 1 blue 1 ambient 1 diffuse 0 }",
        "<0 1 0> 40 } texture { color red 1 green 1 blue 1 ambient 1 diffuse 0 } hollow"))
    unfogged = tmp_path / "unfogged"
    write(unfogged / "fog.pov", "#version 1.0;\n" + FOG_SCENE.replace(" 12 }", " distance 12 }"))
    copy = render(out, "fog.pov")
    assert differing(copy, render(reference, "fog.pov")) == 0
    assert differing(copy, render(unfogged, "fog.pov")) > WIDTH * HEIGHT // 4, "fog or not, the same picture"
    top = copy[: WIDTH * 3]
    assert top[2] > top[0] + 40, "the sky is not in the blue of the fog"


# A small IFF picture (ILBM, 2x2 pixels, one plane): red and black.
def iff_picture():
    def chunk(kind, data):
        return kind + struct.pack(">I", len(data)) + data
    header = struct.pack(">HHhhBBBBHBBhh", 2, 2, 0, 0, 1, 0, 0, 0, 0, 1, 1, 2, 2)
    form = b"ILBM" + chunk(b"BMHD", header) + chunk(b"CMAP", bytes([0, 0, 0, 255, 0, 0])) + \
        chunk(b"BODY", bytes([0x80, 0, 0x40, 0]))
    return b"FORM" + struct.pack(">I", len(form)) + form


OWN_FILES_SCENE = """include "colors.inc"
include "PARTS\\\\Pillar.INC"
camera { location <0 2 -6> look_at <0 0.8 0> }
object { light_source { <-4 9 -8> color White } }
object { Pillar translate <-2 0 0> }
object { sphere { <0 1 0> 0.9 } texture { image_map { gif "Maps\\\\EARTH.GIF" map_type 1 } } }
object { box { <-0.8 0 -0.8> <0.8 1.6 0.8> } texture { image_map { iff "Tile.IFF" } scale 0.5 } translate <2 0 0> }
object { plane { <0 1 0> 0 } texture { color Gray50 } }
"""


def test_a_scene_with_its_own_files(tmp_path):
    if not all(shutil.which(p) for p in ("ilbmtoppm", "pnmtopng")):
        pytest.skip("needs netpbm (apt-get install netpbm)")
    # The scene's folder, as the user has it; the frame elsewhere (as
    # zelvorink-render has it), found by -L.
    scene = tmp_path / "scene"
    write(scene / "parts" / "pillar.inc", "declare Pillar = object { box { <-0.3 0 -0.3> <0.3 2 0.3> } "
                                          "texture { color red 0.2 green 0.8 blue 0.3 } }\n")
    (scene / "maps").mkdir()
    run(["convert", "-size", "16x8", "pattern:checkerboard", "-colors", "8", str(scene / "maps" / "earth.gif")], tmp_path)
    (scene / "tile.iff").write_bytes(iff_picture())
    write(tmp_path / "frames" / "ANM0.DAT", OWN_FILES_SCENE.replace("\n", "\r\n"))
    out = tmp_path / "out"
    out.mkdir()
    summary = adapt(["-L", str(scene), str(out), str(tmp_path / "frames" / "ANM0.DAT")], tmp_path)
    assert sorted(os.listdir(out)) == ["ANM0.DAT", "earth.gif", "pillar.inc", "tile.png"]
    assert "1 IFF picture made PNG (netpbm)" in summary
    reference = tmp_path / "reference"
    write(reference / "pillar.inc", "#declare Pillar = object { box { <-0.3 0 -0.3> <0.3 2 0.3> } "
                                    "texture { color red 0.2 green 0.8 blue 0.3 } }\n")
    shutil.copy(scene / "maps" / "earth.gif", reference / "earth.gif")
    (reference / "tile.png").write_bytes(run(["pnmtopng"], tmp_path, run(["ilbmtoppm"], tmp_path, iff_picture())))
    write(reference / "ANM0.DAT", "#version 1.0;\n" + OWN_FILES_SCENE.replace('include "', '#include "').replace(
        "PARTS\\\\Pillar.INC", "pillar.inc").replace("Maps\\\\EARTH.GIF", "earth.gif").replace(
        'iff "Tile.IFF"', 'png "tile.png"'))
    copy = render(out, "ANM0.DAT")
    assert differing(copy, render(reference, "ANM0.DAT")) == 0
    assert len(set(copy[i:i + 3] for i in range(0, len(copy), 3))) > 20, "a picture of nothing"


TEMPLATE_SCENE = """// Scene of 1993 -- Row #1 of the test pictures
#include "colors.inc"
#declare Ball = sphere { <0 1 0> 1 }
#declare Gold_Ball = texture { color red 1 green 0.75 blue 0.15 phong 0.6 }
camera { location <0 2 -8> look_at <0 1 0> }
object { light_source { <-4 9 -8> color White } }
object { Ball texture { Gold_Ball } }
object { plane { <0 1 0> 0 } texture { checker color White color Gray30 } }  /* floor #2 */
"""


def test_a_template_animated_and_rendered(tmp_path):
    scene = tmp_path / "scene"
    write(scene / "ball.pov", TEMPLATE_SCENE)
    work = tmp_path / "work"
    work.mkdir()
    summary = adapt(["--template", str(work), str(scene / "ball.pov")], tmp_path)
    assert "1 #include -> include" in summary and "2 #declare -> declare" in summary
    template = (work / "ball.pov").read_text()
    assert "#" not in template
    assert template.count("location <0 2 -8>") == 1
    description = ("ANIMATION\nCOUNTS 2\ncam = MOVE <0 2 -8> <-3 2 -6>\nEND_ANIMATION\n"
                   + template.replace("location <0 2 -8>", "location #cam"))
    write(work / "ball.dat", description)
    console = run([program("ZELVORINK"), "ball.dat"], work)
    assert b"FERTIG" in console
    out = tmp_path / "out"
    out.mkdir()
    frames = [f"ANM{k}.DAT" for k in range(3)]
    adapt(["-L", str(scene), str(out), *(str(work / f) for f in frames)], tmp_path)
    pictures = [render(out, f) for f in frames]
    # the first frame is the scene itself, rendered as it is (by POV-Ray 3.7 in its 1.0 mode)
    assert differing(pictures[0], render(scene, "ball.pov", ["+MV1.0"])) == 0
    assert differing(pictures[0], pictures[2]) > 100, "the camera did not move"


# A 2x2 GIF: red, green in its top row, blue, yellow in its bottom row.
def quadrants(path):
    run(["convert", "-size", "2x2", "xc:black", "-fill", "red", "-draw", "point 0,0", "-fill", "lime",
         "-draw", "point 1,0", "-fill", "blue", "-draw", "point 0,1", "-fill", "yellow", "-draw", "point 1,1",
         str(path)], path.parent)


def pixel(picture, x, y):
    at = 3 * (y * WIDTH + x)
    return tuple(picture[at:at + 3])


# Seen from above with z up: the floor from x 0.67 to 7.33 (left to right),
# z 6.5 to 1.5 (top to bottom); the map tiles it by 8 (scaled by 3 along y,
# so that the map is turned before the texture is scaled, as 1.0 did).
FLOOR_MAP = """camera { location <4 5 4> direction <0 0 1> up <0 1 0> right <1.33333 0 0> sky <0 0 1> look_at <4 0 4> }
object { plane { <0 1 0> 0 } texture { image_map { <1 0 -1> gif "quad.gif" } scale <8 3 8> ambient 1 diffuse 0 } }
"""


def test_a_picture_on_the_floor_along_its_axes(tmp_path):
    # <1 0 -1>: 1.0 laid the picture's width along x and its height along z,
    # so from above it stands upright; 3.7 ignores the vector and the floor,
    # cutting the picture's plane, shows stripes.
    scene = tmp_path / "scene"
    write(scene / "floor.pov", FLOOR_MAP)
    quadrants(scene / "quad.gif")
    out = tmp_path / "out"
    out.mkdir()
    adapt([str(out), str(scene / "floor.pov")], tmp_path)
    picture = render(out, "floor.pov")
    corners = [pixel(picture, x, y) for x, y in ((10, 10), (70, 10), (10, 50), (70, 50))]
    assert corners == [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)], corners


def triangle(v):
    """1.0's (and DKB's) Triangle_Wave: 0 to 1 and back to 0 over a unit."""
    f = v - math.floor(v)
    return 2 * (1 - f) if f >= 0.5 else 2 * f


def gradient(axes, point):
    """1.0's gradient: the fractional parts of |x|, |y|, |z| for the axes
    whose component is not 0, summed, over 1 taken modulo 1."""
    value = sum(abs(c) - math.floor(abs(c)) for a, c in zip(axes, point) if a != 0)
    return math.fmod(value, 1.0) if value > 1 else value


# The plane z = 0 from x -0.17 to 1.17 and y 0.5 to -0.5, black to white
# along the pattern's value.
PATTERN_WALL = """camera { location <0.5 0 -1> direction <0 0 1> up <0 1 0> right <1.33333 0 0> }
object { plane { <0 0 1> 0 } texture { %s colour_map { [0 1 color red 0 green 0 blue 0 color red 1 green 1 blue 1] }
  ambient 1 diffuse 0 } }
"""


def wall_point(x, y):
    """The pixel of the wall point (x, y)."""
    return round((x + 1 / 6) * 0.75 * WIDTH - 0.5), round((0.5 - y) * HEIGHT - 0.5)


@pytest.mark.parametrize("pattern, value", [
    ("marble", lambda x, y: triangle(x)),
    ("gradient <0 1 0>", lambda x, y: gradient((0, 1, 0), (x, y, 0))),
    ("gradient <1 1 0>", lambda x, y: gradient((1, 1, 0), (x, y, 0))),
], ids=["marble", "gradient-y", "gradient-x-and-y"])
def test_patterns_as_one_point_zero_computed_them(tmp_path, pattern, value):
    # 3.7 reads a 1.0 texture's marble with a ramp wave, and takes gradient
    # along its normalized vector without mirroring at 0.
    scene = tmp_path / "scene"
    write(scene / "wall.pov", PATTERN_WALL % pattern)
    out = tmp_path / "out"
    out.mkdir()
    adapt([str(out), str(scene / "wall.pov")], tmp_path)
    picture = render(out, "wall.pov")
    for x, y in ((0.25, 0.3), (0.75, 0.3), (0.25, -0.3), (0.6, -0.2), (1.05, 0.1)):
        expected = 255 * value(x, y)
        got = pixel(picture, *wall_point(x, y))[0]
        assert abs(got - expected) <= 12, f"{pattern} at ({x}, {y}): {got}, 1.0 gave {expected:.0f}"


def test_turbulence_that_one_point_zero_ignored(tmp_path):
    # 1.0's granite never read the texture's turbulence
    scene = tmp_path / "scene"
    write(scene / "rough.pov", PATTERN_WALL % "granite turbulence 0.8")
    write(scene / "plain.pov", PATTERN_WALL % "granite")
    out = tmp_path / "out"
    out.mkdir()
    adapt([str(out), str(scene / "rough.pov"), str(scene / "plain.pov")], tmp_path)
    assert differing(render(out, "rough.pov"), render(out, "plain.pov")) == 0


def chunk(kind, data):
    """An IFF chunk, padded to an even length."""
    return kind + struct.pack(">I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def byterun1(row):
    """A row packed as the paint programs of the day packed it: runs of a
    byte and copied bytes."""
    out, i = b"", 0
    while i < len(row):
        j = i
        while j + 1 < len(row) and row[j + 1] == row[i] and j - i < 126:
            j += 1
        if j > i:
            out += struct.pack("b", i - j) + row[i:i + 1]
        else:
            out += b"\0" + row[i:i + 1]
        i = j + 1
    return out


def era_ilbm():
    """An ILBM as an Amiga paint program of 1991 wrote it: 16x2 pixels, 4
    planes, each row ByteRun1-packed, the colours in a CMAP of 4-bit values
    shifted up (0xF0), CAMG, DPPV and CRNG chunks and an odd-length ANNO;
    its left half colour 1 (red), its right half colour 2 (blue)."""
    width, height, planes = 16, 2, 4
    body = b""
    for _ in range(height):
        for plane in range(planes):
            bits = [(1 if x < 8 else 2) >> plane & 1 for x in range(width)]
            row = bytes(sum(bit << (7 - k) for k, bit in enumerate(bits[b * 8:b * 8 + 8])) for b in range(2))
            body += byterun1(row)
    header = struct.pack(">HHhhBBBBHBBhh", width, height, 0, 0, planes, 0, 1, 0, 0, 10, 11, 320, 200)
    colours = bytes([0, 0, 0, 0xF0, 0, 0, 0, 0, 0xF0] + [0x80] * 39)
    form = (b"ILBM" + chunk(b"BMHD", header) + chunk(b"CMAP", colours) + chunk(b"CAMG", struct.pack(">I", 0x4)) +
            chunk(b"DPPV", bytes(104)) + chunk(b"CRNG", struct.pack(">hhhBB", 0, 2730, 0, 1, 3)) +
            chunk(b"ANNO", b"DPaint III") + chunk(b"BODY", body))
    return b"FORM" + struct.pack(">I", len(form)) + form


def dump_picture():
    """A dump picture, as DKB 2.12 and POV-Ray 1.0 wrote them (QRT's format):
    2x1 pixels, red and blue."""
    return struct.pack("<HH", 2, 1) + struct.pack("<H", 0) + bytes([255, 0, 0, 0, 0, 255])


@pytest.mark.parametrize("kind, file, data, left, right", [
    ("iff", "DPAINT.IFF", era_ilbm, (240, 0, 0), (0, 0, 240)),
    ("dump", "Sky.Dis", dump_picture, (255, 0, 0), (0, 0, 255)),
], ids=["iff", "dump"])
def test_pictures_that_three_point_seven_cannot_read(tmp_path, kind, file, data, left, right):
    # made PNG pictures by netpbm; the colours as 1.0 read them
    if not all(shutil.which(p) for p in ("ilbmtoppm", "qrttoppm", "pnmtopng")):
        pytest.skip("needs netpbm (apt-get install netpbm)")
    scene = tmp_path / "scene"
    write(scene / "wall.pov", PATTERN_WALL.replace("colour_map { [0 1 color red 0 green 0 blue 0 color red 1 green 1 blue 1] }",
                                                   "").replace("%s", f'image_map {{ {kind} "{file}" }}'))
    (scene / file.lower()).write_bytes(data())
    out = tmp_path / "out"
    out.mkdir()
    summary = adapt([str(out), str(scene / "wall.pov")], tmp_path)
    assert f"1 {kind} picture -> png" in summary
    picture = render(out, "wall.pov")
    assert pixel(picture, *wall_point(0.25, 0.25)) == left
    assert pixel(picture, *wall_point(0.75, 0.25)) == right


# The corpus's faults: a DKB 2.12 object bounded and clipped by a declared
# shape of its include file that carries a texture (3.7 stops: "Illegal
# texture or patch in clip, bound"); colour items before a colour name, as
# 1.0's stones.inc writes them (3.7 stops at the name); a font of POV-Ray's
# own named without its ending.
BOUND_SHAPES = "DECLARE Ball = SPHERE <0 0 0> 1.0 TEXTURE COLOUR RED 1.0 END_TEXTURE END_SPHERE\n"
BOUND_SCENE = """INCLUDE "shapes.dat"
VIEW_POINT LOCATION <0 0 -5> DIRECTION <0 0 1> UP <0 1 0> RIGHT <1.333 0 0> END_VIEW_POINT
OBJECT
  SPHERE <0 0 0> 1.5 END_SPHERE
  CLIPPED_BY SPHERE Ball SCALE <2 2 2> TRANSLATE <1.5 0 0> END_SPHERE END_CLIP
  BOUNDED_BY SPHERE Ball SCALE <2 2 2> END_SPHERE END_BOUND
  TEXTURE COLOUR GREEN 1.0 AMBIENT 1.0 DIFFUSE 0.0 END_TEXTURE
END_OBJECT
"""
BOUND_REFERENCE = """#version 1.0;
camera { location <0 0 -5> direction <0 0 1> up <0 1 0> right <1.333 0 0> }
object { sphere { <0 0 0> 1.5 } clipped_by { sphere { <1.5 0 0> 2 } } texture { color green 1 ambient 1 diffuse 0 } }
"""
COLOUR_ORDER_SCENE = """declare Moss = color red 0.2 green 0.5 blue 0.1
camera { location <0 0 -5> }
object { plane { <0 0 1> 1 } texture { color alpha 0.7 red 1 Moss alpha 0.2 ambient 1 diffuse 0 } }
"""
COLOUR_ORDER_REFERENCE = """#version 1.0;
#declare Moss = color red 0.2 green 0.5 blue 0.1
camera { location <0 0 -5> }
object { plane { <0 0 1> 1 } texture { color Moss filter 0.2 ambient 1 diffuse 0 } }
"""
FONT_SCENE = """camera { location <0, 0, -4> look_at <0, 0.3, 0> }
object { text { ttf "%s" "Hi" 0.2, 0 } pigment { color red 1 } finish { ambient 1 diffuse 0 } translate <-0.5, 0, 0> }
"""  # text came with POV-Ray 3.0


@pytest.mark.parametrize("files,scene,reference,said", [
    ({"scene.dat": BOUND_SCENE, "shapes.dat": BOUND_SHAPES}, "scene.dat", BOUND_REFERENCE,
     "1 declared object with a texture in bounded_by or clipped_by"),
    ({"scene.pov": COLOUR_ORDER_SCENE}, "scene.pov", COLOUR_ORDER_REFERENCE, "1 colour items before a colour name"),
    ({"scene.pov": FONT_SCENE % "cyrvetic"}, "scene.pov", FONT_SCENE % "cyrvetic.ttf",
     "1 file name -> the name of the file found"),
], ids=["TexturedShapeInABound", "ColourItemsBeforeAName", "FontWithoutItsEnding"])
def test_faults_of_the_old_scenes(tmp_path, files, scene, reference, said):
    for name, text in files.items():
        write(tmp_path / "scene" / name, text)
    out = tmp_path / "out"
    out.mkdir()
    assert said in adapt([str(out), str(tmp_path / "scene" / scene)], tmp_path)
    write(tmp_path / "reference" / scene, reference)
    copy = render(out, scene)
    assert differing(copy, render(tmp_path / "reference", scene)) == 0
    assert differing(copy, bytes(len(copy))) > WIDTH * HEIGHT // 100, "nothing to see"
