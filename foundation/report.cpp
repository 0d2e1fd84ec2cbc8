// Diagnostics on standard error: the form of errors, notes and warnings,
// the source line with a caret, and the one rule for showing bytes.
#include "foundation/report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/console.h"
#include "foundation/platform.h"
#include "foundation/source.h"

static char Program[64] = "zelvorink";  // the name in front of every line
static char Name[STREAM_NAME_SIZE];  // the description's name, or "" for none
static bool Utf8_shown;              // standard error shows code page 437 as UTF-8
static bool Error_begun;

enum { MAX_WARNING_KINDS = 16 };
static Warning* Warnings[MAX_WARNING_KINDS];  // in the order first seen
static int Warning_count;
static int Warnings_written;  // how many of them are in the output already

// ---------------------------------------------------------------- output

// The whole diagnostic is gathered here and written at once.
static char Out[1 << 15];
static std::size_t Out_fill;

static void Say_v(const char* format, va_list args) {
  int n = std::vsnprintf(Out + Out_fill, sizeof Out - Out_fill, format, args);
  if (n > 0) Out_fill += static_cast<std::size_t>(n) < sizeof Out - Out_fill ? n : sizeof Out - Out_fill - 1;
}

static void Say(const char* format, ...) PRINTF_LIKE(1, 2);
static void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Say_v(format, args);
  va_end(args);
}

static void Write_out_report() {
  for (std::size_t done = 0; done < Out_fill;) {
    long n = Write_file(STDERR_FILE, Out + done, Out_fill - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  Out_fill = 0;
}

void Report_program(const char* name) { std::snprintf(Program, sizeof Program, "%s", name); }

void Report_start(const char* name, const Stream* description) {
  std::snprintf(Name, sizeof Name, "%s", name ? name : "");
  Source_start(description);
  Utf8_shown = Errors_are_terminal() && Console_shows_utf8();
  Error_begun = false;
  for (int i = 0; i < Warning_count; i++) Warnings[i]->count = 0;
  Warning_count = Warnings_written = 0;
  Out_fill = 0;
}

// ---------------------------------------------------------------- showing bytes

// How a byte of the description is shown, and in how many columns.
static const char* Shown_byte(unsigned char b, char escape[5], int* width) {
  *width = 1;
  if (b >= 32 && b < 127) {
    escape[0] = static_cast<char>(b);
    escape[1] = '\0';
    return escape;
  }
  if (b >= 128 && Utf8_shown) return Cp437_utf8(b);
  std::snprintf(escape, 5, "\\x%02X", b);
  *width = 4;
  return escape;
}

static char* Next_slot() {
  static char slots[8][4 * 80 * 3 + 16];
  static int next;
  return slots[next++ % 8];
}
enum { SLOT_ROOM = 4 * 80 * 3 + 16 };

const char* Quoted(const char* bytes, std::size_t n) {
  char* q = Next_slot();
  std::size_t k = 0;
  q[k++] = '\'';
  for (std::size_t i = 0; i < n && k < SLOT_ROOM - 8; i++) {
    char escape[5];
    int width;
    const char* shown = Shown_byte(static_cast<unsigned char>(bytes[i]), escape, &width);
    std::size_t m = std::strlen(shown);
    if (k + m >= SLOT_ROOM - 8) break;
    std::memcpy(q + k, shown, m);
    k += m;
  }
  q[k++] = '\'';
  q[k] = '\0';
  return q;
}

const char* Quoted_text(const char* text) { return Quoted(text, std::strlen(text)); }

// The length of the UTF-8 sequence at p (at most n bytes there), 0 if none.
static std::size_t Utf8_length(const unsigned char* p, std::size_t n) {
  std::size_t length = p[0] >= 0xF0 && p[0] <= 0xF4 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC2 && p[0] < 0xE0 ? 2 : 0;
  if (length == 0 || length > n) return 0;
  for (std::size_t i = 1; i < length; i++)
    if ((p[i] & 0xC0) != 0x80) return 0;
  unsigned second = p[1];
  if ((p[0] == 0xE0 && second < 0xA0) || (p[0] == 0xED && second >= 0xA0) || (p[0] == 0xF0 && second < 0x90) ||
      (p[0] == 0xF4 && second >= 0x90))
    return 0;  // too long a form, a surrogate, beyond U+10FFFF
  return length;
}

const char* Shown_name(const char* name) {
  char* q = Next_slot();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  std::size_t n = std::strlen(name), k = 0;
  for (std::size_t i = 0; i < n && k < SLOT_ROOM - 8;) {
    std::size_t length = p[i] >= 128 ? Utf8_length(p + i, n - i) : (p[i] >= 32 && p[i] != 127 ? 1 : 0);
    if (length && k + length < SLOT_ROOM - 8) {
      std::memcpy(q + k, p + i, length);
      k += length;
      i += length;
    } else {
      k += static_cast<std::size_t>(std::snprintf(q + k, 5, "\\x%02X", p[i]));
      i++;
    }
  }
  q[k] = '\0';
  return q;
}

// ---------------------------------------------------------------- places

// Where a place is shown: past the end of the input, at the end of the last line.
static bool Locate(Place p, Source_place* l, long long* at) {
  *at = p.at;
  if (p.at < 0) return false;
  long long size = Source_size();
  if (size > 0 && *at >= size) {
    *at = size;
    if (Source_byte(size - 1) == '\n') *at = size - 1;
  }
  return Source_locate(*at, l);
}

// The source line that holds `at`, and under it ^ at `at` and ~ up to `end`.
// A long line is shown as a window around the place.
static void Show_line(const Source_place& l, long long at, long long end) {
  enum { BEFORE = 60, WIDTH = 160 };
  long long from = l.line_start;
  bool cut_front = at - from > WIDTH - 40;
  if (cut_front) from = at - BEFORE;
  unsigned char bytes[WIDTH + 1];
  std::size_t n = Source_read(from, bytes, sizeof bytes);
  std::size_t stop = 0;
  bool cr_ends = Source_cr_ends_lines();
  while (stop < n && bytes[stop] != '\n' && !(cr_ends && bytes[stop] == '\r')) stop++;
  bool cut_back = stop == sizeof bytes;
  if (cut_back) stop = WIDTH;
  if (!cut_back && stop > 0 && stop < n && bytes[stop - 1] == '\r') stop--;  // the CR of a CR LF line end
  if (!cut_back && stop == n && stop > 0 && bytes[stop - 1] == '\r' && Source_byte(from + stop) == '\n') stop--;
  static char shown[WIDTH * 4 + 16], marks[WIDTH * 4 + 16];
  std::size_t k = 0, m = 0;
  if (cut_front) {
    std::memcpy(shown, "...", 3);
    std::memcpy(marks, "   ", 3);
    k = m = 3;
  }
  if (end <= at) end = at + 1;
  bool marked = false;
  for (std::size_t i = 0; i < stop; i++) {
    long long offset = from + static_cast<long long>(i);
    char escape[5];
    int width;
    const char* text = bytes[i] == '\t' ? "\t" : Shown_byte(bytes[i], escape, &width);
    if (bytes[i] == '\t') width = 1;
    std::size_t length = std::strlen(text);
    std::memcpy(shown + k, text, length);
    k += length;
    if (offset >= end) continue;
    for (int w = 0; w < width; w++) {
      char mark = offset < at ? (bytes[i] == '\t' ? '\t' : ' ') : offset == at && w == 0 ? '^' : '~';
      marks[m++] = mark;
    }
    marked = marked || offset >= at;
  }
  if (cut_back) {
    std::memcpy(shown + k, "...", 3);
    k += 3;
  }
  if (!marked) marks[m++] = '^';  // the place is the line's end
  Say("%.*s\n%.*s\n", static_cast<int>(k), shown, static_cast<int>(m), marks);
}

// "zelvorink: FILE:LINE:COL: <kind>: <text>" and the source line, or without
// a place that can be shown "zelvorink: FILE: <kind>: <text>" (without a
// file "zelvorink: <kind>: <text>").
static void Message(const char* kind, Place p, const char* text, bool with_line) {
  Source_place l;
  long long at;
  const char* name = Name[0] ? Shown_name(Name) : nullptr;
  if (name && Locate(p, &l, &at)) {
    Say("%s: %s:%lld:%lld: %s: %s\n", Program, name, l.line, l.column, kind, text);
    if (with_line && Source_size() != 0) Show_line(l, at, p.end > p.at ? p.end : at + 1);
  } else if (name) {
    Say("%s: %s: %s: %s\n", Program, name, kind, text);
  } else {
    Say("%s: %s: %s\n", Program, kind, text);
  }
}

// ---------------------------------------------------------------- warnings

static void Write_warning(const Warning* w) {
  char text[sizeof w->text + 40];
  if (w->count > 1)
    std::snprintf(text, sizeof text, "%s (and %d more like it)", w->text, w->count - 1);
  else
    std::snprintf(text, sizeof text, "%s", w->text);
  if (w->about_file)
    Say("%s: %s: warning: %s\n", Program, Shown_name(w->file), text);
  else
    Message("warning", w->first, text, true);
  if (!w->note[0]) return;
  Source_place l;
  long long at;
  if (Locate(w->note_at, &l, &at))
    Say("%s: %s:%lld:%lld: note: %s\n", Program, Shown_name(Name), l.line, l.column, w->note);
  else
    Say("%s: note: %s\n", Program, w->note);
}

// The warnings not in the output yet.
static void Say_warnings() {
  for (; Warnings_written < Warning_count; Warnings_written++) Write_warning(Warnings[Warnings_written]);
}

bool Warn(Warning* w, Place p) {
  if (w->count > 0) {
    w->count++;
    return false;
  }
  if (Warning_count == MAX_WARNING_KINDS) return false;  // never with the kinds of this program
  w->count = 1;
  Warnings[Warning_count++] = w;
  w->first = p;
  w->about_file = false;
  w->text[0] = w->note[0] = '\0';
  w->note_at = NO_PLACE;
  return true;
}

void Warning_says(Warning* w, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(w->text, sizeof w->text, format, args);
  va_end(args);
}

void Warning_notes(Warning* w, Place p, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(w->note, sizeof w->note, format, args);
  va_end(args);
  w->note_at = p;
}

void Warning_about(Warning* w, const char* name) {
  w->about_file = true;
  std::snprintf(w->file, sizeof w->file, "%s", name);
}

void Report_warnings() {
  Say_warnings();
  Write_out_report();
}

// ---------------------------------------------------------------- errors and notes

static void Begin_error() {
  Say_warnings();
  Error_begun = true;
}

// A message whose text is formatted from `args`.
static void Message_v(const char* kind, Place p, bool with_line, const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  Message(kind, p, text, with_line);
}

void Report_error(Place p, const char* format, ...) {
  Begin_error();
  va_list args;
  va_start(args, format);
  Message_v("error", p, true, format, args);
  va_end(args);
}

void Report_file_error(const char* name, const char* format, ...) {
  Begin_error();
  Say("%s: %s: error: ", Program, Shown_name(name));
  va_list args;
  va_start(args, format);
  Say_v(format, args);
  va_end(args);
  Say("\n");
}

void Report_warning(Place p, const char* format, ...) {
  Say_warnings();
  va_list args;
  va_start(args, format);
  Message_v("warning", p, true, format, args);
  va_end(args);
}

void Report_flush() {
  Say_warnings();
  Write_out_report();
}

const char* Report_gathered(std::size_t* n) {
  *n = Out_fill;
  return Out;
}

bool Report_line_column(Place p, long long* line, long long* column) {
  Source_place l;
  long long at;
  if (!Name[0] || !Locate(p, &l, &at)) return false;
  *line = l.line;
  *column = l.column;
  return true;
}

void Report_note(const char* format, ...) {
  Say("%s: note: ", Program);
  va_list args;
  va_start(args, format);
  Say_v(format, args);
  va_end(args);
  Say("\n");
}

void Report_note_at(Place p, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Message_v("note", p, false, format, args);
  va_end(args);
}

void Report_file_fault(File_role role, const char* name, File_action action) {
  static const char* const roles[] = {"the description", "the work file", "the frame file", "the console"};
  static const char* const verbs[] = {"open", "create", "read", "write", "rewind", "close"};
  const char* reason = Last_fault_text();
  char saved[256];
  std::snprintf(saved, sizeof saved, "%s", reason && *reason ? reason : "reason unknown");
  bool folder = (action == FILE_OPEN || action == FILE_CREATE) && Kind_of_name(name) == KIND_FOLDER;
  if (folder) std::snprintf(saved, sizeof saved, "it is a folder");
  Report_file_error(name, "cannot %s %s '%s': %s", verbs[action], roles[role], Shown_name(name), Shown_name(saved));
  if (action == FILE_CREATE && !folder)
    Report_note("zelvorink writes the work file ANIM.TMP and the frame files ANM0.DAT, ANM1.DAT, ... into the "
                "current folder, which must be writable");
  if (action == FILE_WRITE || action == FILE_CLOSE)
    Report_note("a full disk or a limit on file sizes is the usual cause; the files written before stay as they are");
}

void Report_end(Error_code code) {
  if (!Error_begun) Report_file_error(Name[0] ? Name : "zelvorink", "error %u", static_cast<unsigned>(code));
  Write_out_report();
}
