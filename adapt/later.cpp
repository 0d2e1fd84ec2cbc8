// The copies of 2.x and 3.x scenes, and the frames of their templates.
#include "adapt/later.h"

#include <cstdlib>

#include "adapt/edit.h"
#include "adapt/rules.h"
#include "adapt/scan.h"

// ORDER LATER
const char* const Later_change_text[LATER_COUNT] = {
    "% -> # (a frame of a 2.x or 3.x template: its directives, comments and strings as in the scene)",
    "vector of numbers -> commas between them (zelvorink's <0.000 2.000 -5.000>: 2.0 and later read \"2.000 -5.000\" "
    "as a subtraction)",
    "interpolate 0 -> comment (no interpolation: POV-Ray 3.7 refuses 0)",
    "#version 2.0; put in front",
    "#version 3.62; put in front (what POV-Ray 3.7 takes a scene without #version for)",
};

namespace {

void Count_later(Adapt_run* run, int change, long times = 1) {
  if (!run || times == 0) return;
  if (run->later.size() < LATER_COUNT) run->later.resize(LATER_COUNT, 0);
  run->later[change] += times;
}

// What a copy of a 2.x or 3.x file that sets no version gets in front.
const char* Version_line(Scene_language language) {
  return language == LANGUAGE_POV2 ? "#version 2.0; " : "#version 3.62; ";
}

bool Is_mark_at(const std::string& text, const Scene_token& t, char mark) {
  return t.kind == SCENE_MARK && text[t.start] == mark;
}

// A comment's or string's text with "%23" a "#" and "%25" a "%" again.
void Append_decoded(const std::string& text, const Scene_token& t, std::string* out, long* hashes) {
  std::size_t end = t.start + t.length;
  for (std::size_t k = t.start; k < end; k++) {
    if (text[k] == '%' && k + 2 < end && text[k + 1] == '2' && (text[k + 2] == '3' || text[k + 2] == '5')) {
      *out += text[k + 2] == '3' ? '#' : '%';
      if (text[k + 2] == '3') ++*hashes;
      k += 2;
    } else {
      *out += text[k];
    }
  }
}

// Where a number of a vector ends: a number, a sign right in front of it.
std::size_t Number_at(const std::vector<Scene_token>& tokens, const std::string& text, std::size_t i) {
  if (i < tokens.size() && (Is_mark_at(text, tokens[i], '-') || Is_mark_at(text, tokens[i], '+'))) i++;
  return i < tokens.size() && tokens[i].kind == SCENE_NUMBER ? i + 1 : 0;
}

// Blanks within a line.
bool Is_line_blank(const std::string& text, const Scene_token& t) {
  return t.kind == SCENE_BLANK && text.find_first_of("\r\n", t.start) >= t.start + t.length;
}

// Every "<" followed by two or more numbers with blanks between them, then
// ">", gets commas between the numbers.
std::string With_commas(const std::string& text, long* vectors) {
  std::vector<Scene_token> tokens = Scan_scene(text);
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < tokens.size(); i++) {
    out.append(text, tokens[i].start, tokens[i].length);
    if (!Is_mark_at(text, tokens[i], '<')) continue;
    std::size_t j = i + 1;
    if (j < tokens.size() && Is_line_blank(text, tokens[j])) j++;
    std::vector<std::size_t> ends;  // the token after each number
    for (std::size_t end; (end = Number_at(tokens, text, j)) != 0;) {
      ends.push_back(end);
      j = end;
      if (j < tokens.size() && Is_line_blank(text, tokens[j])) j++;
    }
    if (ends.size() < 2 || j >= tokens.size() || !Is_mark_at(text, tokens[j], '>')) continue;
    for (std::size_t k = i + 1; k < ends.back(); k++) {
      out.append(text, tokens[k].start, tokens[k].length);
      for (std::size_t n = 0; n + 1 < ends.size(); n++)
        if (ends[n] == k + 1) out += ',';
    }
    i = ends.back() - 1;
    ++*vectors;
  }
  return out;
}

// The text without the marks of a template (each with the blank after it).
std::string Without_marks(const std::string& text) {
  std::string without = text;
  for (Scene_language language; (language = Template_language(without)) != LANGUAGE_COUNT;) {
    std::string mark = Template_mark(language);
    std::size_t at = without.find(mark);
    std::size_t end = at + mark.size();
    without.erase(at, end - at + (end < without.size() && without[end] == ' '));
  }
  return without;
}

}  // namespace

std::string Later_frame_text(const std::string& text, Adapt_run* run) {
  std::string without = Without_marks(text);
  std::string out;
  out.reserve(without.size());
  long hashes = 0, vectors = 0;
  for (std::size_t p = 0; p < without.size();) {
    Scene_token t = Next_scene_token(without, p);
    p += t.length;
    if (t.kind == SCENE_COMMENT || t.kind == SCENE_STRING) {
      Append_decoded(without, t, &out, &hashes);
    } else if (Is_mark_at(without, t, '%') && without.compare(p, 2, "25") == 0) {
      out += '%';  // one the scene had where it has no use for it
      p += 2;
    } else if (Is_mark_at(without, t, '%')) {
      out += '#';
      hashes++;
    } else {
      out.append(without, t.start, t.length);
    }
  }
  out = With_commas(out, &vectors);
  Count_later(run, LATER_FRAME_HASH, hashes);
  Count_later(run, LATER_FRAME_VECTOR, vectors);
  return out;
}

std::string Adapt_later_file(const std::string& text, Scene_language language, bool included, Adapt_run* run) {
  Scene_edit e;
  Read_scene(&e, text);
  if (language == LANGUAGE_POV2) {
    Adapt_tokens(&e, run);
  } else {
    for (std::uint32_t s = 0; s < e.semicolons.size(); s++) e.kept.push_back(s);
    for (std::size_t p = 0; p < Size(e); p++) Adapt_file_name(&e, run, p);
  }
  for (std::size_t p = 0; p + 1 < Size(e); p++) {
    if (Word(e, p) != "interpolate" || !Is_kind(e, p + 1, SCENE_NUMBER)) continue;
    if (std::strtod(Token_text(e, p + 1).c_str(), nullptr) != 0 || !Comment_out(&e, p, p + 1)) continue;
    Count_later(run, LATER_INTERPOLATE);
  }
  if (!included && Version_in(text) < 0) {
    bool two = language == LANGUAGE_POV2;
    e.prefix = Version_line(language);
    Count_later(run, two ? LATER_VERSION2 : LATER_VERSION3);
  }
  return Write_copy(e);
}

std::string Read_as_its_language(std::string copy, Scene_language language, Adapt_run* run) {
  const bool later = language == LANGUAGE_POV2 || language == LANGUAGE_POV3;
  if (Scene_language_of(copy) == (later ? language : LANGUAGE_POV10)) return copy;
  copy.insert(Byte_order_mark_size(copy), later ? Version_line(language) : "#version 1.0; ");
  if (!later) Count(run, CHANGE_VERSION);
  else Count_later(run, language == LANGUAGE_POV2 ? LATER_VERSION2 : LATER_VERSION3);
  return copy;
}
