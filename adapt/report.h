// zelvorink-adapt's messages on standard error, in the form of zelvorink's
// (foundation/report.h): "zelvorink-adapt: WHAT: error: WHY" for a file, a
// folder or an option, and for what stands at a place in a file
// "zelvorink-adapt: FILE:LINE:COLUMN: error: ..." (or "warning:") with the
// source line, a caret under the place and notes. Names of files keep their
// UTF-8 and show any other byte as \xNN, so standard error is valid UTF-8.
//
// With --report FILE the run also keeps every message as a record, and
// writes them into FILE at its end (whatever its status): JSON Lines, one
// object a line, "\n" after each, in the order of standard error. Its
// fields, always in this order, those in brackets only where the message
// has them:
//   "severity"  "error" or "warning"
//   ["file"]    the file, folder or option it is about, as the message shows it
//   ["line", "column"]  its place (both or neither; the column counts bytes, from 1)
//   "message"   the message's words after "error: " or "warning: "
//   "notes"     the words of its notes, a list (empty for none)
//   ["missing"] for a file a scene names that is found nowhere:
//               {"type":"include","name":"x.inc","searched":["...",...]}
//               (type: the scene's word before the name, "include", "gif", ...)
//   "text"      the lines it printed, as printed and without their "\n":
//               its first line, source line, caret and notes (the usage
//               after a usage error), so the records' texts in turn are
//               standard error line by line
// Strings escape '"' and '\' with a '\' and the bytes below 32 as \u00xx,
// and hold names as the messages show them: the report is valid UTF-8.
// What is said of the report itself (refused, or not written: status 2) is
// in none.
#ifndef ZELVORINK_ADAPT_REPORT_H
#define ZELVORINK_ADAPT_REPORT_H

#include <cstddef>
#include <set>
#include <string>
#include <vector>

/// Names the program in front of every line; once, before any message.
void Start_reports();

/// Says what is wrong with `what`; the exit status 2.
int Fail(const std::string& what, const std::string& why, const std::vector<std::string>& notes = {});

/// The same, false: the outcome of a step.
bool Refuse(const std::string& what, const std::string& why, const std::vector<std::string>& notes = {});

/// Says what is wrong with the run itself (no file to name): "zelvorink-adapt: error: WHY".
void Fail_run(const std::string& why);

/// The same for a command line that cannot be used, then the usage text.
void Fail_usage(const std::string& why, const char* usage);

/// Says that the run is out of memory, on what memory is left.
void Fail_out_of_memory();

/// Says what is wrong at `offset` of the file `path` whose text is `text`
/// (`length` bytes of it marked, at least one), then the notes.
void Report_at(const std::string& path, const std::string& text, std::size_t offset, const std::string& message,
               const std::vector<std::string>& notes = {}, std::size_t length = 0);

/// A warning there: the run goes on.
void Warn_at(const std::string& path, const std::string& text, std::size_t offset, const std::string& message,
             const std::vector<std::string>& notes = {}, std::size_t length = 0);

/// The messages from here on are kept for the report `file` (--report).
void Report_into(const std::string& file);

/// Whether the report's file may be written: not a link, not a folder, none
/// of `inputs` (files the run reads), none of the copies in the folder `out`
/// (`copies`: their names in lower case); false after saying why not, and
/// then no report is written.
bool Check_report_file(const std::vector<std::string>& inputs, const std::string& out = std::string(),
                       const std::set<std::string>& copies = {});

/// The next message is of a file a scene names (after the word `type`)
/// that is found nowhere, in any of the places `searched`.
void Report_missing(const std::string& type, const std::string& name, const std::vector<std::string>& searched);

/// Writes the report asked for (none: nothing), whole or not at all, once
/// Check_report_file(inputs) holds: `status`, or 2 after saying why it
/// cannot be written.
int Write_report(int status, const std::vector<std::string>& inputs);

#endif
