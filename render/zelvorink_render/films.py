"""The kinds of film: their names, the largest picture each holds, the loop
count (one meaning for GIF, APNG and WebP: how many times the film plays, 0
for ever), the frame rate a GIF can show, and the check of a finished APNG
or WebP read back from its bytes (the GIF's is in gif.py, the MP4's is
ffprobe's)."""

from __future__ import annotations

import struct
import zlib
from typing import List, Optional, Tuple

# kind: (file name ending, what it is called in a message, largest picture each way)
# A GIF's sizes are 16-bit numbers, libx264 takes at most 16384, a WebP 16383;
# an APNG is a PNG (31 bits), which -s never reaches.
KINDS = {
    "gif": (".gif", "a GIF", 65535),
    "mp4": (".mp4", "an MP4", 16384),
    "webp": (".webp", "a WebP", 16383),
    "apng": (".apng", "an APNG", 99999),
}
LOOPING = ("gif", "apng", "webp")
MOST_PLAYS = 65535
EXACT_GIF_RATES = (1, 2, 4, 5, 10, 20, 25, 50)  # 100 / a whole number of hundredths, at least 2  # a GIF's and a WebP's loop counts are 16-bit numbers


def kind_of(name: str) -> Optional[str]:
    lower = name.lower()
    for kind, (ending, _, _) in KINDS.items():
        if lower.endswith(ending):
            return kind
    return None


def endings() -> str:
    names = [ending for ending, _, _ in KINDS.values()]
    return ", ".join(names[:-1]) + " or " + names[-1]


def parse_plays(value: str) -> Optional[int]:
    """--loop N: how many times the film plays, 0 for ever; None when N is
    not a number from 0 to MOST_PLAYS."""
    if not value.isdigit() or len(value) > 5 or (len(value) > 1 and value[0] == "0"):
        return None
    plays = int(value)
    return plays if plays <= MOST_PLAYS else None


def plays_text(plays: int) -> str:
    return "for ever" if plays == 0 else "once" if plays == 1 else "%d times" % plays


def gif_loop_count(plays: int) -> Optional[int]:
    """The NETSCAPE block's count for a film that plays so many times: the
    count is of the repeats after the first play (0 for ever); a film that
    plays once has no such block."""
    if plays == 1:
        return None
    return 0 if plays == 0 else plays - 1


def size_written(kind: str, width: int, height: int) -> str:
    """The size of the film as written: an MP4 (H.264 in 4:2:0) of an odd
    width or height gets a black line to make it even."""
    if kind != "mp4" or (width % 2 == 0 and height % 2 == 0):
        return "%dx%d" % (width, height)
    return "%dx%d padded to %dx%d with a black line (H.264 wants even sizes)" % (
        width, height, width + width % 2, height + height % 2)


def gif_rate(fps: int) -> Tuple[int, Optional[str]]:
    """The rate a GIF is made at and what to tell about it. A GIF's delays
    are whole hundredths of a second, and browsers show a delay of 1
    hundredth as 10: above 50 frames a second the GIF is made at 50; a rate
    that is not 100 / a whole number plays as a mix of two delays."""
    if fps > 50:
        return 50, ("a GIF cannot show %d frames a second (its delays are whole hundredths of a second, and "
                    "browsers show a delay of 1 hundredth as 10): it is made at 50; -o FILM.webp or FILM.apng "
                    "shows %d" % (fps, fps))
    if 100 % fps == 0:
        return fps, None
    return fps, ("a GIF's delays are whole hundredths of a second: %d frames a second play as %d and %d "
                 "hundredths in turn (exact: -r %s)" % (fps, 100 // fps, 100 // fps + 1,
                                                         ", ".join(str(r) for r in EXACT_GIF_RATES)))


# --- APNG ---------------------------------------------------------------------

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def apng_problem(data: bytes, frames: int, width: int, height: int, plays: int) -> Optional[str]:
    """What is wrong with an APNG film, or None: every chunk whole with its
    checksum, the size, the frame count (acTL and the frame controls), the
    play count, every frame inside the picture, the first one whole and the
    picture's own (before its data)."""
    if not data.startswith(PNG_SIGNATURE):
        return "it is not a PNG"
    pos, size, control, controls, seen_data = len(PNG_SIGNATURE), None, None, [], False
    while True:
        if pos + 12 > len(data):
            return "it ends before its last chunk"
        length, kind = struct.unpack_from(">I4s", data, pos)
        end = pos + 12 + length
        if end > len(data):
            return "it ends inside its %s chunk" % kind.decode("latin-1")
        body = data[pos + 8:end - 4]
        if zlib.crc32(kind + body) != struct.unpack_from(">I", data, end - 4)[0]:
            return "its %s chunk at byte %d is damaged" % (kind.decode("latin-1"), pos)
        if kind == b"IHDR" and length >= 8:
            size = struct.unpack_from(">II", body)
        elif kind == b"acTL" and length == 8:
            control = struct.unpack_from(">II", body)
        elif kind == b"fcTL" and length == 26:
            controls.append((struct.unpack_from(">IIIII", body, 4), seen_data))
        elif kind == b"IDAT":
            seen_data = True
        elif kind == b"IEND":
            break
        pos = end
    if size != (width, height):
        return "it is %s, not %dx%d" % ("%dx%d" % size if size else "of no size", width, height)
    if control is None:
        return "it is not animated (no acTL chunk)"
    if control[0] != frames or len(controls) != frames:
        return "it has %d frames (%d frame controls), not %d" % (control[0], len(controls), frames)
    if control[1] != plays:
        return "it plays %s, not %s" % (plays_text(control[1]), plays_text(plays))
    for n, ((w, h, x, y, _), _) in enumerate(controls):
        if w == 0 or h == 0 or x + w > width or y + h > height:
            return "frame %d (%dx%d at %d,%d) is not inside the %dx%d picture" % (n, w, h, x, y, width, height)
    (w, h, x, y, _), after_data = controls[0]
    if (w, h, x, y) != (width, height, 0, 0) or after_data:
        return "its first frame is not the whole %dx%d picture" % (width, height)
    return None


# --- WebP ---------------------------------------------------------------------

def _riff_chunks(data: bytes, pos: int, end: int) -> List[Tuple[bytes, int, int]]:
    """(tag, start of body, end of body) of the chunks from pos to end;
    ValueError when one does not fit."""
    chunks = []
    while pos < end:
        if pos + 8 > end:
            raise ValueError("it ends inside a chunk's header at byte %d" % pos)
        tag, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        if pos + 8 + size > end:
            raise ValueError("its %s chunk at byte %d goes past the end" % (tag.decode("latin-1"), pos))
        chunks.append((tag, pos + 8, pos + 8 + size))
        pos += 8 + size + (size & 1)
    return chunks


def _u24(data: bytes, pos: int) -> int:
    return data[pos] | data[pos + 1] << 8 | data[pos + 2] << 16


def webp_problem(data: bytes, frames: int, width: int, height: int, plays: int) -> Optional[str]:
    """What is wrong with an animated WebP film, or None: the RIFF whole,
    the canvas size, the loop count, the frame count, every frame inside the
    canvas with picture data, the first one whole."""
    if len(data) < 12 or data[:4] != b"RIFF" or data[8:12] != b"WEBP":
        return "it is not a WebP"
    riff_end = 8 + struct.unpack_from("<I", data, 4)[0]
    if riff_end > len(data):
        return "it is cut short (%d of %d bytes)" % (len(data), riff_end)
    try:
        chunks = _riff_chunks(data, 12, riff_end)
        tags = [tag for tag, _, _ in chunks]
        if not chunks or tags[0] != b"VP8X" or chunks[0][2] - chunks[0][1] < 10:
            return "it is not an animated WebP (no VP8X chunk first)"
        _, start, _ = chunks[0]
        canvas = (_u24(data, start + 4) + 1, _u24(data, start + 7) + 1)
        if canvas != (width, height):
            return "it is %dx%d, not %dx%d" % (canvas + (width, height))
        if not data[start] & 0x02 or b"ANIM" not in tags:
            return "it is not animated (no ANIM chunk)"
        _, start, _ = chunks[tags.index(b"ANIM")]
        loop = struct.unpack_from("<H", data, start + 4)[0]
        if loop != plays:
            return "it plays %s, not %s" % (plays_text(loop), plays_text(plays))
        shown = [(s, e) for tag, s, e in chunks if tag == b"ANMF"]
        if len(shown) != frames:
            return "it has %d frames, not %d" % (len(shown), frames)
        for n, (s, e) in enumerate(shown):
            if e - s < 16:
                return "frame %d is cut short" % n
            x, y = 2 * _u24(data, s), 2 * _u24(data, s + 3)
            w, h = _u24(data, s + 6) + 1, _u24(data, s + 9) + 1
            if x + w > width or y + h > height:
                return "frame %d (%dx%d at %d,%d) is not inside the %dx%d picture" % (n, w, h, x, y, width, height)
            if not any(tag in (b"VP8 ", b"VP8L") for tag, _, _ in _riff_chunks(data, s + 16, e)):
                return "frame %d has no picture data" % n
            if n == 0 and (x, y, w, h) != (0, 0, width, height):
                return "its first frame is not the whole %dx%d picture" % (width, height)
    except ValueError as e:
        return str(e)
    return None
