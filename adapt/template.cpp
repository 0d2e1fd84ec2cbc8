// The template copy: every "#" of a scene taken out or made harmless.
#include "adapt/template.h"

#include "adapt/dkb_scan.h"
#include "adapt/language.h"
#include "adapt/scan.h"
#include "foundation/ascii.h"

namespace {

// ORDER TEMPLATE
enum Template_change {
  TEMPLATE_INCLUDE, TEMPLATE_DECLARE, TEMPLATE_OTHER, TEMPLATE_COMMENT, TEMPLATE_STRING,
  TEMPLATE_MARK, TEMPLATE_LATER_HASH, TEMPLATE_LATER_QUOTED,
  TEMPLATE_COUNT
};

// ORDER TEMPLATE
const char* const Template_change_text[TEMPLATE_COUNT] = {
    "#include -> include (zelvorink-adapt puts the # back)",
    "#declare -> declare (zelvorink-adapt puts the # back)",
    "#version, #default or #max_trace_level -> without # (as before POV-Ray 3.0)",
    "# in a comment -> blank",
    "# in a string -> %23 (zelvorink-adapt finds the file by its own name)",
    "template mark put in front (a comment: the scene's language, for zelvorink-adapt)",
    "# of a directive -> % (zelvorink-adapt puts the # back)",
    "# or % in a comment or string -> %23 or %25 (zelvorink-adapt puts them back)",
};

// The directives whose "#" a template leaves out: the ones of POV-Ray 1.0
// and 2.0, where the "#" was optional.
const char* const Optional_hash[] = {"include", "declare", "version", "default", "max_trace_level", "max_intersections"};

// The next significant tokens after `at`, up to `n` of them.
std::vector<Scene_token> Next_tokens(const std::string& text, std::size_t at, std::size_t n) {
  std::vector<Scene_token> next;
  while (at < text.size() && next.size() < n) {
    Scene_token t = Next_scene_token(text, at);
    at += t.length;
    if (!Is_trivia(t)) next.push_back(t);
  }
  return next;
}

bool Is_mark(const std::string& text, const std::vector<Scene_token>& next, std::size_t i, char mark) {
  return i < next.size() && next[i].kind == SCENE_MARK && text[next[i].start] == mark;
}

bool Is_kind(const std::vector<Scene_token>& next, std::size_t i, Scene_token_kind kind) {
  return i < next.size() && next[i].kind == kind;
}

// Why the directive whose "#" ends at `after` (at `depth` braces) cannot
// lose its "#", or "" when it can; its word in *word.
std::string Hash_problem(const std::string& text, std::size_t after, std::size_t depth, bool version_declared,
                         std::string* word) {
  std::vector<Scene_token> next = Next_tokens(text, after, 3);
  if (!Is_kind(next, 0, SCENE_WORD))
    return "a '#' that marks no directive: zelvorink would read it as the mark of a value; "
           "a template holds no '#' but the marks zelvorink is to fill";
  *word = text.substr(next[0].start, next[0].length);
  bool optional = false;
  for (const char* w : Optional_hash) optional = optional || *word == w;
  if (!optional)
    return "'#" + *word + "' is a directive of later POV-Ray versions, which always needs its '#': "
           "a template cannot hold it (zelvorink reads every '#' as the mark of a value); "
           "write the scene without it";
  if (*word == "include") {
    if (Is_kind(next, 1, SCENE_STRING)) return std::string();
    return "'#include' without a file name in quotes: zelvorink-adapt could not put its '#' back";
  }
  if (depth != 0)
    return "'#" + *word + "' inside a block: zelvorink-adapt puts the '#' back only where a statement stands";
  if (*word == "declare" && !(Is_kind(next, 1, SCENE_WORD) && Is_mark(text, next, 2, '=')))
    return "'#declare' without 'NAME =': zelvorink-adapt could not put its '#' back";
  if (*word == "version" && !Is_kind(next, 1, SCENE_NUMBER))
    return "'#version' without its number: zelvorink-adapt could not put its '#' back";
  if (*word == "version" && version_declared)
    return "'#version' in a file that declares a name 'version': zelvorink-adapt could not tell the two apart";
  return std::string();
}

// Appends text[from, to), a comment's or a string's, with each '#' made
// harmless: a blank in a comment, "%23" in a string; counts them.
void Append_harmless(const std::string& text, std::size_t from, std::size_t to, bool string, std::string* out,
                     long count[]) {
  for (std::size_t k = from; k < to; k++) {
    if (text[k] != '#') {
      *out += text[k];
      continue;
    }
    *out += string ? "%23" : " ";
    count[string ? TEMPLATE_STRING : TEMPLATE_COMMENT]++;
  }
}

// A DKB 2.12 file, cut by DKB's own rules (comments in braces, nested, with
// whatever quotes or slashes they hold): the language has no "#" of its
// own, so every one in a comment or a string goes (in a string as "%23", in
// a comment as a blank); one anywhere else DKB 2.12 did not read either.
std::string Dkb_template_text(const std::string& text, long count[], std::vector<Template_problem>* problems) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t at = 0; at < text.size();) {
    Dkb_token t = Next_dkb_token(text, at, false);
    at += t.length;
    if (t.kind == DKB_MARK && text[t.start] == '#') {
      if (problems)
        problems->push_back({t.start, "a '#' outside a comment, which DKB 2.12 does not read: zelvorink would read it "
                                      "as the mark of a value; a template holds no '#' but the marks zelvorink is to "
                                      "fill"});
      out += '#';
      continue;
    }
    Append_harmless(text, t.start, at, t.kind == DKB_STRING, &out, count);
  }
  return out;
}

// A file in POV-Ray 1.0's language: its directives lose their "#" where the
// adapter can put it back, and a "#" in a comment or a string is made harmless.
std::string Version1_template_text(const std::string& text, long count[], std::vector<Template_problem>* problems) {
  bool version_declared = false;  // "declare version =", as POV-Ray reads a declaration
  std::string before, before2;
  for (std::size_t at = 0; at < text.size() && !version_declared;) {
    Scene_token t = Next_scene_token(text, at);
    at += t.length;
    if (Is_trivia(t)) continue;
    std::string token = t.kind == SCENE_STRING || t.kind == SCENE_NUMBER ? std::string() : text.substr(t.start, t.length);
    version_declared = Same_ignoring_case(before2, "declare") && before == "version" && token == "=";
    before2 = before;
    before = token;
  }
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t depth = 0;
  for (std::size_t at = 0; at < text.size();) {
    Scene_token t = Next_scene_token(text, at);
    at += t.length;
    char first = text[t.start];
    if (t.kind == SCENE_MARK && first == '}' && depth > 0) depth--;
    if (t.kind == SCENE_MARK && first == '{') depth++;
    if (t.kind == SCENE_COMMENT || t.kind == SCENE_STRING) {
      Append_harmless(text, t.start, at, t.kind == SCENE_STRING, &out, count);
      continue;
    }
    if (t.kind != SCENE_MARK || first != '#') {
      out.append(text, t.start, t.length);
      continue;
    }
    std::string word;
    std::string problem = Hash_problem(text, at, depth, version_declared, &word);
    if (!problem.empty()) {
      if (problems) problems->push_back({t.start, problem});
      out += '#';
      continue;
    }
    count[word == "include" ? TEMPLATE_INCLUDE : word == "declare" ? TEMPLATE_DECLARE : TEMPLATE_OTHER]++;
    // a word just before keeps apart from the directive's ("bounded#version")
    char last = out.empty() ? ' ' : out.back();
    if (Is_word_char(last))
      out += ' ';
  }
  return out;
}

// A file in the language of POV-Ray 2.x or 3.x: the mark of its language in
// front (after a byte order mark), every "#" outside comments and strings a
// "%" (which the language has no use for; a "%" there "%25"), and in its
// comments and strings "#" and "%" written "%23" and "%25", so that all of
// it comes back as it was (adapt/later.h). A template already is one: only a "#" that was
// written into it since is made so.
std::string Later_template_text(const std::string& text, Scene_language language, long count[]) {
  bool marked = Template_language(text) != LANGUAGE_COUNT;
  std::string out;
  out.reserve(text.size() + text.size() / 32 + 64);
  std::size_t at = Byte_order_mark_size(text);
  out.append(text, 0, at);
  if (!marked) {
    out += Template_mark(language) + " ";
    count[TEMPLATE_MARK]++;
  }
  while (at < text.size()) {
    Scene_token t = Next_scene_token(text, at);
    at += t.length;
    if (t.kind == SCENE_COMMENT || t.kind == SCENE_STRING) {
      for (std::size_t k = t.start; k < at; k++) {
        if (text[k] != '#' && (text[k] != '%' || marked)) {
          out += text[k];
          continue;
        }
        out += text[k] == '#' ? "%23" : "%25";
        count[TEMPLATE_LATER_QUOTED]++;
      }
    } else if (t.kind == SCENE_MARK && text[t.start] == '#') {
      out += '%';
      count[TEMPLATE_LATER_HASH]++;
    } else if (t.kind == SCENE_MARK && text[t.start] == '%' && !marked) {
      out += "%25";  // the language has no use for it: made so that it comes back as it is
      count[TEMPLATE_LATER_QUOTED]++;
    } else {
      out.append(text, t.start, t.length);
    }
  }
  return out;
}

}  // namespace

std::string Template_text(const std::string& text, std::vector<Change_count>* changes,
                          std::vector<Template_problem>* problems, Scene_language language) {
  long count[TEMPLATE_COUNT] = {};
  if (language == LANGUAGE_COUNT) language = Scene_language_of(text);
  std::string out = language == LANGUAGE_DKB212 ? Dkb_template_text(text, count, problems)
                    : language == LANGUAGE_POV2 || language == LANGUAGE_POV3
                        ? Later_template_text(text, language, count)
                        : Version1_template_text(text, count, problems);
  if (changes) {
    changes->clear();
    for (int c = 0; c < TEMPLATE_COUNT; c++)
      if (count[c] > 0) changes->push_back({Template_change_text[c], count[c]});
  }
  return out;
}

void Add_template_changes(const std::vector<Change_count>& changes, std::vector<Change_count>* total) {
  long count[TEMPLATE_COUNT] = {};
  for (const std::vector<Change_count>* list : {static_cast<const std::vector<Change_count>*>(total), &changes})
    for (const Change_count& c : *list)
      for (int t = 0; t < TEMPLATE_COUNT; t++)
        if (c.what == Template_change_text[t]) count[t] += c.count;
  total->clear();
  for (int t = 0; t < TEMPLATE_COUNT; t++)
    if (count[t] > 0) total->push_back({Template_change_text[t], count[t]});
}
