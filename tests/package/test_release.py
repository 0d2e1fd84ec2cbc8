"""One version everywhere, and what the packages hold: the manual pages'
headers and zelvorink-render's --version against the project's version, and
the Debian package and the archive that CPack makes of this build (in a
scratch folder): their names, the Debian package's fields, the same tree in
both.

The environment says where: ZELVORINK_BUILD (the build folder),
ZELVORINK_VERSION (the project's version), ZELVORINK_CPACK (cpack)."""

import gzip
import os
import platform
import re
import shutil
import subprocess
import tarfile
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("ZELVORINK_BUILD", SOURCE / "build"))
VERSION = os.environ.get("ZELVORINK_VERSION", "")
CPACK = os.environ.get("ZELVORINK_CPACK", "cpack")
PAGES = ["zelvorink", "zelvorink-render", "zelvorink-adapt"]


def test_the_version_is_known():
    assert re.fullmatch(r"[0-9]+(\.[0-9]+)+", VERSION), "ZELVORINK_VERSION=%r" % VERSION


@pytest.mark.parametrize("page", PAGES)
def test_manual_page_header_has_the_version(page):
    first = (SOURCE / "docs" / "man" / (page + ".1")).read_text(encoding="utf-8").splitlines()[0]
    fields = re.findall(r'"[^"]*"|\S+', first)
    assert fields[:3] == [".TH", page.upper(), "1"], first
    assert fields[4] == '"zelvorink %s"' % VERSION, first


def test_render_command_version():
    done = subprocess.run([str(BUILD / "zelvorink-render"), "--version"], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=60)
    if done.returncode == 64:
        pytest.skip("this zelvorink-render has no --version")
    assert (done.returncode, done.stdout, done.stderr) == (0, "zelvorink-render %s\n" % VERSION, "")


@pytest.fixture(scope="module")
def packages(tmp_path_factory):
    """The Debian package and the archive of this build, made by CPack."""
    for tool, package in (("dpkg-deb", "dpkg"), ("dpkg-shlibdeps", "dpkg-dev"), ("file", "file")):
        if shutil.which(tool) is None:
            pytest.skip("%s is not installed (sudo apt-get install %s)" % (tool, package))
    folder = tmp_path_factory.mktemp("packages")
    done = subprocess.run([CPACK, "--config", str(BUILD / "CPackConfig.cmake"), "-B", str(folder)],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
    assert done.returncode == 0, done.stdout
    return folder


def debian_architecture():
    return subprocess.run(["dpkg", "--print-architecture"], stdout=subprocess.PIPE, text=True,
                          check=True).stdout.strip()


def deb_of(folder):
    return folder / ("zelvorink_%s_%s.deb" % (VERSION, debian_architecture()))


def tar_of(folder):
    return folder / ("zelvorink-%s-linux-%s.tar.gz" % (VERSION, platform.machine().lower()))


def deb_field(deb, field):
    return subprocess.run(["dpkg-deb", "-f", str(deb), field], stdout=subprocess.PIPE, text=True,
                          check=True).stdout.strip()


def deb_files(deb):
    """The files and links (not folders) of the package, as usr/..."""
    listing = subprocess.run(["dpkg-deb", "--contents", str(deb)], stdout=subprocess.PIPE, text=True,
                             check=True).stdout
    return sorted(line.split(None, 5)[5].split(" -> ")[0][2:] for line in listing.splitlines()
                  if not line.startswith("d"))


def test_packages_are_named_with_the_version(packages):
    made = sorted(path.name for path in packages.iterdir() if path.is_file())
    assert made == sorted([deb_of(packages).name, tar_of(packages).name])
    assert deb_field(deb_of(packages), "Package") == "zelvorink"
    assert deb_field(deb_of(packages), "Version") == VERSION


def test_debian_package_depends_on_what_every_command_needs_and_suggests_the_rest(packages):
    fields = {field: deb_field(deb_of(packages), field) for field in ("Depends", "Recommends", "Suggests")}
    depends = [entry.split()[0] for entry in fields["Depends"].split(", ")]
    # libc6 and the C++ runtime as dpkg-shlibdeps finds them, with their versions.
    assert "libc6" in depends and "libstdc++6" in depends
    assert re.search(r"libstdc\+\+6 \(>= [0-9.]+\)", fields["Depends"])
    runtime = {"libc6", "libgcc-s1", "libstdc++6"} | {name for name in depends if name.startswith(("libasan", "libubsan"))}
    assert sorted(set(depends) - runtime) == ["ffmpeg", "povray", "python3"]  # (a sanitized build needs its runtime)
    # -S, --sheet and an old scene's pictures: offered, not forced.
    assert fields["Recommends"] == ""
    assert fields["Suggests"].split(", ") == ["parallel", "rsync", "openssh-client", "imagemagick", "netpbm"]


def test_debian_package_maintainer_is_the_readme_address(packages):
    maintainer = deb_field(deb_of(packages), "Maintainer")
    assert re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+\.[a-z]+>", maintainer), maintainer
    assert maintainer.split("<")[1][:-1] in (SOURCE / "README.md").read_text(encoding="utf-8")


def test_debian_package_holds_commands_pages_documents_examples(packages):
    files = deb_files(deb_of(packages))
    docs = "usr/share/doc/zelvorink/"
    expected = ["usr/bin/" + name for name in PAGES]
    expected += ["usr/share/man/man1/%s.1.gz" % page for page in PAGES]
    expected += [docs + name for name in ("README.md", "guide.md", "copyright", "changelog.gz", "CHANGELOG.md")]
    expected += [docs + "examples/" + example.name for example in sorted((SOURCE / "examples").iterdir())]
    expected += ["usr/share/bash-completion/completions/" + name for name in PAGES]
    missing = [path for path in expected if path not in files]
    assert missing == [], files


@pytest.fixture(scope="module")
def unpacked_deb(packages, tmp_path_factory):
    folder = tmp_path_factory.mktemp("deb")
    subprocess.run(["dpkg-deb", "-x", str(deb_of(packages)), str(folder)], check=True)
    return folder


def test_debian_documents_are_made_from_the_projects(unpacked_deb):
    docs = unpacked_deb / "usr/share/doc/zelvorink"
    for page in PAGES:
        packed = (unpacked_deb / "usr/share/man/man1" / (page + ".1.gz")).read_bytes()
        assert packed[4:8] == b"\0\0\0\0", "gzip -n: no time stamp"
        assert gzip.decompress(packed) == (SOURCE / "docs/man" / (page + ".1")).read_bytes()
    # Debian's changelog, of the project's version and its release date.
    parsed = subprocess.run(["dpkg-parsechangelog", "-l", str(docs / "changelog.gz"), "-S", "Version"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert (parsed.returncode, parsed.stdout, parsed.stderr) == (0, VERSION + "\n", "")
    date = re.search(r"^## %s \(([0-9-]+)\)" % re.escape(VERSION), (SOURCE / "CHANGELOG.md").read_text(),
                     re.MULTILINE).group(1)
    assert subprocess.run(["dpkg-parsechangelog", "-l", str(docs / "changelog.gz"), "-S", "Timestamp"],
                          stdout=subprocess.PIPE, text=True).stdout.strip() == subprocess.run(
        ["date", "-u", "-d", date, "+%s"], stdout=subprocess.PIPE, text=True).stdout.strip()
    # The licence, machine-readable: every line of its terms there.
    copyright = (docs / "copyright").read_text(encoding="utf-8")
    assert copyright.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
    assert "\nFiles: *\nCopyright: 2026 the zelvorink developers\nLicense: Expat\n" in copyright
    terms = (SOURCE / "LICENSE").read_text(encoding="utf-8").split("\n\n", 2)[2].rstrip("\n")
    assert copyright.endswith("\n" + "\n".join(" " + line if line else " ." for line in terms.split("\n")) + "\n")


@pytest.mark.parametrize("program", ["zelvorink", "zelvorink-adapt"])
def test_debian_package_programs_are_stripped_of_the_comment_section(unpacked_deb, program):
    if shutil.which("readelf") is None:
        pytest.skip("readelf is not installed (sudo apt-get install binutils)")
    sections = subprocess.run(["readelf", "-SW", str(unpacked_deb / "usr/bin" / program)], stdout=subprocess.PIPE,
                              text=True, check=True).stdout
    assert " .text " in sections and " .comment " not in sections and " .debug_info " not in sections


def test_archive_holds_the_same_tree(packages):
    top = tar_of(packages).name[:-len(".tar.gz")] + "/"
    with tarfile.open(tar_of(packages)) as archive:
        members = archive.getmembers()
    assert all(member.name.startswith(top) for member in members)
    files = sorted("usr/" + member.name[len(top):] for member in members if not member.isdir())
    assert files == deb_files(deb_of(packages))
    modes = {member.name[len(top):]: member.mode for member in members}
    assert modes["bin/zelvorink"] & 0o111 and modes["bin/zelvorink-render"] & 0o111
