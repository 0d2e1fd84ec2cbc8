// zelvorink-adapt's messages on standard error, in the form of zelvorink's
// (foundation/report.h): "zelvorink-adapt: WHAT: error: WHY" for a file, a
// folder or an option, and for what stands at a place in a file
// "zelvorink-adapt: FILE:LINE:COLUMN: error: ..." (or "warning:") with the
// source line, a caret under the place and notes. Names of files keep their
// UTF-8 and show any other byte as \xNN, so standard error is valid UTF-8.
#ifndef ZELVORINK_ADAPT_REPORT_H
#define ZELVORINK_ADAPT_REPORT_H

#include <cstddef>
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

/// Says what is wrong at `offset` of the file `path` whose text is `text`
/// (`length` bytes of it marked, at least one), then the notes.
void Report_at(const std::string& path, const std::string& text, std::size_t offset, const std::string& message,
               const std::vector<std::string>& notes = {}, std::size_t length = 0);

/// A warning there: the run goes on.
void Warn_at(const std::string& path, const std::string& text, std::size_t offset, const std::string& message,
             const std::vector<std::string>& notes = {}, std::size_t length = 0);

#endif
