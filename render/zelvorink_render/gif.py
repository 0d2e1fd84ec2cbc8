"""GIF files read block by block, joined into one film, and checked.

The encoders write GIFs of consecutive runs of frames, all with one shared
palette; `splice` joins them into one GIF with the film's delays and loop
count.
Every encoder after the first was given the frame before its run as a lead,
so that its first frame of the run is encoded against the right picture; the
lead is dropped here. `check` reads a finished GIF back from its bytes.
"""

from __future__ import annotations

import struct
from dataclasses import dataclass
from typing import List, Optional, Tuple

TRAILER = 0x3B
EXTENSION = 0x21
IMAGE = 0x2C
CONTROL = 0xF9  # graphic control extension
NETSCAPE = b"\x21\xFF\x0BNETSCAPE2.0\x03\x01"  # then the loop count (16 bits) and 0
LOOP = NETSCAPE + b"\x00\x00\x00"  # loop for ever


def loop_block(count: Optional[int]) -> bytes:
    """The block that makes a GIF play count + 1 times (0: for ever); none
    for a GIF that plays once."""
    return b"" if count is None else NETSCAPE + struct.pack("<H", count) + b"\x00"


class GifError(Exception):
    """A GIF that cannot be read: what is wrong, and at which byte."""


@dataclass
class Frame:
    control: Optional[bytes]  # the graphic control block's 4 bytes, if any
    left: int
    top: int
    width: int
    height: int
    packed: int  # the image descriptor's flags, local table size included
    table: Optional[bytes]  # the frame's own colour table
    data: bytes  # LZW code size and the data sub-blocks, terminator included


@dataclass
class Gif:
    width: int
    height: int
    packed: int  # the screen descriptor's flags
    background: int
    aspect: int
    table: Optional[bytes]  # the global colour table
    frames: List[Frame]
    loop: Optional[int] = None  # the NETSCAPE block's loop count, if there is one


def _table_size(packed: int) -> int:
    return 3 * (2 << (packed & 7))


def _sub_blocks_end(data: bytes, pos: int) -> int:
    """The position after the sub-blocks starting at pos (after their 0)."""
    while True:
        if pos >= len(data):
            raise GifError("ends inside a block of data")
        size = data[pos]
        pos += 1 + size
        if size == 0:
            return pos


def _colour_table(data: bytes, pos: int, packed: int, what: str) -> Tuple[Optional[bytes], int]:
    """The colour table the flags announce at pos (or None), and the
    position after it."""
    if not packed & 0x80:
        return None, pos
    size = _table_size(packed)
    if pos + size > len(data):
        raise GifError("ends inside " + what)
    return data[pos:pos + size], pos + size


def read(data: bytes) -> Gif:
    """The blocks of a GIF; GifError when it is not one, or not whole."""
    if len(data) < 13 or data[:6] not in (b"GIF87a", b"GIF89a"):
        raise GifError("not a GIF")
    width, height, packed, background, aspect = struct.unpack_from("<HHBBB", data, 6)
    table, pos = _colour_table(data, 13, packed, "its colour table")
    frames: List[Frame] = []
    control = None
    loop = None
    while True:
        if pos >= len(data):
            raise GifError("ends before its trailer (%d frames read)" % len(frames))
        kind = data[pos]
        if kind == TRAILER:
            break
        if kind == EXTENSION:
            if pos + 1 >= len(data):
                raise GifError("ends inside an extension")
            label = data[pos + 1]
            end = _sub_blocks_end(data, pos + 2)
            if label == CONTROL:
                if data[pos + 2] != 4 or end != pos + 8:
                    raise GifError("a frame's control block at byte %d is not 4 bytes long" % pos)
                control = data[pos + 3:pos + 7]
            elif label == 0xFF and data[pos + 2:pos + 16] == NETSCAPE[2:] and end >= pos + 19:
                loop = struct.unpack_from("<H", data, pos + 16)[0]
            pos = end
            continue
        if kind != IMAGE:
            raise GifError("byte %d is neither a picture nor an extension" % pos)
        if pos + 10 > len(data):
            raise GifError("ends inside a picture's descriptor")
        left, top, w, h, ipacked = struct.unpack_from("<HHHHB", data, pos + 1)
        local, pos = _colour_table(data, pos + 10, ipacked, "a frame's colour table")
        if pos >= len(data):
            raise GifError("ends before a frame's picture data")
        end = _sub_blocks_end(data, pos + 1)
        frames.append(Frame(control, left, top, w, h, ipacked, local, data[pos:end]))
        control = None
        pos = end
    return Gif(width, height, packed, background, aspect, table, frames, loop)


def delay(n: int, fps: int) -> int:
    """Frame n's delay in hundredths of a second: the film keeps its rate
    (8 and 9 alternate for 12 frames a second)."""
    return int((n + 1) * 100 / fps + 0.5) - int(n * 100 / fps + 0.5)


def _frame_bytes(frame: Frame, n: int, fps: int, carried: Optional[bytes]) -> bytes:
    # Keep the encoder's disposal and transparency, set the film's delay;
    # carried: the part's global table, put in as the frame's own.
    if frame.control is None:
        flags, transparent = 0x04, 0  # do not dispose, no transparency
    else:
        flags, transparent = frame.control[0], frame.control[3]
    out = [b"\x21\xF9\x04", struct.pack("<BHB", flags, delay(n, fps), transparent), b"\x00"]
    packed, own = frame.packed, frame.table
    if own is None and carried is not None:
        packed, own = (packed & 0x60) | 0x80 | (_bits(len(carried)) - 1), carried
    out.append(b"\x2C" + struct.pack("<HHHHB", frame.left, frame.top, frame.width, frame.height, packed))
    if own is not None:
        out.append(own)
    out.append(frame.data)
    return b"".join(out)


def _bits(table_bytes: int) -> int:
    return max(1, (table_bytes // 3 - 1).bit_length())


def splice(parts: List[Tuple[bytes, bool]], fps: int, loop: Optional[int] = 0) -> bytes:
    """One GIF of the parts' frames in order, with the loop count given
    (None: it plays once); a part whose flag is set loses its first frame
    (the lead). The parts must share their size."""
    gifs = [(read(data), drop) for data, drop in parts]
    first = gifs[0][0]
    for gif, _ in gifs:
        if (gif.width, gif.height) != (first.width, first.height):
            raise GifError("the parts are %dx%d and %dx%d" % (first.width, first.height, gif.width, gif.height))
    shared = first.table
    if any(gif.table != shared for gif, _ in gifs):
        shared = None
    packed = first.packed & 0x70
    if shared is not None:
        packed |= 0x80 | (_bits(len(shared)) - 1)
    out = [b"GIF89a", struct.pack("<HHBBB", first.width, first.height, packed, first.background, first.aspect)]
    if shared is not None:
        out.append(shared)
    out.append(loop_block(loop))
    n = 0
    for gif, drop in gifs:
        frames = gif.frames[1:] if drop else gif.frames
        for frame in frames:
            if frame.table is None and gif.table is None:
                raise GifError("frame %d has no colour table" % n)
            out.append(_frame_bytes(frame, n, fps, None if shared is not None else gif.table))
            n += 1
    out.append(bytes([TRAILER]))
    return b"".join(out)


NOT_CHECKED = -1


def check(data: bytes, frames: int, width: int, height: int, loop: Optional[int] = NOT_CHECKED) -> Optional[str]:
    """What is wrong with a film GIF, or None: the frame count, the screen
    size, the loop count (where one is given; None: it plays once), every
    frame inside the screen with a colour table and sound picture data, the
    first frame whole."""
    try:
        gif = read(data)
    except GifError as e:
        return "it cannot be read back: %s" % e
    if (gif.width, gif.height) != (width, height):
        return "it is %dx%d, not %dx%d" % (gif.width, gif.height, width, height)
    if len(gif.frames) != frames:
        return "it has %d frames, not %d" % (len(gif.frames), frames)
    if loop != NOT_CHECKED and gif.loop != loop:
        return "its loop count is %s, not %s" % (gif.loop, loop)
    for n, frame in enumerate(gif.frames):
        if frame.width == 0 or frame.height == 0 or frame.left + frame.width > width \
                or frame.top + frame.height > height:
            return "frame %d (%dx%d at %d,%d) is not inside the %dx%d picture" % (
                n, frame.width, frame.height, frame.left, frame.top, width, height)
        if frame.table is None and gif.table is None:
            return "frame %d has no colour table" % n
        if not 2 <= frame.data[0] <= 8:
            return "frame %d has no sound picture data" % n
    whole = gif.frames[0]
    if (whole.left, whole.top, whole.width, whole.height) != (0, 0, width, height):
        return "its first frame is not a whole %dx%d picture" % (width, height)
    return None
