"""cmake --install into a prefix of the test's own: the programs in bin, the
render command's package where its launcher finds it, the manual pages in
share/man/man1 (compressed, formatting without warnings); zelvorink --help
names the manual page, guide and examples that are there, installed and in
the build; the installed zelvorink-render finds the installed zelvorink
beside it, also when started through a link; the bash completion of the
three commands offers their options and files of the kind each place takes."""

import gzip
import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

from conftest import BUILD, CMAKE, SOURCE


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
    # the scripts the farm's and Slurm's jobs run, read from beside the package
    assert (package / "farm_job.sh").is_file() and (package / "slurm_task.sh").is_file()


@pytest.mark.parametrize("page", ["zelvorink", "zelvorink-render", "zelvorink-adapt"])
def test_manual_pages(prefix, page):
    """Compressed, as man reads them, and formatted without warnings."""
    path = prefix / "share" / "man" / "man1" / (page + ".1.gz")
    source = gzip.decompress(path.read_bytes())
    assert source.decode().count(".TH %s 1 " % page.upper()) == 1
    if shutil.which("groff"):
        warnings = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z"], input=source, capture_output=True)
        assert warnings.stderr == b""
        text = subprocess.run(["groff", "-man", "-Tutf8"], input=source, capture_output=True).stdout.decode()
        assert "\nNAME\n" in re.sub(".\b", "", text)  # without the overstrikes


def help_places(program):
    """The last two lines of zelvorink --help, and the files they name."""
    done = subprocess.run([str(program), "--help"], capture_output=True)
    assert done.returncode == 0 and done.stderr == b""
    manual, guide = done.stdout.decode().split("\r\n")[-3:-1]
    named = re.fullmatch(r"Manual: man (?:zelvorink \((.+)\)|-l (.+))", manual).groups()
    return manual + "\n" + guide + "\n", [Path(name) for name in named if name] + [
        Path(name) for name in re.fullmatch(r"Guide: (.+); examples: (.+)", guide).groups()]


@pytest.mark.parametrize("where", ["installed", "build"])
def test_help_names_the_documents_that_are_there(prefix, where):
    if where == "installed":
        docs = prefix / "share/doc/zelvorink"
        expected = "Manual: man zelvorink (%s)\nGuide: %s; examples: %s\n" % (
            prefix / "share/man/man1/zelvorink.1.gz", docs / "guide.md", docs / "examples")
        text, named = help_places(prefix / "bin" / "zelvorink")
    else:
        expected = "Manual: man -l %s\nGuide: %s; examples: %s\n" % (
            SOURCE / "docs/man/zelvorink.1", SOURCE / "docs/guide.md", SOURCE / "examples")
        text, named = help_places(BUILD / "zelvorink")
    assert text == expected
    assert [path for path in named if not path.exists()] == []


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


COMMANDS = ["zelvorink", "zelvorink-render", "zelvorink-adapt"]
COMPLETE = r"""source "$1"; cd "$2"; shift 2
line=$(complete -p "$1") && [[ $line =~ -F\ ([^ ]+) ]] || exit 3
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
"${BASH_REMATCH[1]}"
printf '%s\n' "${COMPREPLY[@]}"
"""
FOLDER_FILES = ["a.dat", "B.DAT", "walk.anm", "s.pov", "t.inc", "film.gif", "film.mp4", "film.webp", "sheet.png", "notes.txt"]


def completed(prefix, folder, *words):
    """What bash completes for the last of WORDS (the command first), in
    FOLDER, with the completion installed under the command's name."""
    script = prefix / "share/bash-completion/completions" / words[0]
    done = subprocess.run(["bash", "--norc", "-c", COMPLETE, "complete", str(script), str(folder), *words],
                          capture_output=True, text=True)
    assert done.returncode == 0 and done.stderr == "", done.stderr
    return sorted(line for line in done.stdout.splitlines() if line)


def test_completion_installed_for_each_command(prefix):
    folder = prefix / "share/bash-completion/completions"
    assert sorted(os.listdir(str(folder))) == sorted(COMMANDS)
    assert all((folder / name).read_bytes() == (SOURCE / "scripts/completion.bash").read_bytes() for name in COMMANDS)


# The words typed (the last is being completed), and what is offered.
COMPLETIONS = [
    ("description", ["zelvorink", ""], ["B.DAT", "a.dat", "frames", "walk.anm"]),
    ("prefix", ["zelvorink", "w"], ["walk.anm"]),
    ("only one", ["zelvorink", "a.dat", ""], []),
    ("render descriptions", ["zelvorink-render", "-s", "64x48", ""], ["B.DAT", "a.dat", "frames", "walk.anm"]),
    ("render -o", ["zelvorink-render", "-o", ""], ["film.gif", "film.mp4", "film.webp", "frames"]),
    ("render --sheet", ["zelvorink-render", "a.dat", "--sheet", ""], ["frames", "sheet.png"]),
    ("render -k", ["zelvorink-render", "-k", ""], ["frames"]),
    ("render -L", ["zelvorink-render", "-L", "f"], ["frames"]),
    ("render -j", ["zelvorink-render", "-j", ""], []),
    ("adapt outdir", ["zelvorink-adapt", ""], ["frames"]),
    ("adapt -L", ["zelvorink-adapt", "-L", ""], ["frames"]),
    ("adapt scenes", ["zelvorink-adapt", "-L", "frames", "out", ""], ["B.DAT", "a.dat", "frames", "s.pov", "t.inc"]),
    ("template scenes", ["zelvorink-adapt", "--template", "out", "s.pov", ""],
     ["B.DAT", "a.dat", "frames", "s.pov", "t.inc"]),
]


@pytest.fixture(scope="module")
def files_folder(tmp_path_factory):
    folder = tmp_path_factory.mktemp("completion")
    for name in FOLDER_FILES:
        (folder / name).write_text("")
    (folder / "frames").mkdir()
    return folder


@pytest.mark.parametrize("name,words,offered", COMPLETIONS, ids=[row[0] for row in COMPLETIONS])
def test_completion_offers_files_of_the_right_kind(prefix, files_folder, name, words, offered):
    assert completed(prefix, files_folder, *words) == offered


def help_options(command):
    """The options --help names: in its option table (what stands before
    the explanation) and in its synopsis lines."""
    text = subprocess.run([str(BUILD / command), "--help"], capture_output=True, text=True).stdout
    options = set()
    for line in text.replace("\r\n", "\n").splitlines():
        if re.match(r"(usage:\s*|\s+)zelvorink", line):
            options.update(re.findall(r"(?<![\w-])--?[a-zA-Z][\w-]*", line))
        elif re.match(r"\s+-", line):
            options.update(re.findall(r"(?<![\w-])--?[a-zA-Z][\w-]*", re.split(r"\s{2,}", line.strip())[0]))
    return options


@pytest.mark.parametrize("command", COMMANDS)
def test_completion_offers_every_option_of_the_help(prefix, files_folder, command):
    options = help_options(command)
    assert "--version" in options
    assert options - set(completed(prefix, files_folder, command, "-")) == set()
