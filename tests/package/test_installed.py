"""The packages as a user gets them. The Debian package is checked by
lintian (pedantic: no error, no warning), installed with apt-get into a new
bare Debian root, as `apt-get install ./zelvorink_*.deb`, and its commands
are run there from a folder of their own, as root (no bytecode left in the
installed tree, a clear message where a suggested package is missing, the
bash completion of each command);
then it is purged, and nothing of it may be left. The Windows zip is
unpacked and zelvorink.exe run under Wine on an example, whose frames must
be those of this build's zelvorink.

`make test-package` runs it after making the packages; make test does not,
as it needs root, debootstrap and Debian's mirror (the sources of this
machine's apt). Where one of those is missing the tests are skipped, each
saying why. ZELVORINK_PACKAGES is the folder of the packages (build/), whose
CPackConfig.cmake gives their version and whose zelvorink is the reference.

The root that debootstrap makes is kept in /var/tmp/zelvorink-package-root
(ZELVORINK_PACKAGE_ROOT) for the next run; each run installs into a copy,
whose mounts (/proc, /dev) live in a mount namespace of its own."""

import fcntl
import gzip
import os
import platform
import re
import shutil
import subprocess
import tempfile
import zipfile
from pathlib import Path

import pytest

PACKAGES = Path(os.environ.get("ZELVORINK_PACKAGES", Path(__file__).resolve().parents[2] / "build"))
BASE_ROOT = Path(os.environ.get("ZELVORINK_PACKAGE_ROOT", "/var/tmp/zelvorink-package-root"))
PAGES = ["zelvorink", "zelvorink-render", "zelvorink-adapt"]
EXAMPLES = ["ball.dat", "combined.dat", "fade.dat", "orbit.dat", "path.dat"]

# The mounts a root needs, then the command in it: run by sh in a new mount namespace.
MOUNT_AND_CHROOT = 'mount -t proc proc "$1/proc" && mount --rbind /dev "$1/dev" && exec chroot "$@"'
ROOT_ENVIRONMENT = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "HOME": "/root", "LC_ALL": "C.UTF-8",
                    "DEBIAN_FRONTEND": "noninteractive"}


def package_version():
    config = (PACKAGES / "CPackConfig.cmake").read_text(encoding="utf-8")
    return re.search(r'set\(CPACK_PACKAGE_VERSION "([^"]+)"\)', config).group(1)


VERSION = package_version()


def debian_architecture():
    return subprocess.run(["dpkg", "--print-architecture"], stdout=subprocess.PIPE, text=True,
                          check=True).stdout.strip()


def os_release():
    try:
        with open("/etc/os-release", encoding="utf-8") as release:
            return dict(line.rstrip("\n").replace('"', "").split("=", 1) for line in release if "=" in line)
    except OSError:
        return {}


def debian_mirror():
    """The first Debian mirror of this machine's apt sources, or None."""
    for sources, pattern in (("/etc/apt/sources.list.d/debian.sources", r"^URIs:\s*(\S+)"),
                             ("/etc/apt/sources.list", r"^deb\s+(?:\[[^]]*\]\s+)?(\S+)")):
        try:
            text = Path(sources).read_text(encoding="utf-8")
        except OSError:
            continue
        found = re.search(pattern, text, re.MULTILINE)
        if found:
            return found.group(1)
    return None


def why_no_root():
    """Why no Debian root can be made here, or None."""
    if os.geteuid() != 0:
        return "a new Debian root needs root (run make test-package as root)"
    for tool in ("debootstrap", "unshare", "chroot", "mount"):
        if shutil.which(tool, path=ROOT_ENVIRONMENT["PATH"]) is None:
            return "%s is not installed (sudo apt-get install debootstrap util-linux)" % tool
    if "/" not in mount_points():
        # unshare cannot make the mounts of a new namespace private there
        return "this runs in a chroot (/ is no mount point): the new root's mounts would not stay its own"
    if os_release().get("ID") != "debian":
        return "this machine is not Debian: no Debian mirror to make a root from"
    if debian_mirror() is None:
        return "no Debian mirror in this machine's apt sources"
    return None


def mount_points():
    """The mount points this process sees."""
    with open("/proc/self/mountinfo", encoding="utf-8") as mountinfo:
        return [line.split()[4] for line in mountinfo]


def mounts_under(folder):
    """The mount points at or below FOLDER."""
    return [point for point in mount_points() if point == str(folder) or point.startswith(str(folder) + "/")]


def remove_root(root):
    """Removes a root, never through a mount into this machine's own files."""
    left = mounts_under(root)
    assert left == [], "still mounted, %s left in place: %s" % (root, left)
    subprocess.run(["rm", "-rf", "--one-file-system", "--", str(root)], check=True)


def make_base_root():
    """The bare Debian root of this machine's release, made once (under a lock) and kept."""
    with open(str(BASE_ROOT) + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if (BASE_ROOT / ".made").exists():
            return BASE_ROOT
        work = Path(tempfile.mkdtemp(prefix=BASE_ROOT.name + ".", dir=BASE_ROOT.parent))
        log = Path(str(BASE_ROOT) + ".log")
        with open(log, "w") as output:
            made = subprocess.run(["debootstrap", "--variant=minbase", os_release()["VERSION_CODENAME"], str(work),
                                   debian_mirror()], stdout=output, stderr=subprocess.STDOUT, timeout=1800)
        if made.returncode != 0:
            for point in reversed(mounts_under(work)):
                subprocess.run(["umount", "-l", point])
            remove_root(work)
            pytest.fail("debootstrap failed (status %d; is Debian's mirror reachable?), see %s"
                        % (made.returncode, log))
        # No package's service is started in a root.
        policy = work / "usr/sbin/policy-rc.d"
        policy.write_text("#!/bin/sh\nexit 101\n")
        policy.chmod(0o755)
        (work / ".made").touch()
        if BASE_ROOT.exists():
            remove_root(BASE_ROOT)
        work.rename(BASE_ROOT)
        return BASE_ROOT


def in_root(root, folder, *command, timeout=600):
    """Runs COMMAND in ROOT, in FOLDER there: status and output (both streams)."""
    done = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", MOUNT_AND_CHROOT, "sh",
                           str(root), "/usr/bin/env", "-C", folder, *command],
                          env=ROOT_ENVIRONMENT, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=timeout)
    return done.returncode, done.stdout.decode("utf-8", "replace")


@pytest.fixture(scope="module")
def installed():
    """A copy of the bare root with the Debian package installed by apt-get."""
    why = why_no_root()
    if why:
        pytest.skip(why)
    deb = PACKAGES / ("zelvorink_%s_%s.deb" % (VERSION, debian_architecture()))
    assert deb.is_file(), "no %s: make package first" % deb
    base = make_base_root()
    root = Path(tempfile.mkdtemp(prefix="zelvorink-package-test.", dir=BASE_ROOT.parent))
    try:
        subprocess.run(["cp", "-a", str(base) + "/.", str(root)], check=True)
        shutil.copy("/etc/resolv.conf", root / "etc/resolv.conf")
        shutil.copy(deb, root / "srv" / deb.name)
        (root / "root/animation").mkdir()
        status, output = in_root(root, "/", "apt-get", "update")
        assert status == 0, output
        status, output = in_root(root, "/srv", "apt-get", "install", "-y", "./" + deb.name, timeout=1800)
        assert status == 0, output
        yield root
    finally:
        remove_root(root)


# The installed commands, run in a folder of their own: the version texts.
VERSIONS = [
    (["zelvorink", "--version"], "zelvorink %s (scenes for DKB 2.12)\r\n"),
    (["zelvorink-adapt", "--version"], "zelvorink-adapt %s\n"),
    (["dpkg-query", "--show", "--showformat=${Version}\n", "zelvorink"], "%s\n"),
]


@pytest.mark.parametrize("command,text", VERSIONS, ids=[row[0][0] for row in VERSIONS])
def test_installed_version(installed, command, text):
    assert in_root(installed, "/root/animation", *command) == (0, text % VERSION)


def test_installed_render_command_makes_a_gif_of_the_installed_example(installed):
    folder = installed / "root/animation"
    status, output = in_root(installed, "/root/animation", "zelvorink-render", "-o", "ball.gif",
                             "/usr/share/doc/zelvorink/examples/ball.dat")
    assert status == 0, output
    assert sorted(os.listdir(folder)) == ["ball.gif"], "only the result is left"
    assert (folder / "ball.gif").read_bytes()[:6] == b"GIF89a"
    status, frames = in_root(installed, "/root/animation", "ffprobe", "-v", "error", "-count_frames",
                             "-show_entries", "stream=width,height,nb_read_frames", "-of", "csv=p=0", "ball.gif")
    assert (status, frames) == (0, "320,240,25\n")   # COUNTS 24: 25 frames on the whole canvas
    (folder / "ball.gif").unlink()


def test_installed_render_command_run_as_root_writes_no_bytecode(installed):
    status, output = in_root(installed, "/root/animation", "zelvorink-render", "-s", "32x24", "-o", "/tmp/b.gif",
                             "/usr/share/doc/zelvorink/examples/fade.dat")
    assert status == 0, output
    written = [str(path) for place in ("usr/share/zelvorink", "usr/bin") for path in (installed / place).rglob("*")
               if path.name == "__pycache__" or path.suffix == ".pyc"]
    assert written == []


# What only an option needs is suggested, not installed: the command names the package.
SUGGESTED = [
    ("--sheet", ["--sheet", "s.png"], "ImageMagick (montage)", "imagemagick"),
    ("-S", ["-S", "1/elsewhere"], "GNU parallel (parallel)", "parallel"),
]


@pytest.mark.parametrize("name,options,what,package", SUGGESTED, ids=[row[0] for row in SUGGESTED])
def test_installed_render_command_names_a_missing_suggested_package(installed, name, options, what, package):
    status, output = in_root(installed, "/root/animation", "zelvorink-render", *options,
                             "/usr/share/doc/zelvorink/examples/ball.dat")
    assert (status, output) == (69, "zelvorink-render: %s is not installed or not on PATH.\n"
                                "On Debian or Ubuntu install it with:\n    sudo apt-get install %s\n" % (what, package))
    assert os.listdir(installed / "root/animation") == []


@pytest.mark.parametrize("page", PAGES)
def test_installed_manual_page(installed, page):
    path = "/usr/share/man/man1/%s.1.gz" % page
    header = gzip.decompress((installed / path[1:]).read_bytes()).decode("utf-8").split("\n", 1)[0]
    assert re.fullmatch(r'\.TH %s 1 "[0-9]{4}" "zelvorink %s" .*' % (re.escape(page.upper()), re.escape(VERSION)),
                        header), header
    status, listed = in_root(installed, "/", "dpkg", "--listfiles", "zelvorink")
    assert status == 0 and path in listed.splitlines()


def test_checksums_of_the_packages():
    """build/SHA256SUMS, as make package and make package-windows write it."""
    names = ["zelvorink_%s_%s.deb" % (VERSION, debian_architecture()),
             "zelvorink-%s-linux-%s.tar.gz" % (VERSION, platform.machine().lower()), ZIP_TOP[:-1] + ".zip"]
    listed = (PACKAGES / "SHA256SUMS").read_text().splitlines()
    assert sorted(line.split("  ", 1)[1] for line in listed) == sorted(names)
    done = subprocess.run(["sha256sum", "--check", "SHA256SUMS"], cwd=PACKAGES, stdout=subprocess.PIPE, text=True)
    assert (done.returncode, done.stdout) == (0, "".join("%s: OK\n" % line.split("  ", 1)[1] for line in listed))


# The installed bash completion, loaded by each command's name as bash-completion does.
COMPLETION = ('source /usr/share/bash-completion/completions/"$1" && line=$(complete -p "$1") && '
              '[[ $line =~ -F\\ ([^ ]+) ]] && COMP_WORDS=("$@") && COMP_CWORD=$(($# - 1)) && '
              '"${BASH_REMATCH[1]}" && printf "%s\\n" "${COMPREPLY[@]}"')


@pytest.mark.parametrize("words,offered", [(["zelvorink", "--v"], "--version\n"),
                                          (["zelvorink-render", "--sh"], "--sheet\n"),
                                          (["zelvorink-adapt", "--te"], "--template\n")],
                         ids=PAGES)
def test_installed_bash_completion(installed, words, offered):
    assert in_root(installed, "/root/animation", "bash", "-c", COMPLETION, "complete", *words) == (0, offered)


def test_lintian_finds_no_error_and_no_warning():
    """lintian's pedantic run: an error or a warning fails (the failure
    shows every tag, infos and pedantic ones too)."""
    if shutil.which("lintian") is None:
        pytest.skip("lintian is not installed (sudo apt-get install lintian)")
    deb = PACKAGES / ("zelvorink_%s_%s.deb" % (VERSION, debian_architecture()))
    done = subprocess.run(["lintian", "-E", "-I", "--pedantic", "--fail-on", "error,warning", str(deb)],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
    tags = [line for line in done.stdout.splitlines() if re.match(r"[A-Z]: ", line)]
    assert (done.returncode, [tag for tag in tags if tag[0] in "EW"]) == (0, []), "\n".join(tags)


def test_purge_leaves_nothing_of_the_package(installed):
    """Last of the installed root's tests: apt-get purge after the runs
    above, as root, leaves none of the package's files and folders (those
    the bare root had stay) and no warning."""
    status, listed = in_root(installed, "/", "dpkg", "--listfiles", "zelvorink")
    assert status == 0, listed
    status, output = in_root(installed, "/", "apt-get", "purge", "-y", "zelvorink")
    assert status == 0, output
    assert "warning" not in output.lower(), output
    base = make_base_root()
    left = [path for path in listed.splitlines()
            if path.startswith("/") and os.path.lexists(str(installed) + path) and not os.path.lexists(str(base) + path)]
    assert left == []
    assert not (installed / "usr/share/zelvorink").exists() and not (installed / "usr/share/doc/zelvorink").exists()


# The Windows zip.
ZIP_TOP = "zelvorink-%s-windows-x86_64/" % VERSION
ZIP_FILES = ["zelvorink.exe", "zelvorink-adapt.exe", "README.txt", "guide.txt", "LICENSE.txt", "CHANGELOG.txt"] + [
    "examples/" + example for example in EXAMPLES]


@pytest.fixture(scope="module")
def unpacked(tmp_path_factory):
    path = PACKAGES / (ZIP_TOP[:-1] + ".zip")
    assert path.is_file(), "no %s: make package-windows first" % path
    folder = tmp_path_factory.mktemp("zip")
    with zipfile.ZipFile(path) as archive:
        names = archive.namelist()
        archive.extractall(folder)
    return folder / ZIP_TOP, names


def test_zip_holds_the_programs_documents_and_examples(unpacked):
    _, names = unpacked
    assert sorted(name for name in names if not name.endswith("/")) == sorted(ZIP_TOP + name for name in ZIP_FILES)


def test_zip_readme_is_for_windows(unpacked):
    """Plain ASCII text with CR LF line ends, no Markdown, nothing of Linux's
    installing, and every file it names in the zip."""
    top, names = unpacked
    data = (top / "README.txt").read_bytes()
    assert data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n") == data.count(b"\r")
    text = data.decode("ascii").replace("\r\n", "\n")
    assert "zelvorink %s for Windows" % VERSION in text.splitlines()[0]
    for linux in ("](", "```", "sudo", "apt-get", "docs/", "/usr/", ".md"):
        assert linux not in text
    assert not re.search(r"\bman [a-z]", text)
    held = {name[len(ZIP_TOP):] for name in names}
    named = set(re.findall(r"\b[A-Za-z]+\.txt\b|\bzelvorink[a-z-]*\.exe\b", text))
    named |= {"examples/" + name for name in re.findall(r"\b[a-z]+\.dat\b", text)}
    named |= {"examples/" + name for name in re.findall(r"examples\\([\w.]+)", text)}
    assert named - held == set()
    # The programs' loops and options, and the include folders zelvorink-adapt looks in.
    for needed in ("for %f in (ANM*.DAT) do", "ForEach-Object", "/RENDER", "/EXIT", "ffmpeg -framerate",
                   "ZELVORINK_POVRAY_INCLUDE", "%USERPROFILE%\\Documents\\POV-Ray\\v3.7\\include", "WSL"):
        assert needed in text


def test_zip_documents_have_crlf_line_ends(unpacked):
    top, _ = unpacked
    for name in ("guide.txt", "LICENSE.txt", "CHANGELOG.txt"):
        data = (top / name).read_bytes()
        assert data.count(b"\n") == data.count(b"\r\n") > 0, name


def run_wine(prefix, folder, *command):
    """Status and standard output of a Windows program under Wine, in FOLDER. The output goes
    through a file: the services Wine starts would hold a pipe open until the session ends."""
    environment = dict(os.environ, WINEPREFIX=str(prefix), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    environment.pop("DISPLAY", None)
    with tempfile.TemporaryFile() as out, open(os.devnull, "wb") as null:
        status = subprocess.run(["wine", *command], cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                                stdout=out, stderr=null, timeout=600).returncode
        out.seek(0)
        return status, out.read()


@pytest.fixture(scope="module")
def wine_prefix(tmp_path_factory):
    if shutil.which("wine") is None:
        pytest.skip("wine is not installed (sudo apt-get install wine wine64)")
    prefix = tmp_path_factory.mktemp("wineprefix")
    yield prefix
    subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=str(prefix)))


def test_zip_programs_show_the_version_under_wine(unpacked, wine_prefix):
    top, _ = unpacked
    assert run_wine(wine_prefix, top, str(top / "zelvorink.exe"), "--version") == (
        0, ("zelvorink %s (scenes for DKB 2.12)\r\n" % VERSION).encode())
    assert run_wine(wine_prefix, top, str(top / "zelvorink-adapt.exe"), "--version") == (
        0, ("zelvorink-adapt %s\n" % VERSION).encode())


def test_zip_zelvorink_help_names_the_guide_beside_it_under_wine(unpacked, wine_prefix):
    top, _ = unpacked
    status, out = run_wine(wine_prefix, top, str(top / "zelvorink.exe"), "--help")
    assert status == 0
    last = out.decode().split("\r\n")[-2]
    found = re.fullmatch(r"Guide: (.+)\\guide\.txt; examples: (.+)\\examples", last)
    assert found and found.group(1) == found.group(2), last


def frames_of(folder):
    return {name: (folder / name).read_bytes() for name in sorted(os.listdir(folder)) if name != "ball.dat"}


def test_zip_zelvorink_writes_the_frames_of_this_build_under_wine(unpacked, wine_prefix, tmp_path):
    top, _ = unpacked
    windows, native = tmp_path / "windows", tmp_path / "native"
    for folder in (windows, native):
        folder.mkdir()
        shutil.copy(top / "examples/ball.dat", folder / "ball.dat")
    status, console = run_wine(wine_prefix, windows, str(top / "zelvorink.exe"), "ball.dat")
    reference = subprocess.run([str(PACKAGES / "zelvorink"), "ball.dat"], cwd=native, stdout=subprocess.PIPE)
    assert (status, console) == (0, reference.stdout)
    assert sorted(frames_of(windows)) == sorted("ANM%d.DAT" % k for k in range(25))
    assert frames_of(windows) == frames_of(native)
