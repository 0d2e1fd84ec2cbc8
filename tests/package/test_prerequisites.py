"""scripts/prerequisites on a PATH of stand-in programs: what it finds
missing, what it prints, what it asks apt-get for, and its status, as root
(it installs) and as another user (it says how); python3 installed first by
the shell script where it is missing; an install that starts no service and
disables what it enabled at boot, and nothing else.

The stand-ins are shell scripts of builtins; the compiler's finds a header
when the machine's include/ has it. apt-get's records its command lines and,
for install, puts the files of the packages it is asked for in place, as the
real one would."""

import importlib.machinery
import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import types
from pathlib import Path

import pytest

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "prerequisites.py"
WRAPPER = SCRIPT.with_suffix("")

IMAGEMAGICK = "Version: ImageMagick 6.9.11-60 Q16 x86_64"
# Every program of `scripts/prerequisites test`, and what it says when asked
# who made it.
PROGRAMS = {
    "c++": None, "cmake": "", "make": "",
    "script": "script from util-linux 2.38.1",
    "povray": "",
    "convert": IMAGEMAGICK, "identify": IMAGEMAGICK, "compare": IMAGEMAGICK, "montage": IMAGEMAGICK,
    "ffmpeg": "", "ffprobe": "", "gifsicle": "", "setfacl": "", "pnmtopng": "", "ilbmtoppm": "", "qrttoppm": "",
    "parallel": "GNU parallel 20221122",
    "sshd": "", "ssh": "", "rsync": "", "unshare": "", "groff": "", "col": "",
    "munged": "", "slurmctld": "", "slurmd": "", "sbatch": "",
    "dpkg-shlibdeps": "", "file": "",
}
HEADERS = ["gtest/gtest.h", "mpfr.h"]
# What the stand-in apt-get installs for a package: files of the machine.
PACKAGES = {
    "imagemagick": ["bin/convert", "bin/identify", "bin/compare", "bin/montage"],
    "povray": ["bin/povray"],
    "libmpfr-dev": ["include/mpfr.h"],
}

# The compiler, as `c++ -x c++ -E -o /dev/null -` with "#include <NAME>" in.
COMPILER = """while read -r line; do
  header=${line#*<}
  [ -f "%s/include/${header%%>*}" ] || exit 1
done
exit 0
"""

APT_GET = """#!%(python)s
import json, os, sys
config = json.load(open(%(config)r))
with open(config["log"], "a") as log:
    log.write(" ".join(sys.argv[1:]) + "\\n")
if sys.argv[1] == "install":
    if config["fail"] in sys.argv:
        sys.exit(100)
    for package in sys.argv[2:]:
        for path, text in config["files"].get(package, {}).items():
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as made:
                made.write(text)
            os.chmod(path, 0o755)
"""


# The python3 the stand-in apt-get installs: this test's.
PYTHON3 = '#!/bin/sh\nexec %s "$@"\n' % sys.executable


def program_text(name, says):
    """A program that prints SAYS (when not empty) and exits 0."""
    return "#!/bin/sh\n" + ('echo "%s"\n' % says if says else "") + "exit 0\n"


class Machine:
    """A folder whose bin/ is the whole PATH and whose include/ the compiler's."""

    def __init__(self, folder, absent=(), wrong=(), packages=None, fail=""):
        self.folder = folder
        self.log = folder / "apt.log"
        self.write_file("bin/c++", "#!/bin/sh\n" + COMPILER % folder)
        for name, says in PROGRAMS.items():
            if says is not None and name not in absent:
                self.write_file("bin/" + name, program_text(name, "" if name in wrong else says))
        for header in HEADERS:
            if header not in absent:
                self.write_file("include/" + header, "")
        files = {package: {str(folder / path): self.text_of(path) for path in paths}
                 for package, paths in (PACKAGES if packages is None else packages).items()}
        config = folder / "apt.json"
        config.write_text(json.dumps({"log": str(self.log), "fail": fail, "files": files}))
        self.write_file("bin/apt-get", APT_GET % {"python": sys.executable, "config": str(config)})

    def text_of(self, path):
        name = path.split("/", 1)[1]
        if name == "python3":
            return PYTHON3
        return program_text(name, PROGRAMS[name]) if path.startswith("bin/") else ""

    def write_file(self, path, text):
        full = self.folder / path
        full.parent.mkdir(parents=True, exist_ok=True)
        full.write_text(text)
        full.chmod(0o755)

    def run(self, *arguments, user=None, wrapper=False):
        """Runs prerequisites.py with this test's Python, or (WRAPPER) the sh script
        that finds python3 on PATH, as the Makefile runs it."""
        environment = {"PATH": str(self.folder / "bin"), "HOME": str(self.folder), "LC_ALL": "C"}
        command = [str(WRAPPER)] if wrapper else [sys.executable, str(SCRIPT)]
        done = subprocess.run([*command, *arguments], env=environment, cwd=self.folder,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, user=user, timeout=120)
        apt = self.log.read_text().splitlines() if self.log.exists() else []
        return done.returncode, done.stdout, done.stderr, apt


@pytest.fixture
def machine_folder():
    # Readable by another user too: the runs as that user need the stand-ins.
    folder = Path(tempfile.mkdtemp(prefix="zelvorink-prerequisites-"))
    folder.chmod(stat.S_IRWXU | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)
    yield folder
    shutil.rmtree(folder)


def another_user():
    """The user to run as for the path without root: nobody, when this runs as root."""
    return 65534 if os.geteuid() == 0 else None


def needs_root():
    if os.geteuid() != 0:
        pytest.skip("the path that installs runs as root only")


# name, what the machine lacks (absent) or has of another maker (wrong), the packages asked for.
AS_ROOT = [
    ("NothingMissing", {}, []),
    # A convert alone is not ImageMagick: the tests call identify, compare and montage too.
    ("ConvertWithoutTheOthers", {"absent": ["identify", "compare", "montage"]}, ["imagemagick"]),
    # A convert of another program, as some machines have.
    ("ConvertOfAnotherProgram", {"wrong": ["convert"]}, ["imagemagick"]),
    ("HeaderAndProgram", {"absent": ["povray", "mpfr.h"]}, ["libmpfr-dev", "povray"]),
]


@pytest.mark.parametrize("name,lacks,packages", AS_ROOT, ids=[row[0] for row in AS_ROOT])
def test_root_installs_what_is_missing(machine_folder, name, lacks, packages):
    needs_root()
    machine = Machine(machine_folder, **lacks)
    status, out, err, apt = machine.run("test")
    assert (status, out) == (0, ""), err
    if packages:
        install = "install -y --no-install-recommends " + " ".join(packages)
        assert apt == ["update", install]
        assert err.startswith("prerequisites: missing for test:\n"), err
        assert err.endswith("prerequisites: apt-get update\nprerequisites: apt-get " + install + "\n"), err
    else:
        assert (apt, err) == ([], "")


def test_another_user_is_told_the_command(machine_folder):
    machine = Machine(machine_folder, absent=["povray", "identify", "mpfr.h"])
    status, out, err, apt = machine.run("test", user=another_user())
    assert (status, out, apt) == (1, "", [])
    assert err == (
        "prerequisites: missing for test:\n"
        "  mpfr.h    libmpfr-dev  sine, cosine and extended precision checked against MPFR\n"
        "  povray    povray       the renderer tests\n"
        "  identify  imagemagick  the renderer tests: sizes and frames of pictures\n"
        "prerequisites: install them with\n"
        "    sudo apt-get install -y libmpfr-dev povray imagemagick\n"
        "prerequisites: or run without this check (make ... PREREQUISITES=), "
        "and the tests whose programs are missing are skipped\n")


# name, the stand-in apt-get's outcome, the end of standard error.
FAILURES = [
    ("AptGetFails", {"fail": "imagemagick"}, "prerequisites: apt-get failed (status 100): nothing more is done\n"),
    ("StillMissingAfterwards", {"packages": {"imagemagick": []}},
     "prerequisites: still missing after installing imagemagick (another program of that name ahead on PATH?):\n"
     "  identify  imagemagick  the renderer tests: sizes and frames of pictures\n"),
]


@pytest.mark.parametrize("name,apt_get,err_end", FAILURES, ids=[row[0] for row in FAILURES])
def test_root_stops_when_the_install_does_not_help(machine_folder, name, apt_get, err_end):
    needs_root()
    machine = Machine(machine_folder, absent=["identify"], **apt_get)
    status, out, err, apt = machine.run("test")
    assert (status, out) == (1, "")
    assert apt[0] == "update"
    assert err.endswith(err_end), err


def test_unknown_set(machine_folder):
    status, out, err, apt = Machine(machine_folder).run("tests")
    assert (status, out, apt) == (2, "", [])
    assert err.startswith("prerequisites: no set named tests; the sets: test, package, cross, fuzz, test-package, ")


def test_list_names_each_thing_once_with_its_package(machine_folder):
    status, out, err, apt = Machine(machine_folder).run("--list", "ci")
    assert (status, err, apt) == (0, "", [])
    names = [line.split()[0] for line in out.splitlines()]
    assert len(names) == len(set(names))
    assert "  identify  " in out and "  libFuzzer  " in out
    row = next(line for line in out.splitlines() if line.split()[0] == "montage")
    assert row.split()[1] == "imagemagick"


# The shell script on a machine without python3 (id is the machine's own).
def bare_machine(folder, **settings):
    machine = Machine(folder, packages={"python3": ["bin/python3"]}, **settings)
    os.symlink(shutil.which("id"), str(folder / "bin/id"))
    return machine


def test_root_gets_python3_first_then_the_check_runs(machine_folder):
    needs_root()
    status, out, err, apt = bare_machine(machine_folder).run("test", wrapper=True)
    assert (status, out) == (0, ""), err
    assert apt == ["update", "install -y --no-install-recommends python3"]
    assert err.startswith("prerequisites: python3 runs this check and is not installed: it comes first\n"
                          "prerequisites: apt-get update\n"), err


NO_PYTHON_TOLD = ("prerequisites: python3 runs this check and is not installed; install it with\n"
                  "prerequisites:     sudo apt-get install -y python3\n")


def test_another_user_without_python3_is_told_the_command(machine_folder):
    status, out, err, apt = bare_machine(machine_folder).run("test", wrapper=True, user=another_user())
    assert (status, out, apt) == (1, "", [])
    assert err == NO_PYTHON_TOLD + "prerequisites: (scripts/prerequisites --list then shows what else the tests need)\n"


@pytest.mark.parametrize("option", ["--list", "--python"])
def test_the_list_installs_nothing_even_without_python3(machine_folder, option):
    status, out, err, apt = bare_machine(machine_folder).run(option, wrapper=True)
    assert (status, out, apt) == (1, "", [])
    assert err == NO_PYTHON_TOLD.replace("; install it with", "; install it alone with")


def test_the_shell_script_runs_the_check_with_python3(machine_folder):
    machine = Machine(machine_folder)
    machine.write_file("bin/python3", PYTHON3)
    assert machine.run("--list", "test", wrapper=True) == machine.run("--list", "test")


# The services: install() on a root of the test's own, with stand-ins of
# apt-get (which enables what the packages would), systemctl,
# deb-systemd-helper and update-rc.d that log their command lines.
SERVICE_TOOL = """#!%(python)s
import os, sys
root, log = %(root)r, %(log)r
policy = os.path.join(root, "usr/sbin/policy-rc.d")
with open(log, "a") as out:
    out.write(" ".join([os.path.basename(sys.argv[0])] + sys.argv[1:]) + "\\n")
    if sys.argv[1] == "install":
        out.write("policy-rc.d: %%s\\n" %% (open(policy).read().splitlines()[-1] if os.path.exists(policy) else "none"))
        for link in %(links)r:
            os.makedirs(os.path.dirname(os.path.join(root, link)), exist_ok=True)
            os.symlink("/lib/systemd/system/unit", os.path.join(root, link))
"""
INSTALLED_LINKS = ["etc/systemd/system/multi-user.target.wants/ssh.service",
                   "etc/systemd/system/multi-user.target.wants/sysstat.service",
                   "etc/systemd/system/sysstat.service.wants/sysstat-collect.timer",
                   "etc/rc2.d/S01ssh", "etc/rc2.d/S01sysstat", "etc/rcS.d/S01x11-common"]
ENABLED_BEFORE = ["etc/systemd/system/multi-user.target.wants/cron.service", "etc/rc2.d/S01cron",
                  "etc/systemd/system/timers.target.wants/apt-daily.timer"]


@pytest.fixture
def services_root(tmp_path, monkeypatch):
    """The module, a root with what was enabled before, and the tools' log."""
    root, tools, log = tmp_path / "root", tmp_path / "bin", tmp_path / "log"
    for folder in (root / "usr/sbin", tools):
        folder.mkdir(parents=True)
    for link in ENABLED_BEFORE:
        (root / link).parent.mkdir(parents=True, exist_ok=True)
        os.symlink("/lib/systemd/system/unit", str(root / link))
    for tool in ("apt-get", "systemctl", "deb-systemd-helper", "update-rc.d"):
        (tools / tool).write_text(SERVICE_TOOL % {"python": sys.executable, "root": str(root), "log": str(log),
                                                 "links": INSTALLED_LINKS})
        (tools / tool).chmod(0o755)
    loader = importlib.machinery.SourceFileLoader("prerequisites_under_test", str(SCRIPT))
    module = types.ModuleType(loader.name)
    module.__file__ = str(SCRIPT)
    loader.exec_module(module)
    monkeypatch.setenv("PATH", str(tools))
    monkeypatch.setattr(module, "SEARCH_PATH", str(tools))
    return module, root, tools, log


INSTALL_LOG = ["apt-get update", "apt-get install -y --no-install-recommends openssh-server parallel",
               "policy-rc.d: exit 101"]


@pytest.mark.parametrize("systemd", [True, False], ids=["systemctl", "no systemd"])
def test_install_starts_nothing_and_disables_only_what_it_enabled(services_root, systemd):
    module, root, tools, log = services_root
    if not systemd:
        (tools / "systemctl").unlink()
    assert module.install(["openssh-server", "parallel"], root=str(root)) == 0
    disabled = ["systemctl disable ssh.service sysstat-collect.timer sysstat.service"] if systemd else []
    assert log.read_text().splitlines() == INSTALL_LOG + disabled + [
        "update-rc.d ssh disable", "update-rc.d sysstat disable"]
    assert not os.path.lexists(str(root / "usr/sbin/policy-rc.d")), "the policy is removed again"
    links = sorted(str(path.relative_to(root)) for path in root.rglob("*") if path.is_symlink())
    assert links == sorted(ENABLED_BEFORE + (INSTALLED_LINKS if systemd else INSTALLED_LINKS[3:]))


def test_install_keeps_the_machines_own_policy_and_disables_nothing_unasked(services_root):
    module, root, tools, log = services_root
    policy = root / "usr/sbin/policy-rc.d"
    policy.write_text("#!/bin/sh\nexit 101\n")
    (tools / "apt-get").write_text("#!/bin/sh\necho \"apt-get $*\" >>%s\n" % log)
    assert module.install(["povray"], root=str(root)) == 0
    assert log.read_text().splitlines() == ["apt-get update", "apt-get install -y --no-install-recommends povray"]
    assert policy.read_text() == "#!/bin/sh\nexit 101\n"
