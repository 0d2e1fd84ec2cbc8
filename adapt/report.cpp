// zelvorink-adapt's messages, through the foundation's report, and the
// report of them that --report writes.
#include "adapt/report.h"

#include <cstdio>
#include <new>

#include "adapt/copies.h"
#include "adapt/files.h"
#include "foundation/ascii.h"
#include "foundation/platform.h"
#include "foundation/report.h"
#include "foundation/source.h"

namespace {

// The report asked for: its file, and the records of the messages so far.
struct Kept_records {
  bool asked = false;
  std::string file;
  std::string records;  // one a line
  std::string missing;  // the next record's "missing", as JSON
} Kept;

// A JSON string of the bytes (valid UTF-8 already, as every message is).
std::string Json(const std::string& bytes) {
  std::string json = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      json += escape;
    } else {
      json += static_cast<char>(c);
    }
  }
  return json + "\"";
}

// A JSON list of the texts, each shown by the rule of names.
std::string Json_names(const std::vector<std::string>& texts) {
  std::string json = "[";
  for (std::size_t i = 0; i < texts.size(); i++) json += (i ? "," : "") + Json(Shown_name(texts[i].c_str()));
  return json + "]";
}

// The record of the message gathered now (its lines, and `after` printed
// behind them): the message `message` about `file` (null: the run) at `p`.
void Keep(const char* severity, const std::string* file, Place p, const std::string& message,
          const std::vector<std::string>& notes, const char* after) {
  std::string record = "{\"severity\":\"" + std::string(severity) + "\"";
  if (file) record += ",\"file\":" + Json(Shown_name(file->c_str()));
  long long line, column;
  if (Report_line_column(p, &line, &column))
    record += ",\"line\":" + std::to_string(line) + ",\"column\":" + std::to_string(column);
  record += ",\"message\":" + Json(Shown_name(message.c_str())) + ",\"notes\":" + Json_names(notes);
  if (!Kept.missing.empty()) record += ",\"missing\":" + Kept.missing;
  std::size_t n;
  const char* gathered = Report_gathered(&n);
  std::string text(gathered, n);
  if (after) text += after;
  record += ",\"text\":[";
  for (std::size_t at = 0, line_count = 0; at < text.size(); line_count++) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    record += (line_count ? "," : "") + Json(text.substr(at, end - at));
    at = end + 1;
  }
  Kept.records += record + "]}\n";
  Kept.missing.clear();
}

// Writes the message gathered out, its record kept first where a report is
// asked for (the message written out all the same when that fails).
void Say(const char* severity, const std::string* file, Place p, const std::string& message,
         const std::vector<std::string>& notes, const char* after = nullptr) {
  try {
    if (Kept.asked) Keep(severity, file, p, message, notes, after);
  } catch (const std::bad_alloc&) {
    Report_flush();
    throw;
  }
  Report_flush();
}

}  // namespace

void Start_reports() {
  Report_program("zelvorink-adapt");
  Kept = Kept_records();
}

int Fail(const std::string& what, const std::string& why, const std::vector<std::string>& notes) {
  Report_start(nullptr, nullptr);
  Report_file_error(what.c_str(), "%s", Shown_name(why.c_str()));
  for (const std::string& note : notes) Report_note("%s", Shown_name(note.c_str()));
  Say("error", &what, NO_PLACE, why, notes);
  return 2;
}

bool Refuse(const std::string& what, const std::string& why, const std::vector<std::string>& notes) {
  Fail(what, why, notes);
  return false;
}

void Fail_run(const std::string& why) {
  Report_start(nullptr, nullptr);
  Report_error(NO_PLACE, "%s", Shown_name(why.c_str()));
  Say("error", nullptr, NO_PLACE, why, {});
}

void Fail_usage(const std::string& why, const char* usage) {
  Report_start(nullptr, nullptr);
  Report_error(NO_PLACE, "%s", Shown_name(why.c_str()));
  Say("error", nullptr, NO_PLACE, why, {}, usage);
  std::fputs(usage, stderr);
}

void Fail_out_of_memory() {
  static const char why[] = "out of memory: the files are too large for the memory this run may use";
  Report_start(nullptr, nullptr);
  Report_error(NO_PLACE, "%s", why);
  try {
    Say("error", nullptr, NO_PLACE, why, {});
  } catch (const std::bad_alloc&) {
    Kept.asked = false;  // a report without this message would be wrong
  }
}

namespace {

// A diagnostic at a place of a file: an error or a warning. A line ends at
// LF, CR LF or a lone CR, as the scanner reads them.
void Report_place(bool error, const std::string& path, const std::string& text, std::size_t offset,
                  const std::string& message, const std::vector<std::string>& notes, std::size_t length) {
  Report_start(path.c_str(), nullptr);
  Source_start_text(text.data(), text.size(), true);
  long long at = static_cast<long long>(offset);
  Place p = Span(at, length > 0 ? at + static_cast<long long>(length) : -1);
  // the message names files too: shown by the rule of names
  if (error) Report_error(p, "%s", Shown_name(message.c_str()));
  else Report_warning(p, "%s", Shown_name(message.c_str()));
  for (const std::string& note : notes) Report_note("%s", Shown_name(note.c_str()));
  Say(error ? "error" : "warning", &path, p, message, notes);
  Source_start(nullptr);
}

}  // namespace

void Report_at(const std::string& path, const std::string& text, std::size_t offset, const std::string& message,
               const std::vector<std::string>& notes, std::size_t length) {
  Report_place(true, path, text, offset, message, notes, length);
}

void Warn_at(const std::string& path, const std::string& text, std::size_t offset, const std::string& message,
             const std::vector<std::string>& notes, std::size_t length) {
  Report_place(false, path, text, offset, message, notes, length);
}

void Report_into(const std::string& file) {
  Kept.asked = true;
  Kept.file = file;
}

bool Check_report_file(const std::vector<std::string>& inputs, const std::string& out,
                       const std::set<std::string>& copies) {
  if (!Kept.asked) return true;
  std::string problem = Side_file_problem(Kept.file, "report", inputs, out, copies);
  if (problem.empty()) return true;
  Kept.asked = false;
  return Refuse(Kept.file, "the report (--report) " + problem);
}

void Report_missing(const std::string& type, const std::string& name, const std::vector<std::string>& searched) {
  if (Kept.asked)
    Kept.missing = "{\"type\":" + Json(Shown_name(type.c_str())) + ",\"name\":" + Json(Shown_name(name.c_str())) +
                   ",\"searched\":" + Json_names(searched) + "}";
}

int Write_report(int status, const std::vector<std::string>& inputs) {
  try {
    if (!Kept.asked) return status;
    if (!Check_report_file(inputs)) return 2;
    Kept.asked = false;  // what is said from here on is not in it
    std::string why;
    if (!Write_whole_file(Kept.file, Kept.records, &why))
      return Fail(Kept.file, "the report (--report) cannot be written: " + why);
  } catch (const std::bad_alloc&) {
    Kept.asked = false;
    Fail_out_of_memory();
    return 2;
  }
  return status;
}
