"""The GIF module on GIFs made by hand: splicing runs of frames into one
film (the leads dropped, the film's delays, the encoders' disposal and
transparency kept, colour tables shared or carried along), and the check of
a finished film."""

import struct
import subprocess

import pytest

from conftest import need
from zelvorink_render import assemble, gif


def lzw(indices, min_size=2):
    """Picture data: the code size, then sub-blocks of 3-bit codes, a clear
    code after every two pixels (so that the code size never grows)."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    codes = []
    for i, index in enumerate(indices):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    bits = "".join(format(c, "03b")[::-1] for c in codes)
    bits += "0" * (-len(bits) % 8)
    data = bytes(int(bits[i:i + 8][::-1], 2) for i in range(0, len(bits), 8))
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return bytes([min_size]) + blocks + b"\0"


def table(*colours):
    """A colour table of 4 entries."""
    colours = list(colours) + [(0, 0, 0)] * (4 - len(colours))
    return b"".join(bytes(c) for c in colours)


def frame(left=0, top=0, w=4, h=3, index=1, control=None, local=None):
    out = b""
    if control is not None:
        out += b"\x21\xF9\x04" + struct.pack("<BHB", control[0], 0, control[1]) + b"\0"
    packed = (0x80 | 1) if local else 0
    out += b"\x2C" + struct.pack("<HHHHB", left, top, w, h, packed) + (local or b"")
    return out + lzw([index] * (w * h))


def make(*frames, w=4, h=3, colours=table((255, 0, 0), (0, 255, 0), (0, 0, 255))):
    head = b"GIF89a" + struct.pack("<HHBBB", w, h, 0x80 | 0x10 | 1 if colours else 0x10, 0, 0)
    return head + (colours or b"") + b"".join(frames) + b"\x3B"


def test_hand_made_gifs_are_gifs():
    need("imagemagick", "identify")
    data = make(frame(index=1), frame(1, 1, 2, 2, index=2, control=(0x05, 3)))
    p = subprocess.run(["identify", "-format", "%W %H %w %h %X %Y\n", "gif:-"], input=data, capture_output=True)
    assert p.returncode == 0, p.stderr
    assert p.stdout.decode() == "4 3 4 3 +0 +0\n4 3 2 2 +1 +1\n"


def test_splice_drops_the_leads_and_keeps_the_order():
    first = make(frame(index=0), frame(index=1))
    second = make(frame(index=1), frame(index=2), frame(index=3))  # its first frame: the lead
    film = gif.read(gif.splice([(first, False), (second, True)], 12))
    assert [f.data for f in film.frames] == [lzw([i] * 12) for i in (0, 1, 2, 3)]
    assert len(film.frames) == 4


@pytest.mark.parametrize("fps,delays", [(12, [8, 9, 8, 8, 9, 8]), (10, [10] * 6), (7, [14, 15, 14, 14, 14, 15]),
                                        (99, [1] * 6)])
def test_the_films_delays_keep_its_rate(fps, delays):
    film = gif.read(gif.splice([(make(*[frame(index=1)] * 6), False)], fps))
    assert [struct.unpack("<H", f.control[1:3])[0] for f in film.frames] == delays
    assert [gif.delay(n, fps) for n in range(6)] == delays


def test_splice_keeps_disposal_and_transparency_and_loops():
    data = gif.splice([(make(frame(), frame(1, 1, 2, 2, control=(0x09, 3))), False)], 12)
    film = gif.read(data)
    assert [f.control[0] for f in film.frames] == [0x04, 0x09]
    assert film.frames[1].control[3] == 3
    assert gif.LOOP in data[:13 + 12 + len(gif.LOOP)]


def test_one_shared_table_stays_global():
    colours = table((1, 2, 3))
    film = gif.read(gif.splice([(make(frame(), colours=colours), False), (make(frame(), frame(), colours=colours),
                                                                         True)], 12))
    assert film.table == colours and all(f.table is None for f in film.frames)


def test_different_tables_go_with_their_frames():
    a, b = table((1, 2, 3)), table((4, 5, 6))
    film = gif.read(gif.splice([(make(frame(), colours=a), False), (make(frame(), frame(), colours=b), True)], 12))
    assert film.table is None
    assert [f.table for f in film.frames] == [a, b]
    assert all(f.packed & 0x87 == 0x81 for f in film.frames)


def test_a_part_of_another_size_is_refused():
    with pytest.raises(gif.GifError, match="the parts are 4x3 and 5x3"):
        gif.splice([(make(frame()), False), (make(frame(), frame(w=5), w=5), True)], 12)


BROKEN = [
    ("not a GIF", b"PNG....", "not a GIF"),
    ("cut in its table", make(frame())[:20], "ends inside its colour table"),
    ("cut in a frame", make(frame())[:-4], "ends inside a block of data"),
    ("no trailer", make(frame())[:-1], "ends before its trailer (1 frames read)"),
    ("stray byte", make(frame())[:-1] + b"\x99\x3B", "byte %d is neither a picture nor an extension"
     % (len(make(frame())) - 1)),
]


@pytest.mark.parametrize("name,data,message", BROKEN, ids=[b[0] for b in BROKEN])
def test_broken_gifs(name, data, message):
    with pytest.raises(gif.GifError) as e:
        gif.read(data)
    assert str(e.value) == message


CHECKS = [
    ("whole", make(frame(), frame(1, 1, 2, 2)), 2, None),
    ("a frame too many", make(frame(), frame(), frame()), 2, "it has 3 frames, not 2"),
    ("another size", make(frame(w=5), w=5), 1, "it is 5x3, not 4x3"),
    ("outside", make(frame(), frame(3, 0, 2, 2)), 2, "frame 1 (2x2 at 3,0) is not inside the 4x3 picture"),
    ("first frame partial", make(frame(1, 1, 2, 2)), 1, "its first frame is not a whole 4x3 picture"),
    ("no colour table", make(frame(), colours=None), 1, "frame 0 has no colour table"),
    ("cut", make(frame())[:-3], 1, "it cannot be read back: ends inside a block of data"),
]


@pytest.mark.parametrize("name,data,frames,problem", CHECKS, ids=[c[0] for c in CHECKS])
def test_check(name, data, frames, problem):
    assert gif.check(data, frames, 4, 3) == problem


@pytest.mark.parametrize("frames,encoders", [(1, 1), (7, 3), (51, 15), (12, 12)])
def test_runs_cover_the_film_in_order(frames, encoders):
    runs = assemble.runs(frames, encoders)
    assert [n for r in runs for n in r] == list(range(frames))
    assert len(runs) == encoders and max(map(len, runs)) - min(map(len, runs)) <= 1


@pytest.mark.parametrize("frames,size,cpus,encoders", [(51, (96, 72), 15, 1), (24, (320, 240), 15, 2),
                                                       (51, (320, 240), 15, 3), (51, (1280, 960), 15, 7),
                                                       (3, (1920, 1440), 15, 3), (51, (1280, 960), 2, 1),
                                                       (51, (1280, 960), 1, 1)])
def test_encoders_by_the_work(frames, size, cpus, encoders):
    assert assemble.encoders_for(frames, size[0], size[1], cpus) == encoders


@pytest.mark.parametrize("loop", [None, 0, 1, 65534])
def test_the_loop_count_spliced_and_checked(loop):
    data = gif.splice([(make(frame()), False)], 12, loop)
    assert gif.read(data).loop == loop
    assert gif.check(data, 1, 4, 3, loop) is None
    assert gif.check(data, 1, 4, 3, 7) == "its loop count is %s, not 7" % loop
