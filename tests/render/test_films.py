"""What zelvorink-render makes of descriptions, with a POV-Ray stand-in:
three descriptions chained into one film (a repeated boundary frame shown
once), -k DIR numbered on, a contact sheet, a preview, the copies and files
of zelvorink-adapt (its -L folders in order, its summary once, its failures
without the repeats of other frames, as its report has them), POV-Ray's
warnings folded, an MP4."""

import json
import subprocess
import sys
from typing import Dict, Optional

import pytest

from conftest import counting, executable, need, red_levels


@pytest.fixture(autouse=True)
def tools():
    need("ffmpeg imagemagick", "ffmpeg", "ffprobe", "convert", "identify", "montage")


@pytest.fixture
def parts(user):
    user.write("a.dat", counting(3, 0, 3, "// p #p declare"))  # p 0 1 2 3
    user.write("b.dat", counting(3, 3, 6, "// p #p declare"))  # p 3 (a's last: shown once) 4 5 6
    user.write("c.dat", counting(2, 7, 9, "// p #p declare"))  # p 7 8 9
    return user


def test_a_film_of_three_parts_kept_and_on_a_sheet(parts):
    ran = parts.run("a.dat", "b.dat", "c.dat", "-s", "80x60", "-k", "keep", "-o", "ok.gif", "--sheet", "ok.png",
                    "--no-adapt")
    assert ran.status == 0, ran.err
    assert red_levels(parts.home / "ok.gif") == [10 * k for k in range(10)]
    assert "zelvorink-render: 10 frames, 80x60, written to %s\n" % (parts.home / "ok.gif") in ran.err
    assert "zelvorink-render: the contact sheet is %s\n" % (parts.home / "ok.png") in ran.err
    keep = parts.home / "keep"
    assert sorted(p.name for p in keep.iterdir()) == sorted(["ANM%d.png" % k for k in range(10)]
                                                           + [".zelvorink-render.json"])
    assert red_levels(keep / "ANM7.png") == [70]
    # 4 x 3 pictures of 80x60 with 2 pixels around each
    info = subprocess.run(["identify", "-format", "%m %wx%h", str(parts.home / "ok.png")], capture_output=True,
                          check=True).stdout.decode()
    assert info == "PNG 336x192"
    assert parts.leftovers() == []


def test_a_failed_frame_is_named_by_its_part(parts):
    ran = parts.run("-s", "80x60", "-o", "ok.gif", "a.dat", "b.dat", "c.dat", "--no-adapt", env={"FAIL_ON": r"p 8\."})
    assert ran.status == 70
    assert "zelvorink-render: povray could not render frame 8 (ANM1.DAT of part 3 of 3, %s) (status 1)" \
           % (parts.home / "c.dat") in ran.err


def test_the_preview(parts):
    ran = parts.run("--preview", "-s", "80x60", "-o", "ok.gif", "c.dat", "--no-adapt")
    assert ran.status == 0, ran.err
    assert parts.calls()[0].startswith("+MV1.0 -D +FN +W40 +H30 +WT1 +Q4 -A +IANM")
    sizes = subprocess.run(["identify", "-format", "%W %H\n", str(parts.home / "ok.gif")], capture_output=True,
                           check=True).stdout.decode().split("\n")
    assert set(filter(None, sizes)) == {"40 30"}


ADAPTER = """#!/bin/sh
# zelvorink-adapt's stand-in: records its arguments, writes each copy with
# "declare" made "#declare" and a file of its own beside them; an empty report.
printf '%s\\n' "$@" > "$RECORD/adapt"
while [ "$1" = -L ] || [ "$1" = --inputs ] || [ "$1" = --report ]; do [ "$1" != --report ] || report=$2; shift 2; done
: > "$report"
out=$1
shift
for f; do
    [ "$(dirname "$f")" != "$out" ] || { echo "zelvorink-adapt: would overwrite $f" >&2; exit 2; }
    sed 's/declare/#declare/' "$f" > "$out/$(basename "$f")" || exit 2
done
echo "included" > "$out/scene.inc"
echo "$# declare -> #declare"
echo "1 composite removed"
"""


def test_the_adapters_copies_and_files(parts, tmp_path):
    adapter = executable(parts.bin / "adapt", ADAPTER)
    (parts.home / "lib1").mkdir()
    (parts.home / "lib2").mkdir()
    other = tmp_path / "elsewhere"
    other.mkdir()
    (other / "c.dat").write_text((parts.home / "c.dat").read_text())
    ran = parts.run("-s", "80x60", "-o", "ok.gif", "a.dat", str(other / "c.dat"), "-L", "lib1", "-L", "lib2",
                    env={"ZELVORINK_ADAPT": str(adapter), "NEED": "scene.inc"})
    assert ran.status == 0, ran.err
    assert sum(c.endswith(" #declare") for c in parts.calls()) == 7
    assert ("zelvorink-render: adapted for POV-Ray 3.7 (--no-adapt renders the frames as written):\n"
            "    7 declare -> #declare\n    2 composite removed\n") in ran.err
    # the last run was the second part's: its own folder first, then -L in order
    args = (parts.record / "adapt").read_text().split("\n")
    assert args[0] == "--inputs" and args[2] == "--report"
    assert args[4:10] == ["-L", str(other), "-L", str(parts.home / "lib1"), "-L", str(parts.home / "lib2")]
    assert args[11:14] == ["ANM0.DAT", "ANM1.DAT", "ANM2.DAT"]


def test_the_adapters_warnings_shown_once(parts):
    # each frame's copy gets the same warning (the frames are copies of one template)
    warning = ('for f in ANM0.DAT ANM1.DAT ANM2.DAT ANM3.DAT; do printf "zelvorink-adapt: %s:2:3: warning: a comment '
               'never closed\\n  /* x\\n  ^~\\nzelvorink-adapt: note: the copy closes it\\n" "$f" >&2; '
               'printf \'{"severity":"warning","file":"%s","line":2,"column":3,"message":"a comment never closed",'
               '"notes":["the copy closes it"],"text":["zelvorink-adapt: %s:2:3: warning: a comment never closed",'
               '"  /* x","  ^~","zelvorink-adapt: note: the copy closes it"]}\\n\' "$f" "$f" >> "$report"; done\n')
    adapter = executable(parts.bin / "adapt", ADAPTER.replace('echo "$# declare', warning + 'echo "$# declare'))
    ran = parts.run("-s", "80x60", "-o", "ok.gif", "a.dat", env={"ZELVORINK_ADAPT": str(adapter), "NEED": "scene.inc"})
    assert ran.status == 0, ran.err
    assert ("zelvorink-render: zelvorink-adapt warns:\n"
            "zelvorink-adapt: ANM0.DAT:2:3: warning: a comment never closed\n  /* x\n  ^~\n"
            "zelvorink-adapt: note: the copy closes it\n(3 more like these from the other frames, left out)\n") in ran.err


def test_no_adapt_renders_the_frame_files_as_written(parts):
    adapter = executable(parts.bin / "adapt", ADAPTER)
    ran = parts.run("-s", "80x60", "-o", "ok.gif", "a.dat", "--no-adapt", env={"ZELVORINK_ADAPT": str(adapter)})
    assert ran.status == 0, ran.err
    assert not (parts.record / "adapt").exists()
    assert sum(c.endswith(" declare") for c in parts.calls()) == 4
    assert "adapted" not in ran.err


# A failing zelvorink-adapt: the records $RECORDS (JSON lines; one that names
# the file {frame} once for every frame file it is given, by its name) into
# its --report file (none with $NO_REPORT), and their lines on standard
# error (or $SAYS there).
FAILING_ADAPTER = """#!%s
import json, os, sys
args = sys.argv[1:]
report = None
while args[0] in ("-L", "--inputs", "--report"):
    report = args[1] if args[0] == "--report" else report
    args = args[2:]
records = []
for line in os.environ["RECORDS"].splitlines():
    records += [line.replace("{frame}", frame) for frame in args[1:]] if "{frame}" in line else [line]
lines = "".join(text + "\\n" for record in records for text in json.loads(record)["text"])
sys.stderr.write(os.environ.get("SAYS", lines))
if not os.environ.get("NO_REPORT"):
    with open(report, "w", encoding="utf-8") as f:
        f.write("".join(record + "\\n" for record in records))
sys.exit(2)
""" % sys.executable


def record(*text: str, file: Optional[str] = None, missing: Optional[Dict[str, object]] = None) -> str:
    """A record of zelvorink-adapt's report: the error whose lines are `text`."""
    fields = {"severity": "error", **({"file": file} if file else {}), "message": text[0].split(" error: ")[-1],
              "notes": [], **({"missing": missing} if missing else {}), "text": list(text)}
    return json.dumps(fields)


PARTS_MISSING = {"type": "include", "name": "parts.inc", "searched": [".", "/d"]}
PARTS_NOT_THERE = record('zelvorink-adapt: {frame}:2:10: error: the include file "parts.inc" is not there; searched: ., /d',
                         file="{frame}", missing=PARTS_MISSING)
OF_ANM3 = record("zelvorink-adapt: ANM3.DAT:5:1: error: a mistake of this frame alone", file="ANM3.DAT")
HINT = ('zelvorink-render: name the folder that holds such a file with -L DIR ("." is the scratch folder of the frame '
        "files)\n")
FAILED = "zelvorink-render: zelvorink-adapt failed (status 2):\n"
REPEATS = "(3 more like these from the other frames, left out)\n"

# How the run passes on what a failing adapter's report says: a message of a
# frame file that an earlier frame's repeats is left out; a file found
# nowhere, by the report's "missing" and not by its wording, gets the hint to
# name its folder. Without a report, its standard error as it is.
FAILING_ADAPTERS = [
    ("NoSpace", [record("zelvorink-adapt: cannot write x/ANM0.DAT: No space left on device")], {},
     FAILED + "zelvorink-adapt: cannot write x/ANM0.DAT: No space left on device\n"),
    ("AnIncludeFileFoundNowhere", [PARTS_NOT_THERE, OF_ANM3], {},
     FAILED + 'zelvorink-adapt: ANM0.DAT:2:10: error: the include file "parts.inc" is not there; searched: ., /d\n'
     "zelvorink-adapt: ANM3.DAT:5:1: error: a mistake of this frame alone\n" + REPEATS + HINT),
    # a message with its source line, caret and note is one message
    ("AMessageWithItsSourceLine",
     [record('zelvorink-adapt: {frame}:1:9: error: the include file "p.inc" is not there; searched: .', 'include "p.inc"',
             "        ^~~~~~~", "zelvorink-adapt: note: a note", file="{frame}",
             missing={"type": "include", "name": "p.inc", "searched": ["."]})], {},
     FAILED + 'zelvorink-adapt: ANM0.DAT:1:9: error: the include file "p.inc" is not there; searched: .\n'
     'include "p.inc"\n        ^~~~~~~\nzelvorink-adapt: note: a note\n' + REPEATS + HINT),
    # the messages and the hint from the report, whatever standard error says
    ("TheReportNotTheWording",
     [record("zelvorink-adapt: {frame}:2:10: error: parts.inc: gone", file="{frame}", missing=PARTS_MISSING)],
     {"SAYS": "zelvorink-adapt: worded otherwise\n"},
     FAILED + "zelvorink-adapt: ANM0.DAT:2:10: error: parts.inc: gone\n" + REPEATS + HINT),
    ("NotThereInWordsButNotMissing",
     [record('zelvorink-adapt: {frame}:2:10: error: the include file "parts.inc" is not there; searched: ., /d',
             file="{frame}")], {},
     FAILED + 'zelvorink-adapt: ANM0.DAT:2:10: error: the include file "parts.inc" is not there; searched: ., /d\n'
     + REPEATS),
    ("NoReportStandardErrorAsItIs", [PARTS_NOT_THERE, OF_ANM3], {"NO_REPORT": "1"},
     FAILED + "".join('zelvorink-adapt: ANM%d.DAT:2:10: error: the include file "parts.inc" is not there; searched: '
                      "., /d\n" % k for k in range(4))
     + "zelvorink-adapt: ANM3.DAT:5:1: error: a mistake of this frame alone\n"),
]


@pytest.mark.parametrize("records,env,passed_on", [row[1:] for row in FAILING_ADAPTERS],
                         ids=[row[0] for row in FAILING_ADAPTERS])
def test_a_failing_adapter_stops_the_run(parts, records, env, passed_on):
    failing = executable(parts.bin / "failing-adapt", FAILING_ADAPTER)
    ran = parts.run("-s", "80x60", "-o", "ok.gif", "a.dat",
                    env={"ZELVORINK_ADAPT": str(failing), "RECORDS": "\n".join(records), **env})
    assert ran.status == 72
    assert ran.err.endswith(passed_on)
    assert parts.leftovers() == []


def test_povrays_warnings_folded(parts):
    ran = parts.run("-s", "80x60", "-o", "ok.gif", "a.dat", "--no-adapt",
                    env={"WARN": "Camera vectors are not perpendicular."})
    assert ran.status == 0, ran.err
    assert ("zelvorink-render: POV-Ray's warnings (the number of frames that gave each):\n"
            "    4 x line 3: Parse Warning: Camera vectors are not perpendicular. that goes on here.\n"
            "zelvorink-render: 4 frames, 80x60, written to %s\n" % (parts.home / "ok.gif")) in ran.err


def test_the_notes_of_every_1_0_scene_are_left_out(parts):
    ran = parts.run("-s", "80x60", "-o", "ok.gif", "a.dat", "--no-adapt",
                    env={"WARN": "Found 'color' that should be in 'pigment' statement."})
    assert ran.status == 0, ran.err
    assert "Warning" not in ran.err and "warnings" not in ran.err


def test_an_mp4_of_odd_size_padded_to_even(parts):
    ran = parts.run("-s", "81x61", "-o", "ok.mp4", "c.dat", "b.dat", "--no-adapt")
    assert ran.status == 0, ran.err
    got = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                          "stream=width,height,nb_read_frames", "-of", "csv=p=0", str(parts.home / "ok.mp4")],
                         capture_output=True, check=True).stdout.decode().strip()
    assert got == "82,62,7"


def loop_of(path):
    """How many times a GIF, WebP or APNG says it plays (0: for ever), read
    from its bytes."""
    import struct
    from zelvorink_render import gif
    data = path.read_bytes()
    if path.suffix == ".gif":
        count = gif.read(data).loop
        return 1 if count is None else 0 if count == 0 else count + 1
    if path.suffix == ".webp":
        at = data.index(b"ANIM")
        return struct.unpack_from("<H", data, at + 12)[0]
    at = data.index(b"acTL")
    return struct.unpack_from(">I", data, at + 8)[0]


def film_red_levels(path, folder):
    """Each frame's red level at the top left corner; an APNG's frames taken
    out by ffmpeg (ImageMagick sees its first frame only)."""
    if path.suffix != ".apng":
        return red_levels(path)
    folder.mkdir()
    subprocess.run(["ffmpeg", "-loglevel", "error", "-i", str(path), str(folder / "f%d.png")], check=True)
    return [red_levels(folder / ("f%d.png" % k))[0] for k in range(1, len(list(folder.iterdir())) + 1)]


@pytest.mark.parametrize("kind", ["gif", "webp", "apng"])
@pytest.mark.parametrize("loop,plays", [(None, 0), ("0", 0), ("1", 1), ("3", 3)])
def test_the_loop_count_means_the_same_for_every_film(parts, kind, loop, plays):
    film = parts.home / ("ok." + kind)
    ran = parts.run("-s", "40x30", "-o", film, "a.dat", "--no-adapt", *(["--loop", loop] if loop else []))
    assert ran.status == 0, ran.err
    assert loop_of(film) == plays
    levels = film_red_levels(film, parts.root / "frames")
    assert len(levels) == 4 and all(abs(got - want) <= 2 for got, want in zip(levels, [0, 10, 20, 30])), levels
    assert "zelvorink-render: 4 frames, 40x30, written to %s\n" % film in ran.err
    assert parts.leftovers() == []


@pytest.mark.parametrize("rate,delays,said", [
    ("25", [4, 4, 4], None),
    ("24", [4, 4, 5, 4, 4], "a GIF's delays are whole hundredths of a second: 24 frames a second play as 4 and 5 "
     "hundredths in turn (exact: -r 1, 2, 4, 5, 10, 20, 25, 50)"),
    ("60", [2, 2, 2], "a GIF cannot show 60 frames a second (its delays are whole hundredths of a second, and "
     "browsers show a delay of 1 hundredth as 10): it is made at 50; -o FILM.webp or FILM.apng shows 60"),
])
def test_a_frame_rate_a_gif_cannot_show_is_said(parts, rate, delays, said):
    import struct
    from zelvorink_render import gif
    ran = parts.run("-s", "40x30", "-r", rate, "-o", "ok.gif", "a.dat", "b.dat", "--no-adapt")
    assert ran.status == 0, ran.err
    shown = [struct.unpack("<H", f.control[1:3])[0] for f in gif.read((parts.home / "ok.gif").read_bytes()).frames]
    assert shown[:len(delays)] == delays and len(shown) == 7
    assert ("hundredths" in ran.err) == (said is not None)
    if said:
        assert "zelvorink-render: %s\n" % said in ran.err


def test_an_mp4_of_odd_size_says_the_size_written(parts):
    ran = parts.run("-s", "63x47", "-o", "ok.mp4", "c.dat", "--no-adapt")
    assert ran.status == 0, ran.err
    assert "zelvorink-render: 3 frames, 63x47 padded to 64x48 with a black line (H.264 wants even sizes), written to " \
           "%s\n" % (parts.home / "ok.mp4") in ran.err
