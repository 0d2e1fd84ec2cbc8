#!/usr/bin/env python3
"""Writes generated descriptions for the differential check of builds.

    gen-descriptions.py FOLDER [COUNT] [SEED]

FOLDER/NNNNN/d.dat for NNNNN = 00000 .. COUNT-1: descriptions with all four
kinds of variable (MOVE, SPIN, CREMENT, POINTS), numbers of every magnitude
in every form the reader takes (ties at the third decimal, values near and
beyond the range of a double, long digit strings), huge SPIN angles and
radii, and one in three of them mutated (bytes flipped, cut short, pieces
duplicated), so that error paths are compared too. The same COUNT and SEED
always give the same files.
"""
import os
import random
import sys


def number(rng):
    """A number text of at most 19 characters, as the reader takes them."""
    form = rng.randrange(12)
    sign = rng.choice(["", "", "-", "+"])
    if form == 0:  # small integers
        text = str(rng.randrange(0, 100))
    elif form == 1:  # ties at the third decimal: multiples of 1/16, 1/32, ...
        k = rng.randrange(1, 12)
        text = repr(rng.randrange(-4000, 4000) / 2 ** k)
        sign = ""
    elif form == 2:  # decimals
        text = "%d.%0*d" % (rng.randrange(0, 1000), rng.randrange(1, 8), rng.randrange(0, 10 ** 7))
    elif form == 3:  # mantissa and exponent over every magnitude
        text = "%d.%dE%d" % (rng.randrange(1, 10), rng.randrange(0, 10 ** 6), rng.randrange(-330, 330))
    elif form == 4:  # near the ends of the double range
        text = "%dE%d" % (rng.randrange(1, 2000), rng.choice([305, 306, 307, 308, 309, -308, -320, -324, -330]))
    elif form == 5:  # long digit strings
        text = "".join(rng.choice("0123456789") for _ in range(rng.randrange(10, 18)))
    elif form == 6:  # tiny steps: ties after many frames
        text = "%d.%03dE-%d" % (rng.randrange(1, 10), rng.randrange(0, 1000), rng.randrange(15, 20))
    elif form == 7:  # angles near multiples of pi/2
        text = repr(round(rng.randrange(-8, 9) * 1.5707963267948966 + rng.choice([0, 1e-9, -1e-12]), 12))
        sign = ""
    elif form == 8:  # huge values
        text = "1E%d" % rng.randrange(15, 400)
    elif form == 9:  # odd forms the reader still takes
        text = rng.choice([".5", "5.", "0", "-0", "1.2.3", "5-3", "1E", "1E+", "007", "0.0005", "0.0015"])
        sign = ""
    elif form == 10:  # values one ulp off a decimal tie
        text = rng.choice(["0.0625", "0.1875", "2.0005", "1.0015", "0.9995", "1234.5675"])
    else:
        text = repr(rng.uniform(-1e6, 1e6))
        sign = ""
    text = (sign + text).replace("e", "E")
    return text[:19]


def angle(rng):
    if rng.random() < 0.3:  # huge angles: argument reduction matters
        return rng.choice(["1E22", "-1E22", "1E300", "3.0E15", "12.96212672563091", "6.2831853071795", "1E18"])
    return number(rng)


def vector(rng):
    return "<%s %s %s>" % (number(rng), number(rng), number(rng))


def definition(rng, name, count):
    kind = rng.randrange(4)
    if kind == 0:
        return "%s = MOVE %s %s" % (name, vector(rng), vector(rng))
    if kind == 1:
        radius = vector(rng) if rng.random() < 0.7 else "<1E300 1E200 1E100>"
        return "%s = SPIN %s %s %s %s" % (name, vector(rng), radius, angle(rng), angle(rng))
    if kind == 2:
        return "%s = CREMENT %s %s" % (name, number(rng), number(rng))
    points = " ".join(vector(rng) for _ in range(rng.randrange(1, max(2, count + 2))))
    return "%s = POINTS %s" % (name, points)


def description(rng):
    count = rng.choice([1, 2, 3, 5, 7, 10, 16, 24, 50, rng.randrange(0, 51)])
    lines = ["ANIMATION", "COUNTS %d" % count]
    names = []
    for k in range(rng.randrange(1, 6)):
        name = "v%d" % k
        names.append(name)
        lines.append(definition(rng, name, count))
        if rng.random() < 0.05:
            count = rng.randrange(1, 51)
            lines.append("COUNTS %d" % count)
    lines.append("END_ANIMATION")
    for _ in range(rng.randrange(1, 4)):
        lines.append(" ".join("#" + rng.choice(names) for _ in range(rng.randrange(1, 4))) + " x")
    return ("\n".join(lines) + "\n").encode("ascii")


def mutated(rng, data):
    data = bytearray(data)
    how = rng.randrange(3)
    if how == 0:  # bytes flipped
        for _ in range(rng.randrange(1, 4)):
            data[rng.randrange(len(data))] = rng.randrange(256)
    elif how == 1:  # cut short
        del data[rng.randrange(len(data)):]
    else:  # a piece duplicated
        a = rng.randrange(len(data))
        b = min(len(data), a + rng.randrange(1, 40))
        at = rng.randrange(len(data) + 1)
        data[at:at] = data[a:b]
    return bytes(data)


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 9)
    for k in range(count):
        data = description(rng)
        if rng.random() < 1 / 3:
            data = mutated(rng, data)
        case = os.path.join(folder, "%05d" % k)
        os.makedirs(case, exist_ok=True)
        with open(os.path.join(case, "d.dat"), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
