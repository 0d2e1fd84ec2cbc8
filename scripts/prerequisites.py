#!/usr/bin/env python3
"""What zelvorink's builds and tests need from the system, checked by the names
they use it under, and the Debian packages that bring it.

    scripts/prerequisites [SET...]        check, and install what is missing
    scripts/prerequisites --list [SET...] the list: what, package, what for
    scripts/prerequisites --python        the Python 3 with pytest that the tests use

SET is one of the sets below (default: test). Where something is missing,
root on Debian or Ubuntu gets the packages (apt-get update once, then
apt-get install -y); anyone else gets the one command that installs them,
and the status 1. Status 2: bad usage. scripts/prerequisites, the shell
script that runs this one, installs python3 first where it is missing.

An install starts no service and leaves none enabled: while apt-get runs,
a policy-rc.d (where the machine has none) refuses every start, and what
the packages enabled at boot (openssh-server's ssh.service, sysstat's) is
disabled again afterwards; what was enabled before is left as it was.
"""

import enum
import os
import re
import shutil
import subprocess
import sys
import tempfile
from typing import NamedTuple, Optional, Tuple


class Kind(enum.Enum):
    PROGRAM = "program"   # on PATH (or in /usr/sbin, /sbin), optionally saying who made it
    HEADER = "header"     # found by the C++ compiler, as #include <NAME>
    FILE = "file"         # a file at this path
    PYTEST = "pytest"     # a Python 3 that imports pytest, the one tests/CMakeLists.txt picks
    FUZZER = "fuzzer"     # clang++ -fsanitize=fuzzer links a fuzz target


class Need(NamedTuple):
    kind: Kind
    name: str
    packages: Tuple[str, ...]
    why: str
    signature: Optional[Tuple[str, str]] = None  # (option, text its output holds): the right program of that name


def program(name, packages, why, signature=None):
    return Need(Kind.PROGRAM, name, tuple(packages.split()), why, signature)


IMAGEMAGICK = ("-version", "ImageMagick")
# CPack's Debian package: its dependencies on the C++ runtime, found in the programs.
DEB_TOOLS = [
    program("dpkg-shlibdeps", "dpkg-dev", "the Debian package's dependencies on the C++ runtime"),
    program("file", "file", "the Debian package: which of its files are programs"),
]

BUILD = [
    program("c++", "g++", "the compiler"),
    program("cmake", "cmake", "the build"),
    program("make", "make", "the build"),
]

# make test: the native suite. Every renderer test's program is named as the
# test calls it: identify, compare and montage, not one of ImageMagick's
# programs for all of them.
TEST = BUILD + [
    Need(Kind.HEADER, "gtest/gtest.h", ("libgtest-dev",), "the unit tests (GoogleTest)"),
    Need(Kind.HEADER, "mpfr.h", ("libmpfr-dev",), "sine, cosine and extended precision checked against MPFR"),
    program("script", "bsdutils", "the console tests on a pseudo-terminal (util-linux's script)",
            ("--version", "util-linux")),
    program("povray", "povray", "the renderer tests"),
    Need(Kind.FILE, "/usr/share/povray-3.7/include/shapes.inc", ("povray-includes",),
         "the renderer tests: old scenes that include shapes.inc and colors.inc"),
    program("convert", "imagemagick", "the renderer tests: pictures made and read", IMAGEMAGICK),
    program("identify", "imagemagick", "the renderer tests: sizes and frames of pictures", IMAGEMAGICK),
    program("compare", "imagemagick", "the renderer tests: pictures compared", IMAGEMAGICK),
    program("montage", "imagemagick", "the renderer tests: the contact sheet", IMAGEMAGICK),
    program("ffmpeg", "ffmpeg", "the renderer tests: GIF and MP4"),
    program("ffprobe", "ffmpeg", "the renderer tests: what a GIF or MP4 holds"),
    program("gifsicle", "gifsicle", "the renderer tests: GIFs"),
    program("setfacl", "acl", "the renderer tests: a -k folder and a kept picture an ACL opens to another user"),
    program("pnmtopng", "netpbm", "the renderer tests: pictures of old formats"),
    program("ilbmtoppm", "netpbm", "the renderer tests: pictures of old formats"),
    program("qrttoppm", "netpbm", "the renderer tests: pictures of old formats"),
    program("parallel", "parallel", "zelvorink-render's frames at once (GNU parallel)", ("--version", "GNU parallel")),
    program("sshd", "openssh-server", "the render farm test: hosts on loopback ports"),
    program("ssh", "openssh-client", "the render farm test"),
    program("rsync", "rsync", "the render farm test: frames sent and brought back"),
    program("unshare", "util-linux", "the render farm test: root's sshd in a mount namespace"),
    program("munged", "munge", "the Slurm test: a single-node Slurm of its own (munge's daemon)"),
    program("slurmctld", "slurmctld", "the Slurm test: its controller"),
    program("slurmd", "slurmd", "the Slurm test: its node"),
    program("sbatch", "slurm-client", "the Slurm test: jobs submitted (sbatch, squeue, scancel, sinfo)"),
    Need(Kind.FILE, "/usr/share/i18n/locales/de_DE", ("locales",), "the console tests: the Latin-1 locale's source"),
    program("groff", "groff-base", "the manual pages formatted without warnings"),
    program("col", "bsdextrautils", "the manual pages' text"),
    Need(Kind.PYTEST, "pytest", ("python3-pytest",), "the tests written in Python"),
    Need(Kind.FILE, "/usr/lib/python3/dist-packages/mypy/__init__.py", ("python3-mypy",),
         "the render command's types checked (mypy)"),
    *DEB_TOOLS,   # the packages' test
]

# make package: the Debian package and the archive, built with the
# distribution's flags.
PACKAGE = BUILD + DEB_TOOLS + [
    program("dpkg-buildflags", "dpkg-dev", "the distribution's build flags (hardening) for the packages"),
]

# make test-cross, make package-windows: aarch64 under qemu-user, Windows
# (mingw-w64) under Wine, GoogleTest built for each from its sources.
CROSS = BUILD + [
    program("aarch64-linux-gnu-g++", "g++-aarch64-linux-gnu", "the aarch64 build"),
    program("qemu-aarch64", "qemu-user", "the aarch64 suite"),
    program("x86_64-w64-mingw32-g++-posix", "g++-mingw-w64-x86-64-posix", "the Windows build"),
    program("wine", "wine wine64", "the Windows suite"),
    program("flock", "util-linux", "the Wine wrapper makes its prefix once"),
    Need(Kind.FILE, "/usr/src/googletest/CMakeLists.txt", ("googletest",), "GoogleTest built for the cross builds"),
    program("python3", "python3", "the descriptions of make compare"),
]

# make fuzz: clang with libFuzzer.
FUZZ = BUILD + [
    program("clang++", "clang", "the fuzz target"),
    Need(Kind.FUZZER, "libFuzzer", ("libclang-rt-14-dev",), "the fuzz target's runtime"),
]

# make test-package: the Debian package installed into a new Debian root,
# the Windows zip under Wine.
TEST_PACKAGE = PACKAGE + CROSS + [
    program("debootstrap", "debootstrap", "the new Debian root the package is installed into"),
    program("lintian", "lintian", "the Debian package checked against Debian's policy"),
    program("unshare", "util-linux", "the new root's mounts, seen by its commands alone"),
]

# make bench, make bench-render.
BENCH = BUILD + [
    program("hyperfine", "hyperfine", "the benchmark's timings"),
    Need(Kind.FILE, "/usr/bin/time", ("time",), "the benchmark's memory figures (GNU time)"),
]

SETS = {
    "test": TEST,
    "package": PACKAGE,
    "cross": CROSS,
    "fuzz": FUZZ,
    "test-package": TEST_PACKAGE,
    "bench": BENCH,
    "ci": TEST + CROSS + FUZZ + TEST_PACKAGE,   # .ci/run: everything but the benchmarks
}

SEARCH_PATH = os.pathsep.join([os.environ.get("PATH", os.defpath), "/usr/sbin", "/sbin"])
# The Pythons tried for pytest, in this order: --python names the first that
# has it, and tests/CMakeLists.txt asks --python for the one the tests use.
PYTHONS = [shutil.which("python3", path=SEARCH_PATH), "/usr/bin/python3", "/usr/local/bin/python3"]


def quiet_run(command, stdin_text=""):
    """The status and output of a command, or None when it cannot start."""
    try:
        done = subprocess.run(command, input=stdin_text, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, errors="replace", timeout=120)
    except (OSError, subprocess.TimeoutExpired):
        return None
    return done.returncode, done.stdout


def has_program(need):
    path = shutil.which(need.name, path=SEARCH_PATH)
    if path is None:
        return False
    if need.signature is None:
        return True
    option, text = need.signature
    result = quiet_run([path, option])
    return result is not None and text in result[1]


def has_header(need):
    compiler = shutil.which(os.environ.get("CXX") or "c++", path=SEARCH_PATH)
    if compiler is None:
        return False
    result = quiet_run([compiler, "-x", "c++", "-E", "-o", os.devnull, "-"], "#include <%s>\n" % need.name)
    return result is not None and result[0] == 0


def pytest_python():
    """The first Python 3 that imports pytest, or None."""
    for python in PYTHONS:
        if python and os.path.exists(python):
            result = quiet_run([python, "-c", "import pytest"])
            if result is not None and result[0] == 0:
                return python
    return None


def has_pytest(_need):
    return pytest_python() is not None


def has_fuzzer(_need):
    compiler = shutil.which("clang++", path=SEARCH_PATH)
    if compiler is None:
        return False
    target = 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n'
    with tempfile.TemporaryDirectory() as folder:
        result = quiet_run([compiler, "-fsanitize=fuzzer", "-x", "c++", "-", "-o", os.path.join(folder, "fuzz")],
                           target)
    return result is not None and result[0] == 0


CHECKS = {
    Kind.PROGRAM: has_program,
    Kind.HEADER: has_header,
    Kind.FILE: lambda need: os.path.exists(need.name),
    Kind.PYTEST: has_pytest,
    Kind.FUZZER: has_fuzzer,
}


def unique(items):
    return list(dict.fromkeys(items))


def unique_needs(needs):
    """Each thing once, as the first set that names it says it."""
    first = {}
    for need in needs:
        first.setdefault((need.kind, need.name), need)
    return list(first.values())


def missing_needs(needs):
    return [need for need in needs if not CHECKS[need.kind](need)]


def packages_of(needs):
    return unique(package for need in needs for package in need.packages)


def describe(needs):
    """One line a thing: its name, its packages, what it is for."""
    rows = [(need.name, " ".join(need.packages), need.why) for need in needs]
    name_width = max(len(row[0]) for row in rows)
    package_width = max(len(row[1]) for row in rows)
    return "".join("  %-*s  %-*s  %s\n" % (name_width, name, package_width, packages, why)
                   for name, packages, why in rows)


def is_debian_like():
    try:
        with open("/etc/os-release", encoding="utf-8") as release:
            fields = dict(line.rstrip("\n").split("=", 1) for line in release if "=" in line)
    except OSError:
        return False
    names = (fields.get("ID", "") + " " + fields.get("ID_LIKE", "")).replace('"', "").split()
    return bool({"debian", "ubuntu"} & set(names)) and shutil.which("apt-get", path=SEARCH_PATH) is not None


# While apt-get runs: no package's service is started (invoke-rc.d and
# deb-systemd-invoke ask this script, and 101 is "not allowed").
POLICY_RC_D = "usr/sbin/policy-rc.d"
POLICY_TEXT = "#!/bin/sh\n# scripts/prerequisites of zelvorink: no service started while it installs\nexit 101\n"


def enabled_services(root="/"):
    """The services started at boot: systemd's units linked into a .wants or
    .requires folder of /etc/systemd/system (as ("systemd", link)), and the
    System V scripts with a start link in /etc/rc[0-6].d (as ("sysv",
    script); rcS.d's scripts set the machine up at boot and serve nothing)."""
    enabled = set()
    units = os.path.join(root, "etc/systemd/system")
    for folder, _, names in os.walk(units):
        if folder.endswith((".wants", ".requires")):
            enabled.update(("systemd", os.path.relpath(os.path.join(folder, name), units)) for name in names)
    for level in "0123456":
        try:
            names = os.listdir(os.path.join(root, "etc/rc%s.d" % level))
        except OSError:
            continue
        enabled.update(("sysv", name[3:]) for name in names if re.fullmatch(r"S[0-9][0-9].+", name))
    return enabled


def run_quietly(command):
    """Runs a command of the install, its output to standard error: its status (127: no such program)."""
    print("prerequisites: " + " ".join(command), file=sys.stderr, flush=True)
    try:
        return subprocess.run(command, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"),
                              stdout=sys.stderr).returncode
    except OSError as error:
        print("prerequisites: %s: %s" % (command[0], error.strerror), file=sys.stderr)
        return 127


def disable_services(services, root="/"):
    """Disables at boot what SERVICES names: the units with systemctl or,
    where systemd is not installed, by removing the links the install made
    (all that systemctl disable does there); then the System V scripts that
    still start. The commands' status, 0 when all went well."""
    status = 0
    links = sorted(name for kind, name in services if kind == "systemd")
    if links and shutil.which("systemctl", path=SEARCH_PATH):
        status = run_quietly(["systemctl", "disable"] + sorted({os.path.basename(link) for link in links}))
    elif links:
        print("prerequisites: no systemd here: removing the links in /etc/systemd/system: %s" % " ".join(links),
              file=sys.stderr, flush=True)
        for link in links:
            os.remove(os.path.join(root, "etc/systemd/system", link))
    still = enabled_services(root)
    for script in sorted(name for kind, name in services if kind == "sysv" and (kind, name) in still):
        status = run_quietly(["update-rc.d", script, "disable"]) or status
    return status


def install(packages, root="/"):
    """apt-get update, then apt-get install, with no service started, and
    what the install enabled disabled again: the failing command's status, or 0."""
    policy = os.path.join(root, POLICY_RC_D)
    own_policy = not os.path.lexists(policy)
    if own_policy:
        with open(policy, "x") as made:
            made.write(POLICY_TEXT)
        os.chmod(policy, 0o755)
    before = enabled_services(root)
    try:
        for command in (["apt-get", "update"], ["apt-get", "install", "-y", "--no-install-recommends"] + packages):
            status = run_quietly(command)
            if status != 0:
                return status
    finally:
        enabled = enabled_services(root) - before
        if enabled:
            print("prerequisites: disabling what the install enabled at boot: %s" % " ".join(
                sorted({os.path.basename(name) for _, name in enabled})), file=sys.stderr, flush=True)
            disabled = disable_services(enabled, root)
        if own_policy:
            os.remove(policy)
    if enabled and disabled != 0:
        print("prerequisites: could not disable all of them (status %d)" % disabled, file=sys.stderr)
        return disabled
    return 0


SKIP_HINT = ("prerequisites: or run without this check (make ... PREREQUISITES=), "
             "and the tests whose programs are missing are skipped\n")


def say(text):
    sys.stderr.write(text)
    sys.stderr.flush()


def main(arguments):
    if arguments == ["--python"]:
        python = pytest_python()
        if python is None:
            say("prerequisites: no Python 3 with pytest (sudo apt-get install -y python3-pytest)\n")
            return 1
        print(python)
        return 0
    listing = arguments[:1] == ["--list"]
    names = arguments[1:] if listing else arguments
    unknown = [name for name in names if name not in SETS]
    if unknown:
        say("prerequisites: no set named %s; the sets: %s\nusage: scripts/prerequisites [--list] [SET...] | --python\n"
            % (", ".join(unknown), ", ".join(SETS)))
        return 2
    names = names or ["test"]
    needs = unique_needs(need for name in names for need in SETS[name])
    if listing:
        sys.stdout.write(describe(needs))
        return 0

    missing = missing_needs(needs)
    if not missing:
        return 0
    packages = packages_of(missing)
    what = " ".join(names)
    say("prerequisites: missing for %s:\n%s" % (what, describe(missing)))
    if not is_debian_like():
        say("prerequisites: this is not Debian or Ubuntu: install them with the system's packages\n" + SKIP_HINT)
        return 1
    if os.geteuid() != 0:
        say("prerequisites: install them with\n    sudo apt-get install -y %s\n" % " ".join(packages) + SKIP_HINT)
        return 1
    status = install(packages)
    if status != 0:
        say("prerequisites: apt-get failed (status %d): nothing more is done\n" % status)
        return 1
    still = missing_needs(missing)
    if still:
        say("prerequisites: still missing after installing %s (another program of that name ahead on PATH?):\n%s"
            % (" ".join(packages), describe(still)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
