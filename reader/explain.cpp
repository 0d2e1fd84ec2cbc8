// The reader's reports, from what it read.
#include "reader/explain.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "foundation/ascii.h"
#include "foundation/source.h"
#include "reader/classes.h"
#include "reader/number.h"
#include "reader/reader.h"

// ---------------------------------------------------------------- places

long long Template_offset(long long work_offset) {
  long long from = Read_facts.template_start;
  if (from < 0 || work_offset < 0) return -1;
  long long work = 0;
  static unsigned char chunk[1 << 16];
  for (;;) {
    std::size_t n = Source_read(from, chunk, sizeof chunk);
    if (n == 0) return -1;
    for (std::size_t i = 0; i < n; i++) {
      int c = chunk[i];
      if (c == TEXT_CR) continue;                              // dropped
      if (c == TEXT_CTRL_Z) return from + static_cast<long long>(i);  // the end of the template
      int written = c == TEXT_LF ? 2 : 1;                      // a line feed is written as CR LF
      if (work + written > work_offset) return from + static_cast<long long>(i);
      work += written;
    }
    from += static_cast<long long>(n);
    if (work == work_offset && Source_byte(from) < 0) return from;  // the end of the template
  }
}

Place Place_of(const Read_item& item) {
  if (!item.in_work_file) return Span(item.at, item.end);
  long long at = Template_offset(item.at);
  long long end = item.end >= 0 ? Template_offset(item.end) : -1;
  return Span(at, end);
}

// The place of one character just read.
static Place Place_of_char(const Stream* stream, int c) {
  long long at = Offset_of_read(stream, c);
  if (stream == TEMP) at = Template_offset(at);
  return Span(at);
}

bool Similar_names(const char* a, const char* b) {
  std::size_t n = std::strlen(a), m = std::strlen(b);
  if (n > m + 1 || m > n + 1) return false;
  std::size_t i = 0;  // the first difference
  while (i < n && i < m && Lower_letter(a[i]) == Lower_letter(b[i])) i++;
  if (n == m) {
    if (i == n) return true;                                   // in case only
    if (Same_ignoring_case(a + i + 1, b + i + 1)) return true;  // one changed
    return i + 1 < n && Lower_letter(a[i]) == Lower_letter(b[i + 1]) && Lower_letter(a[i + 1]) == Lower_letter(b[i]) &&
           Same_ignoring_case(a + i + 2, b + i + 2);            // two neighbours swapped
  }
  return n > m ? Same_ignoring_case(a + i + 1, b + i) : Same_ignoring_case(a + i, b + i + 1);
}

const char* Keyword_in_other_case(const char* word) {
  for (const char* k : Token)
    if (std::strcmp(word, k) != 0 && Same_ignoring_case(word, k)) return k;
  return nullptr;
}

const char* Keyword_like(const char* word, int first, int last) {
  for (int k = first; k <= last; k++)
    if (std::strcmp(word, Token[k]) != 0 && Similar_names(word, Token[k])) return Token[k];
  return nullptr;
}

const char* Keyword_like_pair(const char* word, const char* next, int first, int last) {
  if (std::strlen(word) < 2 || std::strlen(next) < 2) return nullptr;  // "b MOVE" lacks its '=' instead
  char joined[2 * WORD_SIZE + 1];
  for (const char* glue : {"", "_"}) {
    std::snprintf(joined, sizeof joined, "%s%s%s", word, glue, next);
    for (int k = first; k <= last; k++)
      if (Similar_names(joined, Token[k])) return Token[k];
  }
  return nullptr;
}

// ---------------------------------------------------------------- what stands there

// The text that stands from the character c just read on, as the reader
// reads a word (or a number text): c, then word (number) characters, as far
// as the read buffer holds them. `text` gets at most WORD_SIZE - 1 of them;
// `end` the offset after the last. Reads nothing: the run is ending.
static void Text_from(const Stream* s, int c, bool number, char* text, long long* end) {
  int n = 0;
  text[n++] = static_cast<char>(c);
  const unsigned char* p = s->next;
  for (; p < s->end && n < WORD_SIZE - 1; p++) {
    int b = *p;
    if (b == TEXT_CR) continue;
    if (b == TEXT_CTRL_Z || !(number ? Is_number_char(b) : Is_word_char(b))) break;
    text[n++] = static_cast<char>(b);
  }
  text[n] = '\0';
  *end = s->origin + (p - s->buf);
}

// "'word'", or "the end of the input".
static const char* Found(const char* text, int c) { return c == END_OF_INPUT ? "the end of the input" : Quoted_text(text); }

// Whether a text reads as a number by the reader's rules, whole.
static bool Reads_as_number(const char* text) {
  int used;
  Number_value(text, &used);
  return used > 0 && text[used] == '\0';
}

// ---------------------------------------------------------------- shared notes

void Note_statement() {
  const char* kind = Read_facts.kind;
  if (!kind) return;
  if (Read_facts.name[0]) Report_note("in the %s definition of %s", kind, Quoted_text(Read_facts.name));
  if (Read_facts.form[0]) Report_note("%s", Read_facts.form);
}

// " at L:C" for a place of the description, or "".
static const char* At_place(long long at) {
  static char where[2][48];
  static int next;
  char* text = where[next++ % 2];
  text[0] = '\0';
  Source_place l;
  if (at >= 0 && Source_locate(at, &l)) std::snprintf(text, 48, " at %lld:%lld", l.line, l.column);
  return text;
}

const char* Comment_extent(const Comment_fact& c) {
  static char text[96];
  std::snprintf(text, sizeof text, "runs over %u line%s, to the first '}'%s", static_cast<unsigned>(c.lines),
                c.lines == 1 ? "" : "s", At_place(c.end - 1));
  return text;
}

void Note_comment_runs_on(const Comment_fact& c) {
  if (c.at < 0 || c.at == Read_facts.comment_noted) return;
  Comment_noted(c.at);
  Report_note_at(Span(c.at), "the comment that begins here %s: a comment ends at its first '}', and braces of the "
                             "scene count too", Comment_extent(c));
}

void Note_comment_nested(const Comment_fact& c) {
  if (c.at < 0 || c.inner < 0 || c.at == Read_facts.comment_noted) return;
  Comment_noted(c.at);
  Report_note_at(Span(c.inner), "this '{' inside the comment that begins%s opens no comment of its own, so that "
                                "comment ends at the first '}'%s", At_place(c.at), At_place(c.end - 1));
}

void Note_causes(long long before, long long at) {
  long long cr = First_lone_cr();
  if (cr >= 0 && cr < at) {
    Report_note_at(Span(cr), "this carriage return ends no line (no line feed follows it), so the text before "
                             "and after it is one line to zelvorink");
  }
  const Reader_facts& f = Read_facts;
  const Comment_fact& last = f.comment;
  if (last.at >= 0 && last.end >= 0 && !last.in_work_file && last.lines > 0 && last.at >= before && last.end <= at)
    Note_comment_runs_on(last);
  // A comment that ran on, however many brace pairs were read as comments after it.
  if (f.run_on.at >= 0 && f.run_on.end <= at) Note_comment_runs_on(f.run_on);
  if (f.nested.at >= 0 && f.nested.end <= at && f.nested.at != f.run_on.at) Note_comment_nested(f.nested);
  if (INPUT->ctrl_z >= 0 && at >= INPUT->ctrl_z)
    Report_note_at(Span(INPUT->ctrl_z), "the input ends at this Ctrl-Z byte (26); nothing after it is read");
}

// Notes for a word that stands where a number or vector is due.
static void Note_found(const char* text) {
  if (text[0] == '#' && text[1])
    Report_note("a mark #name stands for a variable's value in the scene template only, after END_ANIMATION; "
                "in the animation block, write the numbers themselves");
  if (const char* k = Keyword_in_other_case(text)) Report_note("keywords are written in capitals: %s", k);
}

// ---------------------------------------------------------------- errors

void Explain_number(const Stream* stream, bool too_long) {
  const Read_item& number = Item(0);
  Place place = Place_of(number);
  const char* text = number.text;
  if (too_long) {
    Report_error(Span(number.at, number.end + 1), "the number %s... is longer than 19 characters",
                 Quoted_text(text));
    Report_note("zelvorink reads at most 19 characters of a number; write it shorter, with an exponent if need "
                "be (1.5E20)");
  } else if (number.length == 0 || !Begins_number(static_cast<unsigned char>(text[0]))) {
    // What stands there, read as a word: its first character, then word characters.
    char word[WORD_SIZE];
    int n = 0;
    word[n++] = text[0];
    for (; text[n] && Is_word_char(static_cast<unsigned char>(text[n])); n++) word[n] = text[n];
    word[n] = '\0';
    long long end = number.at + n;
    if (!text[n] && Is_word_char(number.stop)) {
      char rest[WORD_SIZE];
      Text_from(stream, number.stop, false, rest, &end);
      std::size_t room = sizeof word - static_cast<std::size_t>(n) - 1, length = std::strlen(rest);
      std::memcpy(word + n, rest, length < room ? length : room);
      word[n + (length < room ? length : room)] = '\0';
    }
    if (number.length == 0)
      Report_error(place, "a number was expected, found the end of the input");
    else
      Report_error(Span(place.at, number.in_work_file ? -1 : end), "a number was expected, found %s",
                   Quoted_text(word));
    if (word[0] == '<') Report_note("a vector stands where a number is due");
    Note_found(word);
  } else if (number.stop == END_OF_INPUT) {
    Report_error(Place_of_char(stream, number.stop), "the number %s ends the input; a blank or '>' must follow a number",
                 Quoted_text(text));
  } else {
    Place bad = Place_of_char(stream, number.stop);
    char c[2] = {static_cast<char>(number.stop), '\0'};
    if (number.stop == 'e') {
      Report_error(bad, "a small 'e' after the number %s", Quoted_text(text));
      Report_note("only a capital E writes an exponent: 1E3, not 1e3");
    } else if (number.stop == ',') {
      Report_error(bad, "a comma after the number %s", Quoted_text(text));
      Report_note("the decimal mark is a point (1.5), and numbers are separated by blanks (<1 2 3>)");
    } else if (number.stop == '{') {
      Report_error(bad, "a comment right behind the number %s", Quoted_text(text));
      Report_note("a blank must stand between a number and a '{' comment");
    } else {
      Report_error(bad, "%s right behind the number %s", Quoted_text(c), Quoted_text(text));
      Report_note("a number must be followed by a blank, or by the '>' that closes its vector");
    }
  }
  Note_causes(Item(1).at, place.at);
  Note_statement();
}

void Explain_vector_start(const Stream* stream) {
  const Read_item& vector = Item(0);
  Place place = Place_of(vector);
  char found[WORD_SIZE];
  long long end = -1;
  if (vector.stop != END_OF_INPUT) Text_from(stream, vector.stop, false, found, &end);
  Report_error(Span(place.at, end), "a vector '<x y z>' was expected, found %s", Found(found, vector.stop));
  if (vector.stop != END_OF_INPUT) {
    if (Begins_number(vector.stop)) Report_note("a vector is written as three numbers in angle brackets: <1 0 2.5>");
    Note_found(found);
  }
  Note_causes(Item(1).at, place.at);
  Note_statement();
}

void Explain_vector_end(const Stream* stream, long long vector_at, int c) {
  const Read_item& z = Item(0);
  Place place = Place_of_char(stream, c);
  char found[WORD_SIZE];
  long long end = -1;
  if (c != END_OF_INPUT) Text_from(stream, c, false, found, &end);
  if (z.text[0] == '>' && z.length == 1) {
    // <1 2> then more: the '>' was read as the third number.
    Report_error(Place_of(z), "this vector holds two numbers, so its '>' is read as the third number (0), and "
                              "the vector does not end here");
    Report_note_at(Span(place.at, end), "'>' was then expected to close the vector, found %s", Found(found, c));
    Report_note("a vector holds exactly three numbers: <x y z>");
  } else {
    Report_error(Span(place.at, end), "'>' was expected to close the vector, found %s", Found(found, c));
    const Read_item* odd = nullptr;  // a number of this vector that was no number
    for (unsigned k = 3; k-- > 0;) {
      const Read_item& n = Item(k);
      int used;
      Number_value(n.text, &used);
      if (!odd && n.kind == ITEM_NUMBER && used == 0) odd = &n;
    }
    if (odd) {
      Report_note_at(Place_of(*odd), "%s was read as one of the three numbers, so the numbers after it are one place "
                                    "later", Quoted_text(odd->text));
    } else if (c != END_OF_INPUT && Begins_number(c)) {
      char number[WORD_SIZE];
      long long number_end;
      Text_from(stream, c, true, number, &number_end);
      if (Reads_as_number(number)) Report_note("a vector holds exactly three numbers; this is a fourth");
    }
    if (c != END_OF_INPUT) Note_found(found);
  }
  Report_note_at(Span(vector_at), "the vector begins here");
  Note_causes(z.at, place.at);
  Note_statement();
}

void Explain_open_comment(const Stream* stream) {
  long long at = Read_facts.comment.at;
  if (stream == TEMP) at = Template_offset(at);
  Report_error(Span(at), "this comment is never closed: the input ends inside it");
  Report_note("a comment runs from '{' to the first '}'; comments do not nest");
  if (stream == TEMP)
    Report_note("after a '#' in the template, zelvorink reads blanks and { comments } up to the name of the "
                "reference");
  Note_causes(at, Offset_of_read(stream, END_OF_INPUT));
}

void Explain_no_animation() {
  const Read_item& word = Item(0);
  int b0 = Source_byte(0), b1 = Source_byte(1), b2 = Source_byte(2);
  if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) {
    Report_error(Span(0, 3), "the file begins with a UTF-8 byte order mark, not with ANIMATION");
  } else if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF) || (b0 > 0 && b1 == 0) ||
             (b0 == 0 && b1 > 0)) {
    Report_error(Span(0, 2), "the file is saved as UTF-16 (%s), not as 8-bit text",
                 b0 == 0xFF || b1 == 0 ? "little-endian" : "big-endian");
  } else if (word.length == 0) {
    Report_error(Place_of(word), "the description is empty: it must begin with ANIMATION");
    Note_causes(-1, word.at);
    return;
  } else {
    Report_error(Place_of(word), "the description must begin with ANIMATION, found %s", Quoted_text(word.text));
    bool like = false;
    if (const char* k = Keyword_in_other_case(word.text))
      Report_note("keywords are written in capitals: %s", k);
    else if ((like = Keyword_like(word.text, TOKEN_ANIMATION, TOKEN_ANIMATION) != nullptr))
      Report_note("did you mean ANIMATION?");
    long long cr = First_lone_cr();
    if (cr >= word.at && cr < word.end)
      Report_note_at(Span(cr), "%s runs on over this carriage return, which ends no line: the lines of this file "
                               "end in CR alone, which zelvorink drops", Quoted_text(word.text));
    else if (!like)
      Report_note("only blanks and { comments } may stand before ANIMATION");
    Note_causes(-1, word.at);
    return;
  }
  Report_note("save the description as plain 8-bit text (ASCII, Latin-1 or code page 437), without a byte order "
              "mark; in an editor, choose 'ANSI' or 'Western' rather than 'UTF-8 with BOM' or 'Unicode'");
}

void Explain_animation_twice() {
  Report_error(Place_of(Item(0)), "ANIMATION a second time, inside the animation block");
  Report_note("a description holds one block, from ANIMATION to END_ANIMATION; were two descriptions joined?");
  Note_causes(Item(1).at, Item(0).at);
}

void Explain_frame_count() {
  const Read_item& count = Item(0);
  Report_error(Place_of(count), "the frame count %s is above 50", Quoted_text(count.text));
  Report_note("COUNTS 50 is the most, and makes 51 frames, ANM0.DAT to ANM50.DAT");
  Report_note("for a longer animation, split it into several descriptions of at most 50 frames each (the end of "
              "one is the start of the next); zelvorink-render a.dat b.dat ... -o film.gif renders them as one "
              "film");
}

// ---------------------------------------------------------------- warnings

static Warning No_number, Number_cut, End_line_text, Counts_again, No_frames, Block_in_template;

void Explain_odd_number(const Read_item& number, int used) {
  Place place = Place_of(number);
  if (used == 0) No_number_at(place.at, place.end);
  const char* text = Quoted_text(number.text);
  const char first = number.text[0];
  if (first == '>' && !number.text[1] && Read_facts.third_number) return;  // the vector reports it
  if (used > 0) {
    if (!Warn(&Number_cut, place)) return;
    char part[NUMBER_SIZE];
    std::snprintf(part, sizeof part, "%.*s", used, number.text);
    Warning_says(&Number_cut, "%s is read as %s: only that first part of it forms a number, the rest is dropped",
                 text, Quoted_text(part));
    Warning_notes(&Number_cut, NO_PLACE, "a number has one point and one sign in front (a capital E may give an "
                                         "exponent with its own sign: -1.5E-3); separate numbers by blanks");
    return;
  }
  if (!Warn(&No_number, place)) return;
  if (first == '>' && !number.text[1]) {
    Warning_says(&No_number, "'>' stands where a number is due, and is read as the number 0");
    Warning_notes(&No_number, NO_PLACE, "a vector holds exactly three numbers, <x y z>; this one has fewer");
  } else if ((first == '-' || first == '+') && !number.text[1]) {
    Warning_says(&No_number, "the sign %s alone is no number; it is read as %s0", text, first == '-' ? "-" : "");
    Warning_notes(&No_number, NO_PLACE, "write a sign against its number, with no blank between: -3, not - 3");
  } else if (first == '<') {
    Warning_says(&No_number, "%s is no number, it is read as 0: a vector stands where a number is due", text);
    Warning_notes(&No_number, NO_PLACE, "CREMENT, COUNTS and the angles of SPIN take numbers, not vectors");
  } else {
    Warning_says(&No_number, "%s is no number; it is read as 0", text);
    if (first == '=' && Read_facts.kind && !std::strcmp(Read_facts.kind, Token[TOKEN_COUNTS]))
      Warning_notes(&No_number, NO_PLACE, "COUNTS is written without '=': COUNTS %s",
                    number.text[1] ? number.text + 1 : "20");
    else
      Warning_notes(&No_number, NO_PLACE, "a number is written with the digits 0 to 9 (not the letters O or l), "
                                          "a point and a capital E");
  }
}

void Explain_two_numbers(const Read_item& z, long long close) {
  if (!Warn(&No_number, Place_of(z))) return;
  Warning_says(&No_number, "this vector holds two numbers, so its '>' is read as the third number (0), and the "
                           "vector ends only at the next '>'");
  Warning_notes(&No_number, Span(close), "the vector ends at this '>'; a vector holds exactly three numbers, <x y z>");
}

void Explain_end_line(long long at, long long end, long long open_comment) {
  if (!Warn(&End_line_text, Span(at, end))) return;
  Warning_says(&End_line_text, "the text after END_ANIMATION on its line is dropped: the template begins on the "
                               "next line");
  if (open_comment >= 0)
    Warning_notes(&End_line_text, Span(open_comment), "this comment ends with the line; the rest of it, up to its "
                                                      "'}', goes into every frame");
}

void Explain_counts_again(int count, int definitions, const char* name, long long name_at, int old_count) {
  if (!Warn(&Counts_again, Span(Place_of(Item(1)).at, Place_of(Item(0)).end))) return;
  Warning_says(&Counts_again, "COUNTS %d comes after %d definition%s made with another frame count; %s the "
                              "steps worked out then", count, definitions, definitions == 1 ? "" : "s",
               definitions == 1 ? "it keeps" : "they keep");
  Warning_notes(&Counts_again, Span(name_at), "%s is defined here with COUNTS %d; put COUNTS once, before the "
                                              "definitions", Quoted_text(name), old_count);
}

void Explain_no_frames() {
  const Reader_facts& f = Read_facts;
  if (!Warn(&No_frames, Span(f.counts_at, f.counts_end))) return;
  Warning_says(&No_frames, "COUNTS %s makes no frames: no frame file is written", f.counts_text);
  Warning_notes(&No_frames, NO_PLACE, "COUNTS n makes the n + 1 frames ANM0.DAT to ANMn.DAT; the count is 0 or more");
}

void Each_template_line(bool (*look)(const unsigned char* word, std::size_t n, long long at, void* context),
                        void* context) {
  Each_line(Read_facts.template_start, look, context);
}

void Each_line(long long from, bool (*look)(const unsigned char* word, std::size_t n, long long at, void* context),
               void* context) {
  // The description from `from` on, read in pieces; a line's start is looked
  // at once a piece holds LINE_LOOK bytes after its blanks (or the rest).
  long long stop = INPUT->ctrl_z >= 0 ? INPUT->ctrl_z : -1;  // nothing after a Ctrl-Z is read
  if (from < 0) return;
  enum { BLANKS = 64 };  // blanks before a line's first word that are looked through
  static unsigned char piece[(1 << 16) + BLANKS + LINE_LOOK];
  std::size_t kept = 0;    // bytes carried over from the piece before
  bool line_start = true;  // piece[0] begins a line
  for (;;) {
    std::size_t got = Source_read(from, piece + kept, sizeof piece - kept - BLANKS - LINE_LOOK);
    long long base = from - static_cast<long long>(kept);  // the offset of piece[0]
    from += static_cast<long long>(got);
    std::size_t n = got + kept;
    bool last = got == 0;  // the end of what can be read
    if (const void* z = std::memchr(piece + kept, TEXT_CTRL_Z, got))  // a Ctrl-Z not read yet
      stop = base + (static_cast<const unsigned char*>(z) - piece);
    if (stop >= 0 && base + static_cast<long long>(n) >= stop) {
      n = stop > base ? static_cast<std::size_t>(stop - base) : 0;
      last = true;
    }
    std::size_t i = 0;
    kept = 0;
    while (i < n) {
      if (!line_start) {
        const void* lf = std::memchr(piece + i, TEXT_LF, n - i);
        if (!lf) break;
        i = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - piece) + 1;
        line_start = true;
        continue;
      }
      std::size_t j = i;
      while (j < n && j - i < BLANKS && (piece[j] == ' ' || piece[j] == '\t' || piece[j] == TEXT_CR)) j++;
      if (n - j < LINE_LOOK && !last) {  // the line's start may go on in the next piece
        kept = n - i;
        std::memmove(piece, piece + i, kept);
        break;
      }
      if (!look(piece + j, n - j, base + static_cast<long long>(j), context)) return;
      line_start = false;
      i = j;
    }
    if (last) return;
  }
}

// A line that begins with the word ANIMATION.
static bool Look_for_animation(const unsigned char* p, std::size_t n, long long at, void*) {
  const char* k = Token[TOKEN_ANIMATION];
  std::size_t length = std::strlen(k);
  if (n < length || std::memcmp(p, k, length) != 0 || (n > length && Is_word_char(p[length]))) return true;
  if (Warn(&Block_in_template, Span(at, at + static_cast<long long>(length)))) {
    Warning_says(&Block_in_template, "ANIMATION in the scene template: this line and all after it are copied into "
                                     "every frame as scene text");
    Warning_notes(&Block_in_template, NO_PLACE, "a description holds one animation block, which ends at the first "
                                                "END_ANIMATION; were two descriptions joined? Give each its own file "
                                                "(zelvorink-render a.dat b.dat renders them as one film)");
  }
  return true;
}

void Explain_block_in_template() { Each_template_line(Look_for_animation, nullptr); }
