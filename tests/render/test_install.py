"""cmake --install into a prefix of the test's own: the programs in bin, the
render command's package where its launcher finds it, the manual pages in
share/man/man1 (formatting without warnings); the installed zelvorink-render
finds the installed zelvorink beside it, also when started through a link."""

import os
import re
import shutil
import subprocess

import pytest

from conftest import BUILD, CMAKE


@pytest.fixture(scope="module")
def prefix(tmp_path_factory):
    prefix = tmp_path_factory.mktemp("install") / "prefix"
    p = subprocess.run([CMAKE, "--install", str(BUILD), "--prefix", str(prefix)], capture_output=True)
    assert p.returncode == 0, p.stderr
    return prefix


@pytest.mark.parametrize("program", ["zelvorink", "zelvorink-render", "zelvorink-adapt"])
def test_programs_in_bin(prefix, program):
    path = prefix / "bin" / program
    assert path.is_file() and os.access(str(path), os.X_OK)


def test_the_package_beside(prefix):
    package = prefix / "share" / "zelvorink" / "python" / "zelvorink_render"
    assert (package / "main.py").is_file() and (package / "version.py").is_file()


@pytest.mark.parametrize("page", ["zelvorink", "zelvorink-render", "zelvorink-adapt"])
def test_manual_pages(prefix, page):
    path = prefix / "share" / "man" / "man1" / (page + ".1")
    assert path.read_text().count(".TH %s 1 " % page.upper()) == 1
    if shutil.which("groff"):
        warnings = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", str(path)], capture_output=True)
        assert warnings.stderr == b""
        text = subprocess.run(["groff", "-man", "-Tutf8", str(path)], capture_output=True).stdout.decode()
        assert "\nNAME\n" in re.sub(".\b", "", text)  # without the overstrikes


@pytest.mark.parametrize("through", ["bin", "a link"])
def test_the_installed_command_runs_the_installed_program(prefix, tmp_path, through):
    """A description without frames stops after zelvorink, before any
    rendering (POVRAY=true only passes the check for a renderer)."""
    command = prefix / "bin" / "zelvorink-render"
    if through == "a link":
        os.symlink(str(command), str(tmp_path / "render"))
        command = tmp_path / "render"
    (tmp_path / "none.dat").write_text("ANIMATION\nCOUNTS -1\nEND_ANIMATION\n")
    env = {k: v for k, v in os.environ.items() if k != "ZELVORINK"}
    env.update(POVRAY="true", PATH="/usr/bin:/bin", TMPDIR=str(tmp_path))
    p = subprocess.run([str(command), "none.dat"], cwd=str(tmp_path), env=env, capture_output=True)
    assert p.returncode == 65, p.stderr
    none = tmp_path / "none.dat"
    assert p.stderr.decode() == (  # zelvorink's warning, then zelvorink-render's refusal
        "zelvorink: %s:2:8: warning: COUNTS -1 makes no frames: no frame file is written\nCOUNTS -1\n       ^~\n"
        "zelvorink: note: COUNTS n makes the n + 1 frames ANM0.DAT to ANMn.DAT; the count is 0 or more\n"
        "zelvorink-render: %s makes no frames (its COUNTS is below 0)\n" % (none, none))
