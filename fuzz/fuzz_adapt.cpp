// libFuzzer target: arbitrary bytes as a scene file for zelvorink-adapt,
// adapted in memory by the passes of a run (adapt/passes.h), in the
// language the command tells for it, and made a template copy, and what
// every copy promises:
//  - the line ends of the copy are those of the file (LF, CR LF, lone CR),
//    in the same order: no line added or removed;
//  - every comment, string and number of the file is in the copy, in order
//    (a rewrite may make a token a comment, never drop or change one; a
//    block comment never closed is closed before the file's last line end);
//  - adapting the copy again changes nothing and counts no change;
//  - a template copy holds no "#" (or the file has one that cannot go, and
//    is said to), keeps the line ends, and is its own template copy.
// A file in DKB 2.12's language is taken into 1.0's first, and the
// promises hold between that text and its copy. Any broken promise aborts,
// which the fuzzer reports as a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "adapt/adapt.h"
#include "adapt/language.h"
#include "adapt/passes.h"
#include "adapt/scan.h"
#include "adapt/template.h"

namespace {

void Broken(const char* promise) {
  std::fprintf(stderr, "zelvorink_fuzz_adapt: %s\n", promise);
  std::abort();
}

// The line ends in order: 'n' LF, 'c' CR LF, 'r' a lone CR.
std::string Line_ends(const std::string& text) {
  std::string ends;
  for (std::size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\n') {
      ends += 'n';
    } else if (text[i] == '\r') {
      bool pair = i + 1 < text.size() && text[i + 1] == '\n';
      ends += pair ? 'c' : 'r';
      i += pair;
    }
  }
  return ends;
}

// Whether every comment, string and number of `text` stands in `copy`, in order.
bool Items_kept(const std::string& text, const std::string& copy) {
  std::size_t from = 0;
  for (std::size_t at = 0; at < text.size();) {
    Scene_token t = Next_scene_token(text, at);
    at += t.length;
    if (t.kind != SCENE_COMMENT && t.kind != SCENE_STRING && t.kind != SCENE_NUMBER) continue;
    std::size_t length = t.length;
    // a block comment never closed is closed in the copy before the file's last line end
    bool open = t.kind == SCENE_COMMENT && text.compare(t.start, 2, "/*") == 0 &&
                (length < 4 || text.compare(t.start + length - 2, 2, "*/") != 0);
    while (open && length > 2 && (text[t.start + length - 1] == '\n' || text[t.start + length - 1] == '\r')) length--;
    std::size_t found = copy.find(text.data() + t.start, from, length);
    if (found == std::string::npos) return false;
    from = found + length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const Scene_language language = Scene_language_of(text);
  Adapt_run run;
  std::vector<Dkb_problem> problems;
  std::string version1 = First_pass(text, language, &run, &problems);
  if (problems.empty()) {
    Choose_new_names(&run, {&version1});
    std::string copy;
    Second_pass(&run, {{&version1, language, false, nullptr}}, [&copy](std::size_t, const std::string& made) {
      copy = made;
      return true;
    });
    if (Line_ends(copy) != Line_ends(version1)) Broken("the copy has other line ends");
    if (!Items_kept(version1, copy)) Broken("a comment, string or number of the file is not in the copy, in order");
    std::vector<Change_count> again;
    if (Adapt_text(copy, &again) != copy || !again.empty()) Broken("adapting the copy again changed it");
  }
  std::vector<Template_problem> left;
  std::string copy = Template_text(text, nullptr, &left, language);
  if (left.empty() && copy.find('#') != std::string::npos) Broken("a template copy holds a '#'");
  if (Line_ends(copy) != Line_ends(text)) Broken("the template copy has other line ends");
  if (left.empty()) {
    std::vector<Change_count> changes;
    if (Template_text(copy, &changes, &left) != copy || !changes.empty() || !left.empty())
      Broken("the template copy of a template copy differs");
  }
  return 0;
}
