// zelvorink-adapt's messages, through the foundation's report.
#include "adapt/report.h"

#include "foundation/report.h"
#include "foundation/source.h"

void Start_reports() { Report_program("zelvorink-adapt"); }

int Fail(const std::string& what, const std::string& why, const std::vector<std::string>& notes) {
  Report_start(nullptr, nullptr);
  Report_file_error(what.c_str(), "%s", Shown_name(why.c_str()));
  for (const std::string& note : notes) Report_note("%s", Shown_name(note.c_str()));
  Report_flush();
  return 2;
}

bool Refuse(const std::string& what, const std::string& why, const std::vector<std::string>& notes) {
  Fail(what, why, notes);
  return false;
}

void Fail_run(const std::string& why) {
  Report_start(nullptr, nullptr);
  Report_error(NO_PLACE, "%s", Shown_name(why.c_str()));
  Report_flush();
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
  Report_flush();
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
