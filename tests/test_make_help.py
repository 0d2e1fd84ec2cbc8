"""`make help`: a line for every target of the Makefile, and for no other."""

import pathlib
import re
import shutil
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parent.parent

RULE = re.compile(r"^([a-z][a-z0-9-]*)\s*:(?!=)", re.M)  # a target's rule, not a variable
HELP_LINE = re.compile(r"^  ([a-z][a-z0-9-]*)  +\S", re.M)


def test_make_help_names_every_target_once():
    make = shutil.which("make")
    if not make:
        pytest.skip("needs make")
    shown = subprocess.run([make, "-s", "--no-print-directory", "-C", str(ROOT), "help"], check=True,
                           capture_output=True, text=True).stdout
    targets = RULE.findall((ROOT / "Makefile").read_text(encoding="utf-8"))
    lines = HELP_LINE.findall(shown)
    unlisted = [t for t in targets if t not in lines]
    no_target = [name for name in lines if name not in targets]
    twice = sorted({name for name in lines if lines.count(name) > 1})
    assert (unlisted, no_target, twice) == ([], [], [])
