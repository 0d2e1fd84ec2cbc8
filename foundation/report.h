// Diagnostics for people, on standard error: what ended a run or what it
// almost surely did not mean, where that stands in the description, and what
// to do. Standard output, the exit status and the files are not touched; a
// clean run writes nothing here.
//
// This is the form only: "zelvorink: FILE:LINE:COL: error: ...", the source
// line with ^~~~ under the span, then notes. The words come from the room
// that raises a code or sees a warning (reader, variables, scene, driver),
// which builds its diagnostic just before it calls error(); error() writes
// it out. Nothing is built in a run without an error or a warning. Another
// program on this foundation (zelvorink-adapt) names itself with
// Report_program, gives the text of each file with Source_start_text and
// writes each diagnostic out itself (Report_flush).
//
// Bytes of the description are shown by one rule, in quoted words and source
// lines alike: printable ASCII as it is; bytes 128 to 255 as the characters
// of code page 437 when standard error is a terminal that shows UTF-8; every
// other byte (elsewhere) as \xNN. Names of files keep their UTF-8. So
// standard error is always valid UTF-8.
#ifndef ZELVORINK_FOUNDATION_REPORT_H
#define ZELVORINK_FOUNDATION_REPORT_H

#include <cstddef>

#include "foundation/console.h"
#include "foundation/error.h"
#include "foundation/file.h"

/// A span of the description by byte offsets: `at` its first byte, `end` the
/// byte after its last (end <= at: the one byte at `at`); at < 0: no place.
struct Place {
  long long at, end;
};
inline Place Span(long long at, long long end = -1) { return Place{at, end}; }
constexpr Place NO_PLACE{-1, -1};

/// The program's name in front of every line: "zelvorink" unless another
/// program on this foundation names itself.
void Report_program(const char* name);

/// Starts the report of a run on the description `name` (null: none), read
/// through `description`; forgets every error and warning of a run before.
/// A program that holds its text in memory then names it with
/// Source_start_text (foundation/source.h).
void Report_start(const char* name, const Stream* description);

/// Begins the diagnostic of the error that is about to end the run: the
/// warnings seen so far, then "zelvorink: FILE:LINE:COL: error: <text>" and
/// the source line, or "zelvorink: FILE: error: <text>" without a place.
void Report_error(Place p, const char* format, ...) PRINTF_LIKE(2, 3);

/// Begins it as an error about the file `name` itself: "zelvorink: NAME: error: ...".
void Report_file_error(const char* name, const char* format, ...) PRINTF_LIKE(2, 3);

/// Begins a warning at once, to which notes may follow: "zelvorink:
/// FILE:LINE:COL: warning: <text>" and the source line (for a program
/// that says each warning where it sees it, not once per kind).
void Report_warning(Place p, const char* format, ...) PRINTF_LIKE(2, 3);

/// Writes out what has been begun (errors, warnings and their notes) and
/// goes on: for a program that reports more than one thing and ends itself.
void Report_flush();

/// The diagnostic gathered and not yet written out: its bytes, *n of them
/// (for a program that keeps a copy of what it says, before Report_flush).
const char* Report_gathered(std::size_t* n);

/// The line and column a message at `p` names, as Report_error shows them;
/// false where it names none (no place, no description, nothing to show).
bool Report_line_column(Place p, long long* line, long long* column);

/// A note to the error or warning begun last: "zelvorink: note: ...", or
/// with a place of its own "zelvorink: FILE:LINE:COL: note: ...".
void Report_note(const char* format, ...) PRINTF_LIKE(1, 2);
void Report_note_at(Place p, const char* format, ...) PRINTF_LIKE(2, 3);

/// What was being done to a file when the system refused.
enum File_action : int { FILE_OPEN, FILE_CREATE, FILE_READ, FILE_WRITE, FILE_REWIND, FILE_CLOSE };

/// Begins the diagnostic of a file fault: "cannot <action> the <role> 'NAME':
/// <the system's reason>" ("it is a folder" for a folder), with a note on
/// full disks after a failed write or close.
void Report_file_fault(File_role role, const char* name, File_action action);

/// Writes the diagnostic out (a plain line with the code if none was begun).
/// Called by error().
void Report_end(Error_code code);

/// A kind of warning, one record per kind (a static of the room that sees
/// it): shown once per run, at its first place, with how many more there were.
struct Warning {
  int count;         // cases in this run
  Place first;       // where the first stands
  bool about_file;   // a warning about a file (`file`) rather than a place
  char file[STREAM_NAME_SIZE];
  char text[320];
  char note[480];
  Place note_at;     // the note's own place, or none
};

/// Counts one case of `w`; true for the first in the run, after which the
/// caller words it with Warning_says (and Warning_notes).
bool Warn(Warning* w, Place p);
void Warning_says(Warning* w, const char* format, ...) PRINTF_LIKE(2, 3);
void Warning_notes(Warning* w, Place p, const char* format, ...) PRINTF_LIKE(3, 4);
/// Makes `w` a warning about the file `name`: "zelvorink: NAME: warning: ...".
void Warning_about(Warning* w, const char* name);

/// Writes the warnings of a complete run, in the order they were first seen.
void Report_warnings();

/// Bytes of the description between single quotes, by the display rule
/// above; up to eight such texts may be in use at once.
const char* Quoted(const char* bytes, std::size_t n);
const char* Quoted_text(const char* text);

/// A file name or a text of the system, its UTF-8 kept and any other byte
/// shown as \xNN, without quotes (eight in use at once, with Quoted).
const char* Shown_name(const char* name);

#endif
