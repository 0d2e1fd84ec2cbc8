// The keywords of DKB and 1.0 are counted outside the comments and strings
// of both (DKB's comments in braces, 1.0's "//" and "/* */": neither
// language has the other's marks outside its comments). Inside braces a 1.0
// file's blocks are out of sight, but its statements (object, declare,
// camera, ...) stand outside them. Decisive for 1.0 are a directive ("#" and
// a word: every copy the adapter writes starts with #version), a version
// line ("version" and a number, which DKB never had) and the 1.0
// tokenizer's case switches; else the language with more keywords wins, DKB
// on a tie (a DKB file may name its colours red or blue). A file of nothing
// but comments is DKB's if one of them is in braces.
//
// A file not DKB's is then looked at for the later versions, which kept
// 1.0's tokens. Its first #version line outside the blocks decides (below 2: 1.0, below 3:
// 2.x, else 3.x). Without one, what POV-Ray 3.0 and later added makes it
// 3.x (the directives #macro, #while, #if, #local, ..., and keywords such as
// global_settings, media, interior, array, text); what 2.0 added makes it
// 2.x (its textures' pigment, finish and normal blocks, rgb colours, the
// shapes cone, cylinder, disc, torus, merge, and its expressions: commas
// between values, "*", "/", parentheses). A name the file declares counts
// as none of these words.
#include "adapt/language.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "adapt/dkb_scan.h"
#include "adapt/dkb_words.h"
#include "adapt/scan.h"
#include "adapt/words.h"
#include "foundation/ascii.h"

namespace {

Scene_language Old_language_of(const std::string& text) {
  long dkb = 0, version1 = 0;
  bool tokens = false, braces = false, after_hash = false, after_version = false;
  for (std::size_t at = 0; at < text.size();) {
    Dkb_token t = Next_dkb_token(text, at, true);
    at += t.length;
    braces = braces || (t.kind == DKB_COMMENT && text[t.start] == '{');
    if (t.kind == DKB_BLANK || t.kind == DKB_COMMENT) continue;
    tokens = true;
    bool hash = after_hash, version = after_version;
    after_hash = t.kind == DKB_MARK && text[t.start] == '#';
    after_version = t.kind == DKB_WORD && text.compare(t.start, t.length, "version") == 0;
    if (version && t.kind == DKB_NUMBER) return LANGUAGE_POV10;  // a version line, which DKB never had
    if (t.kind != DKB_WORD) continue;
    std::string word = text.substr(t.start, t.length);
    if (hash || Case_switch_of(word) != CASE_SWITCH_NONE) return LANGUAGE_POV10;
    if (Dkb_keyword(word)) dkb++;
    if (Is_version1_keyword(word)) version1++;
  }
  if (dkb > 0 && dkb >= version1) return LANGUAGE_DKB212;
  if (version1 > 0) return LANGUAGE_POV10;
  if (tokens) return LANGUAGE_NONE;
  return braces ? LANGUAGE_DKB212 : LANGUAGE_EMPTY;  // a comment in braces is DKB's
}

// The directives POV-Ray 3.0 and later added (3.0: #if ... #end, #while,
// #switch, #debug, ...; 3.1: #macro, #local, #fopen, ...; 3.7: #for).
const char* const Directives3[] = {
    "append", "break", "case", "debug", "else", "elseif", "end", "error", "fclose", "fopen", "for", "if",
    "ifdef", "ifndef", "local", "macro", "range", "read", "render", "statistics", "switch", "undef", "warning",
    "while", "write",
};

// Keywords POV-Ray 3.0 and later added.
const char* const Keywords3[] = {
    "array", "atmosphere", "emission", "function", "global_settings", "halo", "interior", "interior_texture",
    "isosurface", "julia_fractal", "lathe", "material", "media", "mesh2", "normal_map", "parametric", "photons",
    "pigment_map", "prism", "radiosity", "rainbow", "rgbft", "rgbt", "sky_sphere", "slope_map", "sor",
    "sphere_sweep", "spline", "superellipsoid", "text", "texture_map", "transmit", "ttf", "uv_mapping",
};

// Keywords POV-Ray 2.0 added.
const char* const Keywords2[] = {
    "background", "cone", "cylinder", "disc", "finish", "merge", "normal", "pigment", "rgb", "rgbf", "torus",
};

template <std::size_t N>
bool In(const char* const (&words)[N], const std::string& word) {
  return std::find_if(words, words + N, [&word](const char* w) { return word == w; }) != words + N;
}

bool Is_mark_at(const std::string& text, const Scene_token& t, char mark) {
  return t.kind == SCENE_MARK && text[t.start] == mark;
}

struct Later_signs {
  double version = -1;  // of the first #version line (-1: none)
  bool three = false, two = false;
};

// The significant tokens of a text in the 1.0 lexicon, one at a time.
struct Token_walk {
  const std::string& text;
  std::size_t at = 0;
  bool Next(Scene_token* t) {
    while (at < text.size()) {
      *t = Next_scene_token(text, at);
      at += t->length;
      if (!Is_trivia(*t)) return true;
    }
    return false;
  }
};

Later_signs Signs_of(const std::string& text, bool whole) {
  std::set<std::string> declared;
  bool version_declared = false;  // outside the blocks, where the rules read a version line
  Scene_token t{}, before{}, before2{};
  std::size_t depth = 0;
  // "declare NAME =", as POV-Ray reads a declaration ("DECLARE" too, after a case switch)
  for (Token_walk w{text}; w.Next(&t); before2 = before, before = t) {
    if (Is_mark_at(text, t, '{')) depth++;
    if (Is_mark_at(text, t, '}') && depth > 0) depth--;
    if (!Is_mark_at(text, t, '=') || before.kind != SCENE_WORD || before2.kind != SCENE_WORD ||
        !Same_ignoring_case(text.substr(before2.start, before2.length), "declare"))
      continue;
    std::string name = text.substr(before.start, before.length);
    version_declared = version_declared || (depth == 0 && name == "version");
    declared.insert(name);
  }
  depth = 0;
  Later_signs s;
  before = before2 = Scene_token{SCENE_BLANK, 0, 0};
  bool after_hash = false;
  for (Token_walk w{text}; w.Next(&t); before2 = before, before = t) {
    bool hash = after_hash;
    after_hash = t.kind == SCENE_MARK && text[t.start] == '#';
    if (Is_mark_at(text, t, '{')) depth++;
    if (Is_mark_at(text, t, '}') && depth > 0) depth--;
    // "version" and its number outside the blocks, "#" in front unless the
    // file declares a name "version" (as the 1.0 rules read a version line)
    if (t.kind == SCENE_NUMBER && s.version < 0 && depth == 0 && before.kind == SCENE_WORD &&
        text.compare(before.start, before.length, "version") == 0 &&
        (!version_declared || Is_mark_at(text, before2, '#'))) {
      s.version = std::strtod(text.substr(t.start, t.length).c_str(), nullptr);
      if (!whole) return s;
    }
    if (t.kind == SCENE_MARK && !s.two) s.two = std::string(",*/()").find(text[t.start]) != std::string::npos;
    if (t.kind != SCENE_WORD) continue;
    std::string word = text.substr(t.start, t.length);
    if (declared.count(word)) continue;
    if ((hash && In(Directives3, word)) || In(Keywords3, word)) s.three = true;
    if (In(Keywords2, word)) s.two = true;
  }
  return s;
}

const char Mark_start[] = "/* zelvorink-adapt --template: a POV-Ray ";
const char Mark_end[] = " scene, % before each directive */";

}  // namespace

Scene_language Scene_language_of(const std::string& text) {
  Scene_language template_language = Template_language(text);
  if (template_language != LANGUAGE_COUNT) return template_language;
  Scene_language old = Old_language_of(text);
  if (old == LANGUAGE_DKB212 || old == LANGUAGE_EMPTY) return old;
  Later_signs s = Signs_of(text, true);
  if (s.version >= 0) return s.version < 2 ? LANGUAGE_POV10 : s.version < 3 ? LANGUAGE_POV2 : LANGUAGE_POV3;
  if (s.three) return LANGUAGE_POV3;
  if (s.two) return LANGUAGE_POV2;
  return old;
}

Scene_language Included_language(const std::string& text, Scene_language includer, Scene_language own) {
  if (own == LANGUAGE_COUNT) own = Scene_language_of(text);
  if ((includer != LANGUAGE_POV2 && includer != LANGUAGE_POV3) || own == LANGUAGE_DKB212 ||
      Template_language(text) != LANGUAGE_COUNT || Version_in(text) >= 0)
    return own;
  return includer;
}

double Version_in(const std::string& text) { return Signs_of(text, false).version; }

std::string Template_mark(Scene_language language) {
  if (language != LANGUAGE_POV2 && language != LANGUAGE_POV3) return std::string();
  return Mark_start + std::string(language == LANGUAGE_POV2 ? "2.x" : "3.x") + Mark_end;
}

Scene_language Template_language(const std::string& text) {
  std::size_t at = text.find(Mark_start);
  if (at == std::string::npos) return LANGUAGE_COUNT;
  for (Scene_language l : {LANGUAGE_POV2, LANGUAGE_POV3})
    if (text.compare(at, Template_mark(l).size(), Template_mark(l)) == 0) return l;
  return LANGUAGE_COUNT;
}

std::string Language_name(Scene_language language) {
  switch (language) {
    case LANGUAGE_DKB212: return "DKB 2.12";
    case LANGUAGE_POV10: return "POV-Ray 1.0";
    case LANGUAGE_POV2: return "POV-Ray 2.x";
    case LANGUAGE_POV3: return "POV-Ray 3.x";
    default: return "no known scene language";
  }
}
