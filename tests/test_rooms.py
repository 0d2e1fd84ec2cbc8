"""The house of the program: which files may include which, and no two files
that call each other.

The rooms of zelvorink, lowest first, are foundation/, reader/, variables/,
scene/ and driver/. A file includes headers of its own room and of the
rooms below it, never of a room above; the one exception is the pair of
reader/ and variables/, which the program's design joins: the block parser
hands every word that is no keyword to the definition reader, which reads
the definition's items with the token reader. zelvorink-adapt (adapt/) is a
program of its own: its files include adapt/ and foundation/ headers only,
and no file of zelvorink includes adapt/. Tests (tests/) and the fuzz
target (fuzz/) may include anything.

The calls are checked on the object files of a build (ZELVORINK_OBJECTS, the
paths joined by ':'; ZELVORINK_NM the nm to read them with): no two objects
each call a function the other defines.
"""

import os
import pathlib
import re
import shutil
import subprocess

import pytest

ROOMS = ["foundation", "reader", "variables", "scene", "driver"]  # lowest first
PAIR = {"reader", "variables"}  # the one pair that may include each other
ADAPT = "adapt"
FREE = {"tests", "fuzz"}  # may include anything
BUILD_HEADERS = {"zelvorink_version.h"}  # made by the build for every program (the version)

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def includes(root):
    """(file, line number, included path) for every #include "..." of the
    rooms' and the adapter's sources under `root`."""
    for folder in ROOMS + [ADAPT]:
        for path in sorted((root / folder).glob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if match:
                    yield path.relative_to(root).as_posix(), number, match.group(1)


def allowed(room, target_room):
    if room == ADAPT:
        return target_room in (ADAPT, "foundation")
    if target_room not in ROOMS:
        return False  # adapt/, tests/ or anything else
    return ROOMS.index(target_room) <= ROOMS.index(room) or {room, target_room} == PAIR


def violations(root):
    """Every include against the direction, as "file:line: includes path"."""
    found = []
    for file, number, target in includes(pathlib.Path(root)):
        room, target_room = file.split("/")[0], target.split("/")[0]
        if room in FREE or target in BUILD_HEADERS or allowed(room, target_room):
            continue
        found.append(f"{file}:{number}: includes {target}")
    return found


def calls_both_ways(objects, nm):
    """Pairs of objects that each call a function the other defines."""
    defined, used = {}, {}
    for obj in objects:
        text = subprocess.run([nm, "-P", obj], check=True, capture_output=True, text=True).stdout
        defined[obj], used[obj] = set(), set()
        for line in text.splitlines():
            parts = line.split()
            if len(parts) < 2:
                continue
            name, kind = parts[0], parts[1]
            if kind == "T":  # a function defined here (not an inline one that any object may hold)
                defined[obj].add(name)
            elif kind == "U":
                used[obj].add(name)
    pairs = []
    for i, a in enumerate(objects):
        for b in objects[i + 1:]:
            if used[a] & defined[b] and used[b] & defined[a]:
                pairs.append((os.path.basename(a), os.path.basename(b)))
    return pairs


def write(root, path, text):
    target = root / path
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text(text, encoding="utf-8")


@pytest.mark.parametrize(
    "path, include, wrong",
    [
        ("foundation/a.cpp", "reader/reader.h", True),
        ("reader/a.cpp", "scene/scene.h", True),
        ("variables/a.h", "driver/run.h", True),
        ("scene/a.cpp", "adapt/adapt.h", True),
        ("adapt/a.cpp", "reader/stream.h", True),
        ("reader/a.cpp", "tests/test_util.h", True),
        ("reader/a.h", "variables/variables.h", False),
        ("variables/a.cpp", "reader/reader.h", False),
        ("driver/a.cpp", "foundation/file.h", False),
        ("scene/a.cpp", "scene/scene.h", False),
        ("adapt/a.cpp", "foundation/platform.h", False),
        ("tests/a.cpp", "adapt/adapt.h", False),
        ("fuzz/a.cpp", "driver/run.h", False),
    ],
)
def test_each_include_against_the_direction_is_found(tmp_path, path, include, wrong):
    write(tmp_path, path, f'// a file\n#include <cstdio>\n#include "{include}"\n')
    expected = [f"{path}:3: includes {include}"] if wrong else []
    assert violations(tmp_path) == expected


def test_the_program_includes_by_the_direction():
    root = pathlib.Path(__file__).resolve().parent.parent
    assert violations(root) == []


def test_no_two_files_call_each_other():
    objects = [p for p in os.environ.get("ZELVORINK_OBJECTS", "").split(":") if p]
    nm = os.environ.get("ZELVORINK_NM") or shutil.which("nm")
    if not objects or not nm or not shutil.which(nm):
        pytest.skip("no object files or no nm given (ZELVORINK_OBJECTS, ZELVORINK_NM)")
    assert calls_both_ways(objects, nm) == []


def test_two_files_that_call_each_other_are_found(tmp_path):
    compiler = shutil.which("c++") or shutil.which("g++")
    nm = shutil.which("nm")
    if not compiler or not nm:
        pytest.skip("needs a C++ compiler and nm")
    write(tmp_path, "a.cpp", "int B();\nint A() { return 1; }\nint Use_b() { return B(); }\n")
    write(tmp_path, "b.cpp", "int A();\nint B() { return A(); }\n")
    write(tmp_path, "c.cpp", "int A();\nint C() { return A(); }\n")
    objects = []
    for name in ("a", "b", "c"):
        obj = str(tmp_path / f"{name}.o")
        subprocess.run([compiler, "-c", str(tmp_path / f"{name}.cpp"), "-o", obj], check=True)
        objects.append(obj)
    assert calls_both_ways(objects, nm) == [("a.o", "b.o")]
