"""The check of a finished WebP or APNG film, on films ffmpeg made of three
pictures and on those films broken: cut short, a frame too few, another
size, another play count, a damaged chunk."""

import subprocess

import pytest

from conftest import need, png
from zelvorink_render import assemble, films

CHECK = {"webp": films.webp_problem, "apng": films.apng_problem}


@pytest.fixture(scope="module")
def made(tmp_path_factory):
    need("ffmpeg", "ffmpeg")
    folder = tmp_path_factory.mktemp("films")
    pictures = b"".join(png(8, 6, (80 * k, 40, 80)) for k in range(3))
    out = {}
    for kind in CHECK:
        argv = ["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "image2pipe", "-c:v", "png", "-framerate", "12",
                "-i", "-"] + [("2" if a == "PLAYS" else a) for a in assemble.ONE_FFMPEG[kind]] + [str(folder / kind)]
        subprocess.run(argv, input=pictures, check=True)
        out[kind] = (folder / kind).read_bytes()
    return out


def damaged(data, kind):
    at = data.index(b"ANMF" if kind == "webp" else b"IDAT") + 12
    return data[:at] + bytes([data[at] ^ 0xFF]) + data[at + 1:]


BROKEN = [
    ("whole", lambda d, k: d, (3, 8, 6, 2), None),
    ("a frame too few", lambda d, k: d, (4, 8, 6, 2), "it has 3 frames"),
    ("another size", lambda d, k: d, (3, 9, 6, 2), "it is 8x6, not 9x6"),
    ("another play count", lambda d, k: d, (3, 8, 6, 0), "it plays 2 times, not for ever"),
    ("cut short", lambda d, k: d[:len(d) // 2], (3, 8, 6, 2), None),
]


@pytest.mark.parametrize("kind", sorted(CHECK))
@pytest.mark.parametrize("name,change,wanted,problem", BROKEN, ids=[b[0] for b in BROKEN])
def test_a_film_read_back(made, kind, name, change, wanted, problem):
    got = CHECK[kind](change(made[kind], kind), *wanted)
    if name == "cut short":
        assert got is not None and ("cut short" in got or "ends" in got or "past the end" in got), got
    elif problem is None:
        assert got is None
    else:
        assert got is not None and got.startswith(problem), got


def test_a_damaged_apng_chunk(made):
    assert films.apng_problem(damaged(made["apng"], "apng"), 3, 8, 6, 2).endswith("is damaged")


def test_not_a_film():
    assert films.webp_problem(b"GIF89a", 1, 1, 1, 0) == "it is not a WebP"
    assert films.apng_problem(b"GIF89a", 1, 1, 1, 0) == "it is not a PNG"
