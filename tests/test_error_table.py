"""The error tables of the documents against the program's own.

README.md, docs/guide.md and the manual page docs/man/zelvorink.1 each have
a table of the error codes: the code, the text the console shows after
"FEHLER <code> - ", and what it means, each in words of its own. The codes
and texts are the program's: the codes of Error_code (foundation/error.h)
and the texts of Error_text (foundation/error.cpp, code page 437 bytes).
Every code from 1 on must have its row, in order, and no other code; the
text must be the program's byte for byte as a UTF-8 terminal shows it,
written in the document's own way:

- Markdown (README, guide): the text between backticks, its trailing blank
  inside them; a code without a text says "(not used)".
- The manual page: the entry ".TP", ".B <code>", then a line that begins
  with the text in roff (\\(:a for ä, \\(ss for ß, \\(aq for the quote)
  and " \\-" after it; the text's trailing blank is the blank before that
  dash, so roff shows code 13's text (which has none) alike. A code without
  a text reads "Not used.".
"""

import pathlib
import re

import pytest

ROOT = pathlib.Path(__file__).resolve().parent.parent

MARKDOWN = ["README.md", "docs/guide.md"]
MANUAL = "docs/man/zelvorink.1"

# How the manual page writes the characters of the texts that roff would
# read otherwise or that are not ASCII.
ROFF = {"ä": "\\(:a", "ö": "\\(:o", "ü": "\\(:u", "ß": "\\(ss", "'": "\\(aq", "-": "\\-",
        "\\": "\\e"}

C_STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"|(nullptr)|(,)|(//[^\n]*)|(/\*.*?\*/)', re.S)
C_ESCAPE = re.compile(r"\\(x[0-9A-Fa-f]+|[0-7]{1,3}|.)", re.S)
C_SIMPLE = {"n": 10, "t": 9, "r": 13, "a": 7, "b": 8, "f": 12, "v": 11, "\\": 92, "'": 39, '"': 34, "?": 63}


def c_bytes(literal):
    """The bytes of the inside of a C string literal (a hexadecimal escape
    takes every hex digit that follows, as in C)."""
    out = bytearray()
    at = 0
    for m in C_ESCAPE.finditer(literal):
        out += literal[at:m.start()].encode("ascii")
        code = m.group(1)
        if code[0] == "x":
            out.append(int(code[1:], 16) & 0xFF)
        elif code[0] in "01234567":
            out.append(int(code, 8) & 0xFF)
        else:
            out.append(C_SIMPLE[code])
        at = m.end()
    out += literal[at:].encode("ascii")
    return bytes(out)


def error_codes(header):
    """The codes of Error_code from 1 on: {code: name}."""
    body = re.search(r"enum\s+Error_code\b[^{]*\{(.*?)\};", header, re.S).group(1)
    codes = {int(value): name for name, value in re.findall(r"^\s*(\w+)\s*=\s*(\d+)\s*,?", body, re.M)}
    codes.pop(0, None)  # NO_ERROR
    return codes


def error_texts(source):
    """The entries of the table of texts, indexed by code: bytes, or None for
    nullptr. Adjacent literals are one text, as in C."""
    body = re.search(r"Error_texts\[\]\s*=\s*\{(.*?)\};", source, re.S).group(1)
    texts, current = [], None
    for m in C_STRING.finditer(body):
        literal, null, comma = m.group(1), m.group(2), m.group(3)
        if literal is not None:
            current = (current or b"") + c_bytes(literal)
        elif null:
            current = None
        elif comma:
            texts.append(current)
            current = None
    if current is not None:
        texts.append(current)
    return texts


def program_table(root=ROOT):
    """{code: the text as a UTF-8 terminal shows it, or None}."""
    codes = error_codes((root / "foundation/error.h").read_text(encoding="utf-8"))
    texts = error_texts((root / "foundation/error.cpp").read_text(encoding="utf-8"))
    table = {}
    for code in sorted(codes):
        raw = texts[code] if code < len(texts) else None
        table[code] = raw.decode("cp437") if raw is not None else None
    return table


def markdown_table(text):
    """[(code, text cell)] of the table whose header begins "| code | text |"."""
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if re.match(r"\|\s*code\s*\|\s*text\s*\|", line)), None)
    if start is None:
        return []
    rows = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells = line.strip().strip("|").split("|")
        rows.append((int(cells[0].strip()), cells[1].strip()))
    return rows


def markdown_cell(text):
    return "(not used)" if text is None else "`" + text + "`"


def manual_table(text):
    """[(code, the line after ".B <code>")] of the entries of EXIT STATUS."""
    section = text.split("\n.SH EXIT STATUS\n", 1)[-1].split("\n.SH ", 1)[0] if ".SH EXIT STATUS\n" in text else ""
    lines = section.splitlines()
    rows = []
    for i in range(len(lines) - 2):
        m = re.fullmatch(r"\.B (\d+)", lines[i + 1])
        if lines[i] == ".TP" and m:
            rows.append((int(m.group(1)), lines[i + 2]))
    return rows


def roff(text):
    return "".join(ROFF.get(c, c) for c in text)


def manual_line_fits(text, line):
    if text is None:
        return line == "Not used."
    return line.startswith(roff(text.rstrip(" ")) + " \\-")


def disagreements(table, rows, fits, show):
    """What a document's rows say against the program's table."""
    found = []
    codes = [code for code, _ in rows]
    if codes != sorted(table):
        found.append("codes %s, the program's %s" % (codes, sorted(table)))
    for code, cell in rows:
        if code in table and not fits(table[code], cell):
            found.append("code %d: %r, the program's %s" % (code, cell, show(table[code])))
    return found


def markdown_disagreements(table, text):
    return disagreements(table, markdown_table(text), lambda t, cell: cell == markdown_cell(t), markdown_cell)


def manual_disagreements(table, text):
    return disagreements(table, manual_table(text), manual_line_fits,
                         lambda t: "Not used." if t is None else roff(t.rstrip(" ")) + " \\- ...")


@pytest.mark.parametrize("document", MARKDOWN)
def test_the_markdown_tables_are_the_programs(document):
    assert markdown_disagreements(program_table(), (ROOT / document).read_text(encoding="utf-8")) == []


def test_the_manual_pages_table_is_the_programs():
    assert manual_disagreements(program_table(), (ROOT / MANUAL).read_text(encoding="utf-8")) == []


def subjects(found):
    """What each disagreement is about: "code N" or "codes [...]"."""
    return [f.split(":")[0].split(", the")[0] for f in found]


TABLE = {1: "unzulässige Zahl ! ", 2: "Vektor erwartet ('<' fehlt ?) ", 3: None, 4: "'=' fehlt!"}
ROWS = ["| 1 | `unzulässige Zahl ! ` | x |", "| 2 | `Vektor erwartet ('<' fehlt ?) ` | x |",
        "| 3 | (not used) | x |", "| 4 | `'=' fehlt!` | x |"]


@pytest.mark.parametrize(
    "code, row, wrong",
    [
        (None, None, []),
        (1, "| 1 | `unzulässige Zahl !` | x |", ["code 1"]),        # its trailing blank lost
        (1, "| 1 | `unzulaessige Zahl ! ` | x |", ["code 1"]),      # the umlaut spelt out
        (4, "| 4 | `'=' fehlt! ` | x |", ["code 4"]),               # a trailing blank it has not
        (3, "| 3 | `Dateifehler! ` | x |", ["code 3"]),             # a text for a code without one
        (2, "| 2 | Vektor erwartet ('<' fehlt ?) | x |", ["code 2"]),  # not between backticks
        (3, None, ["codes [1, 2, 4]"]),                             # a code missing
        (4, "| 4 | `'=' fehlt!` | x |\n| 5 | `'=' fehlt!` | x |", ["codes [1, 2, 3, 4, 5]"]),  # one too many
        (1, "| 1 | `unzulässige Zahl ! ` | x |\n| 1 | `unzulässige Zahl ! ` | x |", ["codes [1, 1, 2, 3, 4]"]),  # twice
    ],
)
def test_a_markdown_row_against_the_program_is_found(code, row, wrong):
    rows = [row if code == n + 1 else r for n, r in enumerate(ROWS)]
    text = "Text.\n\n| code | text | meaning |\n|---|---|---|\n" + "\n".join(r for r in rows if r) + "\n\nMore.\n"
    assert subjects(markdown_disagreements(TABLE, text)) == wrong


@pytest.mark.parametrize(
    "first, second, wrong",
    [
        ("unzul\\(:assige Zahl ! \\- a number ends in something else", "Not used.", []),
        ("unzulässige Zahl ! \\- a number", "Not used.", ["code 1"]),    # not in roff
        ("unzul\\(:assige Zahl! \\- a number", "Not used.", ["code 1"]),  # a blank lost
        ("unzul\\(:assige Zahl !", "Not used.", ["code 1"]),              # no dash after it
        ("unzul\\(:assige Zahl ! \\- a number", "Dateifehler! \\- x", ["code 2"]),  # a text for a code without one
    ],
)
def test_a_manual_entry_against_the_program_is_found(first, second, wrong):
    page = ".TH X 1\n.SH EXIT STATUS\n.TP\n.B 1\n%s\n.TP\n.B 2\n%s\n.SH EXAMPLES\n" % (first, second)
    assert subjects(manual_disagreements({1: "unzulässige Zahl ! ", 2: None}, page)) == wrong


def test_c_literals_are_read_as_the_compiler_reads_them():
    source = ('static const char* const Error_texts[] = {\n    nullptr,\n    "unzul\\x84ssig ! ",  // 1\n'
              '    "nicht \\x94"\n    "ffnen", // 2: split, as \\x94f would be one escape\n    nullptr, /* 3 */\n};\n')
    assert error_texts(source) == [None, b"unzul\x84ssig ! ", b"nicht \x94ffnen", None]
