"""Rendering jobs with a POV-Ray stand-in: the render options, each picture
read from POV-Ray's output and checked, failed frames with their messages,
the number at once; POV-Ray's warnings folded; the frames' seams."""

import queue

import pytest

from conftest import png
from zelvorink_render import frames, jobs, povray_log
from zelvorink_render.frames import Frame


def test_render_options():
    assert jobs.povray_options(80, 60, False) == ["+MV1.0", "-D", "+FN", "+W80", "+H60", "+WT1", "+A0.3"]
    assert jobs.povray_options(40, 30, True) == ["+MV1.0", "-D", "+FN", "+W40", "+H30", "+WT1", "+Q4", "-A"]


GOOD = png(4, 3)
PICTURES = [
    ("whole", GOOD, None),
    ("none", b"", "no picture"),
    ("not a PNG", b"GIF89a....", "not a PNG picture (10 bytes)"),
    ("cut short", GOOD[:40], "a PNG picture cut short after 40 bytes"),
    ("no end", GOOD[:-12], "a PNG picture cut short after %d bytes" % (len(GOOD) - 12)),
    ("damaged", GOOD[:30] + bytes([GOOD[30] ^ 1]) + GOOD[31:], "a damaged PNG picture (chunk IHDR at byte 8)"),
    ("another size", png(5, 3), "a 5x3 picture, not 4x3"),
    ("no header", GOOD[:8] + GOOD[33:], "a PNG picture without its header"),
]


@pytest.mark.parametrize("name,data,problem", PICTURES, ids=[p[0] for p in PICTURES])
def test_picture_problem(name, data, problem):
    assert jobs.picture_problem(data, 4, 3) == problem


def test_local_jobs(user, monkeypatch):
    root = user.root / "render"
    (root / "p1").mkdir(parents=True)
    for k in range(6):
        (root / "p1" / ("ANM%d.DAT" % k)).write_text("// p %d\n" % k)
    for name, value in user.env.items():
        monkeypatch.setenv(name, value)
    monkeypatch.setenv("FAIL_ON", "p 4")
    results = queue.Queue()
    todo = [Frame(k, 1, k) for k in range(6)]
    threads = jobs.render_local(todo, str(root), lambda f: "p1", str(user.bin / "povray"),
                                jobs.povray_options(8, 6, False), 2, results)
    got, ends = {}, 0
    while ends < len(threads):
        r = results.get(timeout=60)
        if r is None:
            ends += 1
        else:
            got[r.frame.number] = r
    assert len(threads) == 2 and user.most_at_once() <= 2
    assert sorted(got) == list(range(6))
    for k, r in got.items():
        if k == 4:
            assert r.status == 1 and b"Parse Error" in r.log
        else:
            assert r.status == 0 and jobs.picture_problem(r.picture, 8, 6) is None
    assert sorted(user.calls()) == sorted("+MV1.0 -D +FN +W8 +H6 +WT1 +A0.3 +IANM%d.DAT +O- | // p %d" % (k, k)
                                          for k in range(6))


LOG = b"""Persistence of Vision(tm) Ray Tracer Version 3.7.0.10.unofficial
File 'ANM3.DAT' line 14: Parse Warning: Found 'phong' that should be in 'finish'
 statement.
File 'ANM3.DAT' line 14: Parse Warning: Found 'phong' that should be in 'finish'
 statement.
Parse Warning: assumed_gamma not specified
Rendering...
"""


def test_warnings_folded():
    other = LOG.replace(b"ANM3", b"ANM4").replace(b"assumed_gamma not specified", b"other")
    # (where 3.7 puts 1.0's 'phong' is said of every 1.0 scene: left out)
    assert povray_log.fold([("ANM3.DAT", LOG), ("ANM4.DAT", other)]) == [
        "    1 x Parse Warning: assumed_gamma not specified",
        "    1 x Parse Warning: other"]


def test_the_end_of_the_messages():
    log = b"povray: cannot open the user configuration file /x\nline 1\nSegmentation fault\nline 2\n"
    assert povray_log.tail(log) == ["line 1", "line 2"]
    assert povray_log.why(139) == "killed by signal 11" and povray_log.why(1) == "status 1"


SEAMS = [
    ("the same", b"p 1.000 <0.000 -2.000>", b"p 1.000 <0.000 -2.000>", True),
    ("minus zero", b"p -0.000 x\r\n", b"p 0.000 x\r\n", True),
    ("other digits", b"p 1.5", b"p 1.500", True),
    ("another number", b"p 1.000", b"p 1.001", False),
    ("other text", b"p 1.000 sphere", b"p 1.000 box", False),
    ("a number more", b"p 1.000", b"p 1.000 2", False),
]


@pytest.mark.parametrize("name,a,b,same", SEAMS, ids=[s[0] for s in SEAMS])
def test_seams_by_value(name, a, b, same):
    assert frames.same_frame(a, b) is same


CONSOLES = [
    ("UTF-8", "Bilderzahl für\r\n".encode(), ["Bilderzahl für"]),
    ("code page 437", b"Bilderzahl f\x81r\r\n\x07", ["Bilderzahl für"]),
    ("no end", b" FEHLER 13", [" FEHLER 13"]),
]


@pytest.mark.parametrize("name,raw,lines", CONSOLES, ids=[c[0] for c in CONSOLES])
def test_zelvorinks_console_made_readable(name, raw, lines):
    assert frames.show_console(raw) == lines


def test_frames_are_named_by_their_part():
    one, three = ["/a.dat"], ["/a.dat", "/b.dat", "/c.dat"]
    assert frames.frame_name(Frame(5, 1, 5), one) == "frame 5 (ANM5.DAT)"
    assert frames.frame_name(Frame(8, 3, 1), three) == "frame 8 (ANM1.DAT of part 3 of 3, /c.dat)"
