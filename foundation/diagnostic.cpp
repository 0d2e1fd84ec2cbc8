// Diagnostics on standard error: the error that ended a run, with its place
// in the description, the source line, a caret and what to do.
#include "foundation/diagnostic.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/console.h"
#include "foundation/file.h"
#include "foundation/platform.h"

Diag_facts Diag;

static const char Work_file[] = "ANIM.TMP";

// The keywords of the description language, for the wording only.
static const char* const Keywords[] = {"ANIMATION", "END_ANIMATION", "COUNTS", "SPIN", "MOVE", "POINTS", "CREMENT"};
static const char* const Kinds[] = {"SPIN", "MOVE", "POINTS", "CREMENT"};

void Diag_start(const char* name) {
  std::memset(&Diag, 0, sizeof Diag);
  Diag.description = name;
  Diag.template_start = -1;
  Diag.bad = {-1, false};
  for (Diag_place& p : Diag.items) p = {-1, false};
}

void Diag_define(const char* name, long long at) {
  if (Diag.definition_count == DIAG_DEFINITIONS) return;
  Diag.definitions[Diag.definition_count++] = {name, at, nullptr, -1};
}

void Diag_kind(const char* kind, long long at) {
  if (Diag.definition_count == 0) return;
  Diag_definition& d = Diag.definitions[Diag.definition_count - 1];
  d.kind = kind;
  d.kind_at = at;
}

void Diag_file_fault(int file, int action, const char* reason) {
  Diag.file = file;
  Diag.action = action;
  std::snprintf(Diag.reason, sizeof Diag.reason, "%s", reason ? reason : "");
}

// ---------------------------------------------------------------- similar names

static int Lower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

static bool Same_ignoring_case(const char* a, const char* b) {
  for (; *a && *b; a++, b++)
    if (Lower(static_cast<unsigned char>(*a)) != Lower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

bool Diag_similar(const char* a, const char* b) {
  if (Same_ignoring_case(a, b)) return true;
  std::size_t n = std::strlen(a), m = std::strlen(b);
  if (n > m + 1 || m > n + 1) return false;
  std::size_t i = 0;  // the first difference
  while (i < n && i < m && a[i] == b[i]) i++;
  if (n == m) {
    if (std::strcmp(a + i + 1, b + i + 1) == 0) return true;  // one changed
    return i + 1 < n && a[i] == b[i + 1] && a[i + 1] == b[i] &&
           std::strcmp(a + i + 2, b + i + 2) == 0;  // two swapped
  }
  return n > m ? std::strcmp(a + i + 1, b + i) == 0 : std::strcmp(a + i, b + i + 1) == 0;
}

// ---------------------------------------------------------------- output

// The whole diagnostic is gathered here and written at once.
static char Out[16384];
static std::size_t Out_fill;

static void Say(const char* format, ...) PRINTF_LIKE(1, 2);
static void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(Out + Out_fill, sizeof Out - Out_fill, format, args);
  va_end(args);
  if (n > 0) Out_fill += static_cast<std::size_t>(n) < sizeof Out - Out_fill ? n : sizeof Out - Out_fill - 1;
}

static void Write_diagnostic() {
  for (std::size_t done = 0; done < Out_fill;) {
    long n = Write_file(STDERR_FILE, Out + done, Out_fill - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  Out_fill = 0;
}

// A name or text between single quotes: bytes as they are, control
// characters as \xNN. Four texts may be in use at once.
static const char* Q(const char* text) {
  static char slots[4][4 * DIAG_TEXT + 8];
  static int next;
  char* q = slots[next++ % 4];
  std::size_t n = 0;
  q[n++] = '\'';
  for (const char* p = text; *p && n < sizeof slots[0] - 6; p++) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 32 || c == 127)
      n += std::snprintf(q + n, 5, "\\x%02X", c);
    else
      q[n++] = static_cast<char>(c);
  }
  q[n++] = '\'';
  q[n] = '\0';
  return q;
}

// ---------------------------------------------------------------- the description, re-read

static int Source = NO_FILE;      // the description, opened again read-only
static long long Source_at;       // where the next read of it begins
static long long Source_size;
static unsigned char Chunk[1 << 16];

// Reads up to n bytes at `at`: on from where the last read ended, or from
// the start again.
static long long Read_at(long long at, unsigned char* buffer, std::size_t n) {
  if (at < Source_at) {
    if (!Rewind_file(Source)) return 0;
    Source_at = 0;
  }
  static unsigned char skipped[1 << 14];
  while (Source_at < at) {
    long long skip = at - Source_at < static_cast<long long>(sizeof skipped) ? at - Source_at : sizeof skipped;
    long got = Read_file(Source, skipped, static_cast<std::size_t>(skip));
    if (got <= 0) return 0;
    Source_at += got;
  }
  long got = Read_file(Source, buffer, n);
  if (got <= 0) return 0;
  Source_at += got;
  return got;
}

// Only a regular file is read again: a pipe would lose what it holds.
static bool Open_source() {
  if (Source != NO_FILE) return true;
  if (!Diag.description) return false;
  int fd = Open_file_read(Diag.description);
  if (fd == NO_FILE) return false;
  if (Kind_of_file(fd) != KIND_REGULAR) {
    Close_file(fd);
    return false;
  }
  Source = fd;
  Source_at = 0;
  Source_size = 0;
  for (long long n; (n = Read_at(Source_size, Chunk, sizeof Chunk)) > 0;) Source_size += n;
  return true;
}

static void Close_source() {
  if (Source != NO_FILE) Close_file(Source);
  Source = NO_FILE;
}

// Calls see(byte, offset) for every byte from `from` on until it returns false.
template <typename See>
static void Scan(long long from, See see) {
  for (long long at = from;;) {
    long long n = Read_at(at, Chunk, sizeof Chunk);
    if (n <= 0) return;
    for (long long i = 0; i < n; i++)
      if (!see(Chunk[i], at + i)) return;
    at += n;
  }
}

static int Byte_at(long long at) {
  unsigned char c;
  return at >= 0 && Read_at(at, &c, 1) == 1 ? c : -1;
}

// The offset in the description of an offset in the work file: the template
// copied with carriage returns dropped and every line feed doubled, up to a Ctrl-Z.
static long long Description_offset(Diag_place p) {
  if (!p.in_work_file || p.offset < 0) return p.offset;
  if (Diag.template_start < 0) return -1;
  long long temp = 0, found = -1;
  Scan(Diag.template_start, [&](unsigned char c, long long at) {
    if (c == 26) return false;
    if (c == 13) return true;
    if (temp >= p.offset) {
      found = at;
      return false;
    }
    temp += c == 10 ? 2 : 1;
    return true;
  });
  if (found < 0) {  // the end of the template
    found = INPUT->ctrl_z >= 0 ? INPUT->ctrl_z : Source_size;
  }
  return found;
}

struct Line_place {
  long long line, column, start;  // line and column from 1; offset where the line starts
};

static Line_place Locate(long long offset) {
  Line_place l{1, 1, 0};
  Scan(0, [&](unsigned char c, long long at) {
    if (at >= offset) return false;
    if (c == 10) {
      l.line++;
      l.start = at + 1;
    }
    return true;
  });
  l.column = offset - l.start + 1;
  return l;
}

// The source line around the column, and a caret under it.
static void Show_line(const Line_place& l) {
  enum { WIDTH = 160 };
  long long from = l.start, column = l.column;
  if (column > WIDTH - 20) {  // a long line: a window that holds the place
    from = l.start + column - (WIDTH - 40);
    column = WIDTH - 40 + 3;  // after "..."
  }
  unsigned char line[WIDTH];
  long long n = Read_at(from, line, sizeof line);
  long long end = 0;
  while (end < n && line[end] != 10) end++;
  if (end > 0 && line[end - 1] == 13) end--;
  char shown[WIDTH + 8], caret[WIDTH + 8];
  std::size_t k = 0, c = 0;
  if (from != l.start) {
    std::memcpy(shown, "...", 3);
    std::memcpy(caret, "   ", 3);
    k = c = 3;
  }
  for (long long i = 0; i < end; i++) {
    unsigned char b = line[i];
    shown[k++] = static_cast<char>(b == 9 || (b >= 32 && b < 127) ? b : '?');  // plain ASCII, a byte a column
    if (static_cast<long long>(c) < column - 1) caret[c++] = b == 9 ? '\t' : ' ';
  }
  while (static_cast<long long>(c) < column - 1 && c < WIDTH) caret[c++] = ' ';
  caret[c++] = '^';
  Say("%.*s\n%.*s\n", static_cast<int>(k), shown, static_cast<int>(c), caret);
}

// "zelvorink: FILE:LINE:COL: <severity>: " and, after the message, the line.
// Without a place in a readable description: "zelvorink: FILE: <severity>: ".
static bool Shown_line;
static Line_place Pending;

static void Head(const char* severity, Diag_place p) {
  long long at = Open_source() ? Description_offset(p) : -1;
  if (at > 0 && at >= Source_size && Byte_at(at - 1) == 10) at--;  // the end of the last line
  Shown_line = at >= 0;
  if (Shown_line) {
    Pending = Locate(at);
    Say("zelvorink: %s:%lld:%lld: %s: ", Diag.description, Pending.line, Pending.column, severity);
  } else {
    Say("zelvorink: %s: %s: ", Diag.description ? Diag.description : "zelvorink", severity);
  }
}

static void Message(const char* severity, Diag_place p, const char* format, ...)
    PRINTF_LIKE(3, 4);
static void Message(const char* severity, Diag_place p, const char* format, ...) {
  Head(severity, p);
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Say("%s\n", text);
  if (Shown_line) Show_line(Pending);
}

static void Note(const char* format, ...) PRINTF_LIKE(1, 2);
static void Note(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Say("zelvorink: note: %s\n", text);
}

// A note with a place of its own: "zelvorink: FILE:LINE:COL: note: ...".
static void Note_at(long long offset, const char* text) {
  if (offset >= 0 && Open_source()) {
    Line_place l = Locate(offset);
    Say("zelvorink: %s:%lld:%lld: note: %s\n", Diag.description, l.line, l.column, text);
  } else {
    Note("%s", text);
  }
}

// The text that stands at a place, read as the reader reads a word (or a
// number): its first character whatever it is, then word (number) characters.
static bool Word_char(int c) { return std::isalnum(c) || c == '_'; }
static bool Number_char(int c) { return (c >= '0' && c <= '9') || c == '.' || c == 'E' || c == '-' || c == '+'; }

static const char* Text_at(long long offset, bool number) {
  static char text[DIAG_TEXT];
  text[0] = '\0';
  if (offset < 0 || !Open_source()) return text;
  unsigned char bytes[DIAG_TEXT];
  long long n = Read_at(offset, bytes, sizeof bytes - 1);
  long long k = 0;
  for (long long i = 0; i < n; i++) {
    int c = bytes[i];
    if (c == 13) continue;
    if (c == 26 || (k > 0 && !(number ? Number_char(c) : Word_char(c)))) break;
    text[k++] = static_cast<char>(c);
  }
  text[k] = '\0';
  return text;
}

static bool At_end_of_input(long long offset) {
  return offset < 0 || (INPUT->ctrl_z >= 0 ? offset >= INPUT->ctrl_z : Open_source() && offset >= Source_size);
}

// ---------------------------------------------------------------- shared notes

static void Note_ctrl_z() {
  if (INPUT->ctrl_z < 0 || !Open_source() || INPUT->ctrl_z + 1 >= Source_size) return;
  char text[200];
  std::snprintf(text, sizeof text,
                "the description ends at this Ctrl-Z byte (26); the %lld bytes after it were never read",
                Source_size - INPUT->ctrl_z - 1);
  Note_at(INPUT->ctrl_z, text);
}

static void Note_form(const char* kind) {
  if (!kind) return;
  if (!std::strcmp(kind, "SPIN"))
    Note("a SPIN definition reads: NAME = SPIN <centre> <radii> start-angle end-angle");
  else if (!std::strcmp(kind, "MOVE"))
    Note("a MOVE definition reads: NAME = MOVE <start> <end>");
  else if (!std::strcmp(kind, "POINTS"))
    Note("a POINTS definition reads: NAME = POINTS <frame 0> <frame 1> ...: COUNTS + 1 vectors, "
         "here %d", Diag.frame_count + 1);
  else if (!std::strcmp(kind, "CREMENT"))
    Note("a CREMENT definition reads: NAME = CREMENT start end");
  else if (!std::strcmp(kind, "COUNTS"))
    Note("the frame count reads: COUNTS number, with no '=' (COUNTS 20 makes 21 frames)");
}

static const char* Keyword_in_other_case(const char* word) {
  for (const char* k : Keywords)
    if (std::strcmp(word, k) != 0 && Same_ignoring_case(word, k)) return k;
  return nullptr;
}

static const char* Kind_like(const char* word) {
  for (const char* k : Kinds)
    if (Diag_similar(word, k)) return k;
  return nullptr;
}

static bool Has_end_animation() {
  if (!Open_source()) return true;
  static const char key[] = "END_ANIMATION";
  std::size_t matched = 0;
  bool found = false;
  Scan(0, [&](unsigned char c, long long) {
    if (c == 26) return false;
    matched = c == static_cast<unsigned char>(key[matched]) ? matched + 1 : (c == 'E' ? 1 : 0);
    found = matched == sizeof key - 1;
    return !found;
  });
  return found;
}

static bool Is_folder(const char* name) {
  int fd = Open_file_read(name);
  if (fd == NO_FILE) return false;
  bool folder = Kind_of_file(fd) == KIND_FOLDER;
  Close_file(fd);
  return folder;
}

static bool Same_named_file(const char* a, const char* b) {
  int x = Open_file_read(a), y = Open_file_read(b);
  bool same = x != NO_FILE && y != NO_FILE && Same_file(x, y);
  if (x != NO_FILE) Close_file(x);
  if (y != NO_FILE) Close_file(y);
  return same;
}

// ---------------------------------------------------------------- the codes

static Diag_place Item(int k) { return Diag.items[k]; }

static void In_definition() {
  if (Diag.name && Diag.kind && std::strcmp(Diag.kind, "COUNTS") != 0)
    Note("in the %s definition of %s", Diag.kind, Q(Diag.name));
}

static void Number_error() {
  const char* text = Diag.text;
  if (Diag.too_long) {
    Message("error", Item(0), "the number %s... is longer than 19 characters", Q(text));
    Note("zelvorink reads at most 19 characters of a number; write it shorter, with an exponent "
         "if need be (1.5E20)");
  } else if (!std::strchr("0123456789.+-", text[0])) {
    Message("error", Item(0), "a number was expected, found %s",
            At_end_of_input(Item(0).offset) ? "the end of the input" : Q(Text_at(Item(0).offset, false)));
  } else if (Diag.bad_char < 0) {
    Message("error", Diag.bad, "the number %s ends the input; a blank or '>' must follow a number", Q(text));
  } else if (Diag.bad_char == 'e') {
    Message("error", Diag.bad, "a small 'e' after the number %s", Q(text));
    Note("only a capital E writes an exponent: 1E3, not 1e3");
  } else if (Diag.bad_char == ',') {
    Message("error", Diag.bad, "a comma after the number %s", Q(text));
    Note("the decimal mark is a point (1.5), and numbers are separated by blanks (<1 2 3>)");
  } else if (Diag.bad_char == '{') {
    Message("error", Diag.bad, "a comment right behind the number %s", Q(text));
    Note("a blank must stand between a number and a '{' comment");
  } else {
    char c[2] = {static_cast<char>(Diag.bad_char), '\0'};
    Message("error", Diag.bad, "%s right behind the number %s", Q(c), Q(text));
    Note("a number must be followed by a blank, or by the '>' that closes its vector");
  }
  In_definition();
  if (Diag.name) Note_form(Diag.kind);
}

static void Vector_error(bool opening) {
  long long at = Diag.bad.offset;
  const char* found = At_end_of_input(at) ? "the end of the input" : Q(Text_at(at, false));
  if (opening) {
    Message("error", Diag.bad, "a vector '<x y z>' was expected, found %s", found);
  } else {
    Message("error", Diag.bad, "'>' was expected to close the vector, found %s", found);
    if (Diag.bad_char >= 0 && Number_char(Diag.bad_char))
      Note("a vector holds exactly three numbers; this is a fourth");
    if (Item(3).offset >= 0 && !Item(3).in_work_file) Note_at(Item(3).offset, "the vector begins here");
  }
  In_definition();
  Note_form(Diag.kind);
}

static const Diag_definition* Defined(const char* name) {
  for (int i = 0; i < Diag.definition_count; i++)
    if (Diag.definitions[i].name && std::strcmp(Diag.definitions[i].name, name) == 0) return &Diag.definitions[i];
  return nullptr;
}

static void Name_error(unsigned code) {
  const char* name = Diag.name ? Diag.name : "";
  if (code == 4) {
    Message("error", Item(1), "too many definitions: %s would be the 11th", Q(name));
    Note("zelvorink holds at most 10 variables in all; names whose kind is not known count too");
  } else if (code == 5) {
    Message("error", Item(1), "the name %s is defined a second time", Q(name));
    if (const Diag_definition* d = Defined(name)) Note_at(d->at, "its first definition is here");
  } else {
    Message("error", Item(1), "the name %s has %u characters; a name has at most 9", Q(name),
            static_cast<unsigned>(std::strlen(name)));
  }
}

static void Missing_equals() {
  const char* name = Diag.name ? Diag.name : "";
  long long word_at = Item(0).offset;
  bool input_ended = At_end_of_input(word_at) || At_end_of_input(Item(1).offset);
  if (input_ended) {
    Message("error", Item(0), "the input ends inside the animation block");
  } else {
    const char* word = Text_at(word_at, false);
    Message("error", Item(0), "'=' was expected after %s, found %s", Q(name), Q(word));
    const Diag_definition* last = Diag.definition_count ? &Diag.definitions[Diag.definition_count - 1] : nullptr;
    const char* keyword = Keyword_in_other_case(name);
    if (word[0] == '=' && word[1]) {
      Note("'=' is joined to the word after it: write a blank after the '=' (b = MOVE, not b =MOVE)");
    } else if (keyword) {
      Note("%s is not the keyword %s: keywords are written in capitals", Q(name), keyword);
    } else if (last && !last->kind && last->kind_at >= 0 && last->kind_at == Item(2).offset) {
      char text[300];
      const char* kind_word = Text_at(last->kind_at, false);
      const char* like = Kind_like(kind_word);
      std::snprintf(text, sizeof text,
                    "%s is no kind (MOVE, SPIN, POINTS or CREMENT), so the definition of %s ends "
                    "there and %s is read as the name of a new one%s%s",
                    Q(kind_word), Q(last->name), Q(name), like ? "; did you mean " : "", like ? like : "");
      Note_at(last->kind_at, text);
    } else if (name[0] == '<') {
      Note("a vector stands where a new statement should begin: the definition before it "
           "reads fewer vectors than are written");
      if (last && last->kind && !std::strcmp(last->kind, "POINTS"))
        Note("the POINTS definition of %s reads COUNTS + 1 = %d vectors, one for each frame", Q(last->name),
             Diag.frame_count + 1);
    } else if (std::strchr("0123456789.+-", name[0])) {
      if (!std::strcmp(Text_at(Item(2).offset, true), "="))
        Note("COUNTS is written without '=': COUNTS %s", name);
      else
        Note("a number stands where a new statement should begin, and is read as a name");
    } else {
      Note("a word that is no keyword begins a definition, NAME = KIND ..., so '=' must follow %s", Q(name));
    }
  }
  if (!Has_end_animation())
    Note("the description has no END_ANIMATION line, so the scene is being read as definitions; "
         "put END_ANIMATION on a line of its own between the definitions and the scene");
}

static bool Is_directive(const char* name) {
  static const char* const words[] = {"include", "declare", "local", "default", "version", "if", "ifdef",
                                      "ifndef", "else", "elseif", "end", "while", "for", "switch", "case",
                                      "range", "break", "macro", "undef", "debug", "warning", "error",
                                      "render", "fopen", "fclose", "read", "write", "statistics"};
  for (const char* w : words)
    if (!std::strcmp(name, w)) return true;
  return false;
}

static void Unknown_reference() {
  const char* name = Diag.text;
  if (static_cast<unsigned char>(name[0]) == 255 && !name[1]) {
    Message("error", Diag.bad, "'#' at the end of the template, with no name after it");
    Note("every '#' in the template marks a variable reference; the template cannot hold a plain '#'");
    return;
  }
  Message("error", Diag.bad, "the reference #%s names no variable", name);
  const Diag_definition* d = Defined(name);
  if (d && !d->kind) {
    char text[300];
    std::snprintf(text, sizeof text, "%s is defined here, but its kind %s is none of MOVE, SPIN, POINTS, "
                  "CREMENT, so it has no value", Q(name), Q(Text_at(d->kind_at, false)));
    Note_at(d->at, text);
  }
  for (int i = 0; !d && i < Diag.definition_count; i++) {
    const Diag_definition& other = Diag.definitions[i];
    if (other.name && other.kind && Diag_similar(name, other.name)) {
      char text[200];
      std::snprintf(text, sizeof text, "did you mean #%s? it is defined here; names are case-sensitive", other.name);
      Note_at(other.at, text);
      break;
    }
  }
  for (const char* k : Keywords)
    if (!std::strcmp(name, k)) Note("%s is a keyword of the animation block, not a variable", k);
  if (Is_directive(name)) {
    Note("every '#' in the template marks a variable reference, so the template cannot hold #%s", name);
    Note("write the scene without directives: put the text of an included file into the template, "
         "and write colours and values out (color red 1 green 0.75 blue 0.15)");
  }
}

static void File_error(unsigned code) {
  const char* name = Diag.file == DIAG_DESCRIPTION ? Diag.description
                   : Diag.file == DIAG_WORK_FILE   ? Work_file
                                                   : (Diag.frame_file ? Diag.frame_file : "the frame file");
  const char* what = Diag.file == DIAG_DESCRIPTION ? "the description" : Diag.file == DIAG_WORK_FILE
                                                                            ? "the work file" : "the frame file";
  static const char* const verbs[] = {"open", "create", "read", "write", "rewind", "close", "create"};
  const char* reason = Diag.reason[0] ? Diag.reason : "reason unknown";
  if (Diag.action == DIAG_PROTECTED) {
    const char* victim = Same_named_file(name, Diag.description) ? "the description" : "the work file";
    Say("zelvorink: %s: error: %s %s would overwrite %s, which is left as it is\n", name, what, Q(name), victim);
    Note("run zelvorink on a description named otherwise (not ANIM.TMP or ANMk.DAT), in a folder of its own");
    return;
  }
  if ((Diag.action == DIAG_OPEN || Diag.action == DIAG_CREATE) && Is_folder(name)) reason = "it is a folder";
  Say("zelvorink: %s: error: cannot %s %s %s: %s\n", name, verbs[Diag.action], what, Q(name), reason);
  char other[512];
  if (Diag.file == DIAG_DESCRIPTION && Name_in_other_case(name, other, sizeof other))
    Note("there is %s; file names are case-sensitive here: zelvorink %s", Q(other), other);
  if (Diag.file != DIAG_DESCRIPTION && Diag.action == DIAG_CREATE && !Is_folder(name))
    Note("zelvorink writes %s and the frame files ANM0.DAT, ANM1.DAT, ... into the current folder, "
         "which must be writable", Work_file);
  if (Diag.action == DIAG_WRITE || Diag.action == DIAG_CLOSE)
    Note("a full disk or a limit on file sizes is the usual cause; the files written before stay as they are");
  (void)code;
}

static void Open_comment() {
  Message("error", Diag.bad, "this comment is never closed: the input ends inside it");
  Note("a comment runs from '{' to the first '}'; comments do not nest");
}

static void Description_start() {
  Open_source();
  int b0 = Byte_at(0), b1 = Byte_at(1), b2 = Byte_at(2);
  Diag_place start{0, false};
  if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF) {
    Message("error", start, "the file begins with a UTF-8 byte order mark, not with ANIMATION");
  } else if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF) || (b0 > 0 && b1 == 0) || (b0 == 0 && b1 > 0)) {
    Message("error", start, "the file is saved as UTF-16 (%s), not as 8-bit text",
            b0 == 0xFF || b1 == 0 ? "little-endian" : "big-endian");
  } else if (At_end_of_input(Item(0).offset)) {
    Message("error", Item(0), "the description is empty: it must begin with ANIMATION");
    return;
  } else {
    const char* word = Text_at(Item(0).offset, false);
    Message("error", Item(0), "the description must begin with ANIMATION, found %s", Q(word));
    if (const char* k = Keyword_in_other_case(word)) Note("keywords are written in capitals: %s", k);
    Note("only blanks and { comments } may stand before ANIMATION");
    return;
  }
  Note("save the description as plain 8-bit text (ASCII, Latin-1 or code page 437), without a byte "
       "order mark; in an editor, choose 'ANSI' or 'Western' rather than 'UTF-8 with BOM' or 'Unicode'");
}

void Diagnose(unsigned code) {
  switch (code) {
    case 1:
      Number_error();
      break;
    case 2:
    case 3:
      Vector_error(code == 2);
      break;
    case 4:
    case 5:
    case 6:
      Name_error(code);
      break;
    case 7:
      Description_start();
      break;
    case 8:
    case 11:
      if (Diag.file != DIAG_NO_FILE)
        File_error(code);
      else
        Open_comment();
      break;
    case 9:
      Message("error", Item(0), "ANIMATION a second time, inside the animation block");
      Note("a description holds one block, from ANIMATION to END_ANIMATION; were two descriptions joined?");
      break;
    case 10:
      Message("error", Item(0), "the frame count %s is above 50", Text_at(Item(0).offset, true));
      Note("COUNTS 50 is the most, and makes 51 frames, ANM0.DAT to ANM50.DAT");
      Note("for a longer animation, split it into several descriptions of at most 50 frames each "
           "(the end of one is the start of the next); zelvorink-render a.dat b.dat ... -o film.gif "
           "renders them as one film");
      break;
    case 13:
      Missing_equals();
      break;
    case 14:
      Unknown_reference();
      break;
    case 15:
      Message("error", Item(0), "the %s definition of %s needs a frame count above 0", Diag.kind ? Diag.kind : "",
              Q(Diag.name ? Diag.name : ""));
      Note(Diag.counted ? "COUNTS 0 is in force here; a definition divides by the frame count"
                        : "COUNTS has not been read yet; a definition divides by the frame count");
      Note("put COUNTS with a count above 0 before the definitions; for a single frame that uses "
           "variables, write COUNTS 1, the definitions, then COUNTS 0");
      break;
    default:
      Say("zelvorink: %s: error: error %u\n", Diag.description ? Diag.description : "zelvorink", code);
      break;
  }
  Note_ctrl_z();
  Close_source();
  Write_diagnostic();
}

void Diag_warnings() {
  if (INPUT->ctrl_z >= 0 && Open_source() && INPUT->ctrl_z + 1 < Source_size) {
    Message("warning", {INPUT->ctrl_z, false}, "the description ends at a Ctrl-Z byte (26); the %lld bytes "
            "after it were ignored", Source_size - INPUT->ctrl_z - 1);
    Note("files joined with COPY /B keep the Ctrl-Z of the first; remove it to use what follows");
  }
  Close_source();
  Write_diagnostic();
}
