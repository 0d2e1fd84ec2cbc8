"""Shared by the zelvorink-render tests and the renderer tests of
zelvorink-adapt: the built programs, a user's folder and a scratch folder for
each test, running the command, stand-ins for POV-Ray that record how they
were called and write real pictures, an old scene of a user's with its own
files made a template and a film, checks of what is left behind, and the
check for the programs a test needs (skipped, naming the packages that bring
them; a file whose every test was skipped ends with pytest's status 5, which
CTest counts as skipped).

The build is named by the environment: ZR_TEST_BUILD (the build folder),
ZR_TEST_SOURCE (the sources), ZR_TEST_CMAKE (cmake); ZR_TEST_RENDER, where
set, names another zelvorink-render to try.
"""

from __future__ import annotations

import math
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import zlib
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Dict, List, Optional, Tuple

import pytest

BUILD = Path(os.environ.get("ZR_TEST_BUILD", "build")).resolve()
SOURCE = Path(os.environ.get("ZR_TEST_SOURCE", ".")).resolve()
CMAKE = os.environ.get("ZR_TEST_CMAKE", "cmake")
RENDER = Path(os.environ.get("ZR_TEST_RENDER") or BUILD / "zelvorink-render")
ZELVORINK = BUILD / "zelvorink"
ADAPT = BUILD / "zelvorink-adapt"
EXAMPLES = SOURCE / "examples"
FIXTURES = SOURCE / "tests" / "adapt" / "fixtures"

sys.path.insert(0, str(BUILD / "python"))


def need(packages: str, *tools: str) -> None:
    """Skips the test when one of the programs is missing."""
    for tool in tools:
        if shutil.which(tool) is None and not os.access(tool, os.X_OK):
            pytest.skip("%s is not installed (sudo apt-get install %s)" % (tool, packages))


# --- a file whose every test was skipped: status 5, and the reason ---------

_outcomes: Dict[str, int] = {"passed": 0, "failed": 0, "skipped": 0}
_reasons: List[str] = []


def pytest_runtest_logreport(report):
    if report.when == "call" or report.outcome != "passed":
        _outcomes[report.outcome] = _outcomes.get(report.outcome, 0) + 1
        if report.outcome == "skipped" and isinstance(report.longrepr, tuple):
            _reasons.append(report.longrepr[2].replace("Skipped: ", ""))


def pytest_sessionfinish(session, exitstatus):
    if exitstatus == 0 and _outcomes["skipped"] and not _outcomes["passed"] and not _outcomes["failed"]:
        print("\nSKIPPED: %s" % (_reasons[0] if _reasons else "every test was skipped"))
        session.exitstatus = 5


# --- pictures ---------------------------------------------------------------

def png(width: int, height: int, rgb=(0, 40, 80)) -> bytes:
    """A PNG picture of one colour."""
    row = b"\0" + bytes(rgb) * width
    body = zlib.compress(row * height)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", body) + chunk(b"IEND", b""))


# --- the user's folder and the command --------------------------------------

@dataclass
class Ran:
    status: int
    out: str
    err: str


@dataclass
class User:
    """A test's own folders: the user's (the current folder of a run), the
    scratch folder (TMPDIR), stand-ins, records of what the stand-ins saw."""
    root: Path
    home: Path  # the user's folder
    scratch: Path
    bin: Path
    record: Path
    env: Dict[str, str]

    def run(self, *args, env: Optional[Dict[str, str]] = None, cwd=None, program=None, timeout=300) -> Ran:
        """Runs zelvorink-render in the user's folder."""
        full = dict(self.env)
        full.update(env or {})
        p = subprocess.run([str(program or RENDER)] + [str(a) for a in args], cwd=str(cwd or self.home),
                           env=full, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        return Ran(p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace"))

    def write(self, name: str, text: str) -> Path:
        path = self.home / name
        path.write_text(text)
        return path

    def calls(self) -> List[str]:
        """The stand-in's calls: 'OPTIONS | FIRST LINE OF THE FRAME FILE'."""
        path = self.record / "povray"
        return path.read_text().splitlines() if path.exists() else []

    def forget_calls(self) -> None:
        for name in ("povray", "at_once"):
            try:
                (self.record / name).unlink()
            except FileNotFoundError:
                pass

    def most_at_once(self) -> int:
        path = self.record / "at_once"
        return max((int(n) for n in path.read_text().split()), default=0) if path.exists() else 0

    def leftovers(self, keep=("ok.", "keep")) -> List[str]:
        """What the run left in the user's folder and the scratch folder
        besides the descriptions and what the test keeps."""
        extra = []
        for top in (self.home, self.scratch):
            for path in sorted(top.rglob("*")):
                rel = path.relative_to(self.home) if top == self.home else path
                first = str(rel).split(os.sep)[0]
                if top == self.home and (path.suffix == ".dat" or first.startswith(keep)):
                    continue
                extra.append(str(path))
        return extra


STAND_IN = r'''#!%(python)s
# A stand-in for POV-Ray: records "OPTIONS | first line of the frame file",
# then writes a real PNG of the size asked for (to standard output for +O-),
# its red level taken from the number after "p " in the frame file (so that a
# picture tells which frame it is). Set in the environment: FAIL_ON (a
# pattern: those frames fail with a parse error), CRASH_ON (they crash),
# CUT_ON (exit 0 with half a picture), SLOW (seconds to sleep first), WARN
# (a warning to print), NEED (a file that must be in the current folder),
# NOISE (pictures of noise, which do not compress), FAKE_VERSION (the version
# it reports).
import os, re, signal, struct, sys, time, zlib
record = os.environ["RECORD"]
if sys.argv[1:] == ["--version"]:
    sys.stderr.write("povray: cannot open the user configuration file /x/povray.conf\n")
    print(os.environ.get("FAKE_VERSION", "POV-Ray 3.7.0.10.unofficial"))
    print("Built-in features: the test's own")
    sys.exit(0)
w = h = 1
src = out = None
for a in sys.argv[1:]:
    m = re.fullmatch(r"\+(W|H|I|O)(.*)", a)
    if m and not a.startswith("+WT"):
        if m.group(1) == "W": w = int(m.group(2))
        elif m.group(1) == "H": h = int(m.group(2))
        elif m.group(1) == "I": src = m.group(2)
        else: out = m.group(2)
text = open(src, "rb").read().decode("latin-1")
first = text.split("\n")[0].replace("\r", "")
with open(os.path.join(record, "povray"), "a") as f:
    f.write("%%s | %%s\n" %% (" ".join(sys.argv[1:]), first))
running = os.path.join(record, "running")
os.makedirs(running, exist_ok=True)
mine = os.path.join(running, str(os.getpid()))
open(mine, "w").close()
with open(os.path.join(record, "at_once"), "a") as f:
    f.write("%%d\n" %% len(os.listdir(running)))
if os.environ.get("SLOW"):
    time.sleep(float(os.environ["SLOW"]))
os.unlink(mine)
def matches(name):
    pattern = os.environ.get(name)
    return pattern and re.search(pattern, text)
if matches("FAIL_ON"):
    sys.stderr.write("File '%%s' line 1: Parse Error: Expected 'object or directive', undeclared identifier found instead\n" %% src)
    sys.exit(1)
if matches("CRASH_ON"):
    os.kill(os.getpid(), signal.SIGSEGV)
if os.environ.get("NEED") and not os.path.isfile(os.environ["NEED"]):
    sys.stderr.write("Parse Error: Cannot open include file %%s.\n" %% os.environ["NEED"])
    sys.exit(1)
if os.environ.get("WARN"):
    sys.stderr.write("File '%%s' line 3: Parse Warning: %%s\n that goes on here.\n" %% (src, os.environ["WARN"]))
m = re.search(r"p ([0-9]+)", text)
level = int(m.group(1)) * 10 %% 256 if m else 0
row = b"\0" + bytes((level, 40, 80)) * w
rows = row * h
if os.environ.get("NOISE"):
    rows = b"".join(b"\0" + os.urandom(3 * w) for _ in range(h))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
picture = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
if matches("CUT_ON"):
    picture = picture[:len(picture) // 2]
if out == "-":
    sys.stdout.buffer.write(picture)
else:
    open(out, "wb").write(picture)
'''


def executable(path: Path, text: str) -> Path:
    path.write_text(text)
    path.chmod(0o755)
    return path


@pytest.fixture
def user(tmp_path) -> User:
    root = tmp_path
    home, scratch, bin_, record = root / "user", root / "scratch", root / "bin", root / "record"
    for d in (home, scratch, bin_, record):
        d.mkdir()
    executable(bin_ / "povray", STAND_IN % {"python": sys.executable})
    env = dict(os.environ)
    for name in ("ZELVORINK", "ZELVORINK_ADAPT", "POVRAY", "FFMPEG", "FFPROBE", "MONTAGE", "PARALLEL_BIN",
                 "PARALLEL_SSH", "FAIL_ON", "CRASH_ON", "CUT_ON", "SLOW", "WARN", "NEED", "NOISE", "FAKE_VERSION"):
        env.pop(name, None)
    env.update({"TMPDIR": str(scratch), "RECORD": str(record), "POVRAY": str(bin_ / "povray"),
                "ZELVORINK": str(ZELVORINK), "LC_ALL": "C.UTF-8"})
    return User(root, home, scratch, bin_, record, env)


# --- descriptions -----------------------------------------------------------

def counting(counts: int, first: float = 0, last: Optional[float] = None, line: str = "// p #p") -> str:
    """A description whose frame k has 'p VALUE' on its first line, the value
    going from first to last (default: the frame number)."""
    last = counts if last is None else last
    return ("ANIMATION\nCOUNTS %d\np = CREMENT %s %s\nEND_ANIMATION\n%s\nobject { sphere { <0 0 0> 1 } }\n"
            % (counts, first, last, line))


def red_levels(path: Path) -> List[int]:
    """Each GIF frame's red level at the top left corner (ImageMagick)."""
    out = subprocess.run(["convert", str(path), "-coalesce", "-format", "%[fx:int(255*p{0,0}.r+0.5)] ", "info:"],
                         capture_output=True, check=True).stdout.decode()
    return [int(v) for v in out.split()]


def differing_pixels(a: Path, b: Path) -> str:
    """How many pixels of two pictures differ, as ImageMagick counts them."""
    p = subprocess.run(["compare", "-metric", "AE", str(a), str(b), "null:"], capture_output=True)
    return (p.stderr or p.stdout).decode().strip()


def gif_frames(path: Path) -> int:
    from zelvorink_render import gif
    return len(gif.read(path.read_bytes()).frames)


def mode_of(path: Path) -> int:
    return stat.S_IMODE(path.stat().st_mode)


# --- pictures of the real renderer ------------------------------------------


def gif_frames_gray(path: Path, width: int, height: int) -> List[bytes]:
    """Every frame of the GIF, whole, as 8-bit gray pixels."""
    raw = subprocess.run(["convert", str(path), "-coalesce", "-colorspace", "Gray", "-depth", "8", "gray:-"],
                         capture_output=True, check=True).stdout
    size = width * height
    return [raw[i:i + size] for i in range(0, len(raw), size)]


def rgb(path: Path) -> Tuple[int, int, bytes]:
    """A picture's size and its 8-bit RGB pixels."""
    size = subprocess.run(["identify", "-format", "%w %h", str(path)], capture_output=True,
                          check=True).stdout.split()
    raw = subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return int(size[0]), int(size[1]), raw


def seen_at(point, location, look_at, width: int, height: int) -> Tuple[float, float]:
    """Where POV-Ray's perspective camera (right <1.33 0 0>, up <0 1 0>,
    direction <0 0 1>, turned to look_at; left-handed: x right, y up, z
    into the picture) shows a point, in pixels from the top left corner."""
    f = [a - b for a, b in zip(look_at, location)]
    n = math.sqrt(sum(c * c for c in f))
    f = [c / n for c in f]
    r = [f[2], 0.0, -f[0]]  # up x forward
    n = math.sqrt(sum(c * c for c in r))
    r = [c / n for c in r]
    u = [f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]]  # forward x right
    d = [a - b for a, b in zip(point, location)]
    depth = sum(a * b for a, b in zip(d, f))
    return (width / 2 + width * sum(a * b for a, b in zip(d, r)) / depth / 1.33,
            height / 2 - height * sum(a * b for a, b in zip(d, u)) / depth)


def centroid(width: int, passes: Callable[[int], bool], count: int) -> Tuple[int, float, float]:
    """How many of the pixels 0..count-1 pass, and their centroid (pixel
    centres: +0.5)."""
    n = sx = sy = 0
    for i in range(count):
        if passes(i):
            n += 1
            sx += i % width
            sy += i // width
    return (n, -1.0, -1.0) if n == 0 else (n, sx / n + 0.5, sy / n + 0.5)


def numbers(text: str) -> List[float]:
    return [float(x) for x in re.findall(r"-?[0-9]*\.?[0-9]+", text)]


def gif_frames_rgb(path: Path, width: int, height: int) -> List[bytes]:
    """Every frame of the GIF, whole, as 8-bit RGB pixels."""
    raw = subprocess.run(["convert", str(path), "-coalesce", "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    size = 3 * width * height
    return [raw[i:i + size] for i in range(0, len(raw), size)]


def near(pixels: bytes, colour: Tuple[int, int, int], tolerance: int = 24) -> int:
    """How many of the RGB pixels are within tolerance of the colour in each channel."""
    return sum(1 for i in range(0, len(pixels), 3)
               if all(abs(pixels[i + k] - colour[k]) <= tolerance for k in range(3)))


def differing(a: bytes, b: bytes, tolerance: int = 24) -> int:
    """How many pixels of two RGB pictures differ by more than tolerance in a channel."""
    return sum(1 for i in range(0, len(a), 3) if any(abs(a[i + k] - b[i + k]) > tolerance for k in range(3)))


# --- an old scene of a user's, with its own files ----------------------------

# Its flat colours (ambient 1, diffuse 0: the pictures show them as they are).
OLD_SCENE_COLOURS = {"pillar": (26, 204, 51), "map": (255, 0, 255), "map too": (0, 255, 255),
                     "IFF": (255, 255, 0), "IFF too": (255, 128, 0)}

OLD_SCENE = """// tiles.pov - a pillar, a mapped ball and a stone block, for POV-Ray 1.0
// Row #1 of my test scenes
#include "colors.inc"
#include "PARTS\\Pillar.INC"
#declare Flat = color red 0.3 green 0.3 blue 0.3
camera { location <0 1.5 -6> look_at <0 1 0> }
object { light_source { <-4 9 -8> color White } }
object { Pillar translate <-2.2 0 0> }
object { sphere { <0 0 0> 1 } texture { image_map { gif "MAPS\\Tile.GIF" map_type 1 } ambient 1 diffuse 0 }
         translate <0 1 0> }
object { box { <-0.8 0 -0.8> <0.8 1.6 0.8> }
         texture { image_map { iff "STONE.IFF" } scale 0.4 ambient 1 diffuse 0 } translate <2.2 0 0> }
object { plane { <0 1 0> 0 } texture { color Flat ambient 1 diffuse 0 } }
"""

OLD_SCENE_PILLAR = ("// pillar.inc - the pillar #2 of the series\r\n"
                    "#declare Pillar = object { box { <-0.3 0 -0.3> <0.3 2 0.3> }\r\n"
                    "  texture { color red 0.1 green 0.8 blue 0.2 ambient 1 diffuse 0 } }\r\n")


@dataclass
class Old_scene:
    scene: Path    # the scene file, in its own folder with its picture
    library: Path  # the folder of its include file and its IFF picture


def old_scene(root: Path) -> Old_scene:
    """A POV-Ray 1.0 scene as a user kept it (DOS line ends): an include file
    of its own in a library folder (named "PARTS\\Pillar.INC", the file is
    parts/pillar.inc), an image map beside it under a DOS name in other
    capitals ("MAPS\\Tile.GIF" for maps/tile.gif), and an IFF picture in the
    library (made by netpbm's ppmtoilbm); a directive and a '#' in a comment
    keep it from being a template as it is. Needs ImageMagick and netpbm."""
    folder, library = root / "old", root / "lib"
    (folder / "maps").mkdir(parents=True)
    (library / "parts").mkdir(parents=True)
    scene = folder / "tiles.pov"
    scene.write_bytes(OLD_SCENE.replace("\n", "\r\n").encode())
    (library / "parts" / "pillar.inc").write_bytes(OLD_SCENE_PILLAR.encode())
    magenta, cyan = OLD_SCENE_COLOURS["map"], OLD_SCENE_COLOURS["map too"]
    subprocess.run(["convert", "-size", "8x8", "xc:rgb%s" % (magenta,), "-fill", "rgb%s" % (cyan,), "-draw",
                    "rectangle 0,0 3,3", "-draw", "rectangle 4,4 7,7", str(folder / "maps" / "tile.gif")], check=True)
    yellow, orange = OLD_SCENE_COLOURS["IFF"], OLD_SCENE_COLOURS["IFF too"]
    ppm = b"P6 2 2 255\n" + bytes(yellow + orange + orange + yellow)
    (library / "stone.iff").write_bytes(subprocess.run(["ppmtoilbm"], input=ppm, capture_output=True,
                                                       check=True).stdout)
    return Old_scene(scene, library)


TEMPLATE_SUMMARY = ("1 file in POV-Ray 1.0\n2 #include -> include (zelvorink-adapt puts the # back)\n"
                    "1 #declare -> declare (zelvorink-adapt puts the # back)\n1 # in a comment -> blank\n")


def old_scene_film(home: Path) -> Old_scene:
    """The old scene (old_scene) made a template in home/work by zelvorink-adapt
    --template, and home/work/film.dat, a description that moves its camera
    alone over 3 frames: its block in front of the template, a mark in
    place of the camera's location."""
    old = old_scene(home)
    work = home / "work"
    work.mkdir()
    made = subprocess.run([str(ADAPT), "--template", str(work), str(old.scene)], capture_output=True)
    assert (made.returncode, made.stdout.decode(), made.stderr) == (0, TEMPLATE_SUMMARY, b"")
    template = (work / "tiles.pov").read_bytes().decode()
    assert template == OLD_SCENE.replace("\n", "\r\n").replace("#include", "include").replace(
        "#declare", "declare").replace("Row #1", "Row  1")
    (work / "film.dat").write_bytes(("ANIMATION\r\nCOUNTS 2\r\ncam = MOVE <0 1.5 -6> <1.2 1.5 -6>\r\nEND_ANIMATION\r\n"
                                     + template.replace("location <0 1.5 -6>", "location #cam")).encode())
    return old
