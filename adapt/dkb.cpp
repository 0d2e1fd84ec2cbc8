// DKB 2.12 -> POV-Ray 1.0, in two passes over the text: the first reads the
// significant tokens, the names and the blocks (what each block holds, what
// must be written around a token), the second writes every token again in
// its 1.0 form. Most words only change their spelling; the constructs that
// DKB and 1.0 write differently are:
//
// - a comment in braces becomes "/* ... */", its text unchanged; where the
//   text itself holds "*/" (or "/*"), more "/*" go in front and more "*/"
//   at the end, so that the comment still ends where DKB's did;
// - IMAGEMAP and BUMPMAP have no END_ word: their braces go around the
//   picture's kind, file and options;
// - DKB makes an OBJECT a light source with LIGHT_SOURCE: the light shines
//   from the object's origin, moved by the object's own transformations, in
//   the colour given outside its TEXTURE; 1.0 has a light_source of its
//   own. The object becomes union { object { ... no_shadow } light_source {
//   <0 0 0> COLOUR TRANSFORMATIONS } } (its shape, around the light, does
//   not stop the light, as in DKB);
// - DKB's texture starts at ambient 0.3 and diffuse 0.7 (POV-Ray's at 0.1
//   and 0.6): a texture of DKB's own (not a declared one) starts with them;
// - a name that is a keyword of 1.0 (DKB's keywords are capitals, so a
//   scene may name a shape "box") gets a "_" added, the same in every file.
#include "adapt/dkb.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "adapt/dkb_scan.h"
#include "adapt/dkb_words.h"
#include "adapt/scan.h"
#include "adapt/words.h"

const char* const Dkb_change_text[DKB_CHANGE_COUNT] = {
    "DKB texture -> starts with DKB's defaults ambient 0.3 diffuse 0.7",
    "DKB LIGHT_SOURCE object -> union { object { ... no_shadow } light_source { <0 0 0> ... } }",
    "DKB light source without a COLOUR -> white light",
    "DKB DECLARE NAME without = -> declare NAME =",
    "DKB comment { never closed -> closed at the end of the file",
    "DKB ^Z (DOS end of file) -> blank",
};

void Add_dkb_counts(Dkb_counts* sum, const Dkb_counts& more) {
  for (int c = 0; c < DKB_CHANGE_COUNT; c++) sum->count[c] += more.count[c];
  for (const auto& r : more.renamed) sum->renamed[r.first] += r.second;
}

namespace {

const std::size_t NONE = static_cast<std::size_t>(-1);
const std::size_t MOST_PROBLEMS = 100;

// Text written around one significant token: a light source object's.
struct Extra {
  std::string before;
  std::string after;
};

// The short texts written after a token, many to a file: kept small. DKB's
// texture defaults are those where DKB's differ from POV-Ray 3.7's (ambient
// 0.1, diffuse 0.6).
enum Insert_kind { INSERT_DEFAULTS, INSERT_CLOSE, INSERT_EQUALS };
const char* const Insert_text[] = {" ambient 0.3 diffuse 0.7", " }", " ="};

struct Insert {
  std::size_t after;  // the significant token it follows
  Insert_kind kind;
};

// An OBJECT's own items (not in its shape or texture) that its light
// source needs.
struct Object_items {
  std::size_t colour_first = NONE, colour_last = NONE;
  std::vector<std::pair<std::size_t, std::size_t>> transforms;
};

// A block being read.
struct Open_block {
  std::size_t at = 0;     // the opener (a significant token)
  const Dkb_word* word = nullptr;
  long line = 0;
  // the textures it holds, layered: one with tiles or a material map cannot be
  bool patterned = false;  // a TEXTURE holding a CHECKER_TEXTURE or MATERIAL_MAP
  long textures = 0;
  bool layers_told = false;
  // an OBJECT: whether it is a light source, and its items' place in Translation::objects
  bool light = false;
  std::size_t items = NONE;
};

struct Translation {
  const std::string* text = nullptr;
  std::size_t begin = 0;                 // after a byte order mark
  std::vector<std::size_t> sig;          // where the significant tokens start: no blanks, no comments
  std::set<std::string> declared_ends;   // names after DECLARE that start like a closer (END_...)
  std::map<std::string, std::string> renamed;
  std::map<std::size_t, Extra> extra;
  std::vector<Insert> inserts;
  std::vector<Object_items> objects;     // of the OBJECTs open, innermost last
  std::vector<Open_block> open;
  Open_block top;                        // the top level, for a declared texture's layers
  std::size_t line_at = 0;               // Line_of's place
  long line = 1;
  Dkb_translation result;
};

// --- Tokens -------------------------------------------------------------------

// The significant token i, read again from the text (only where each
// starts is kept: a long run of marks costs a few bytes each).
Dkb_token Token(const Translation& t, std::size_t i) { return Next_dkb_token(*t.text, t.sig[i], false); }

std::string Text_of(const Translation& t, std::size_t i) {
  Dkb_token token = Token(t, i);
  return t.text->substr(token.start, token.length);
}

bool Is_kind(const Translation& t, std::size_t i, Dkb_token_kind kind) { return i < t.sig.size() && Token(t, i).kind == kind; }

bool Is_mark(const Translation& t, std::size_t i, char mark) {
  return i < t.sig.size() && (*t.text)[t.sig[i]] == mark && Token(t, i).kind == DKB_MARK;
}

const Dkb_word* Keyword(const Translation& t, std::size_t i) {
  return Is_kind(t, i, DKB_WORD) ? Dkb_keyword(Text_of(t, i)) : nullptr;
}

bool Is_keyword(const Translation& t, std::size_t i, std::initializer_list<const char*> words) {
  const Dkb_word* k = Keyword(t, i);
  if (!k) return false;
  for (const char* w : words)
    if (std::string(k->word) == w) return true;
  return false;
}

bool Is_name(const Translation& t, std::size_t i) { return Is_kind(t, i, DKB_WORD) && !Keyword(t, i); }

// The token's 1.0 text (without the " {" of a block).
std::string Version1_of(const Translation& t, std::size_t i) {
  if (!Is_kind(t, i, DKB_WORD)) return Text_of(t, i);
  std::string word = Text_of(t, i);
  if (const Dkb_word* k = Dkb_keyword(word)) return k->version1;
  auto r = t.renamed.find(word);
  return r != t.renamed.end() ? r->second : word;
}

// The 1.0 text of the tokens first..last, one blank between them (none
// after a sign, which belongs to its number, nor inside a vector's brackets).
std::string Copy_of(const Translation& t, std::size_t first, std::size_t last) {
  std::string copy = Version1_of(t, first);
  for (std::size_t i = first + 1; i <= last; i++) {
    bool joined = Is_mark(t, i - 1, '<') || Is_mark(t, i - 1, '-') || Is_mark(t, i - 1, '+') || Is_mark(t, i, '>');
    copy += (joined ? "" : " ") + Version1_of(t, i);
  }
  return copy;
}

// The last token of the value that starts at i: a vector <...>, a number
// (signed or not) or a name; NONE if none starts there.
std::size_t Value_end(const Translation& t, std::size_t i) {
  if (Is_mark(t, i, '<')) {
    for (std::size_t j = i + 1; j < t.sig.size(); j++) {
      if (Is_mark(t, j, '>')) return j;
      if (Keyword(t, j)) return NONE;
    }
    return NONE;
  }
  if (Is_mark(t, i, '-') || Is_mark(t, i, '+')) i++;
  return Is_kind(t, i, DKB_NUMBER) || Is_name(t, i) ? i : NONE;
}

// The last token of the colour that starts at i (COLOUR): a name, the
// components, or both.
std::size_t Colour_end(const Translation& t, std::size_t i) {
  std::size_t last = i;
  if (Is_name(t, i + 1)) last = i + 1;
  while (Is_keyword(t, last + 1, {"RED", "GREEN", "BLUE", "ALPHA"})) {
    std::size_t v = Value_end(t, last + 2);
    if (v == NONE) break;
    last = v;
  }
  return last;
}

// The last token of a picture that starts at i (IMAGEMAP or BUMPMAP): an
// optional vector of the axes, the kind, the file, then its options. NONE
// when the kind or the file is missing.
std::size_t Map_end(const Translation& t, std::size_t i) {
  std::size_t j = i + 1;
  if (Is_mark(t, j, '<') || Is_name(t, j)) {
    std::size_t v = Value_end(t, j);
    if (v == NONE) return NONE;
    j = v + 1;
  }
  const Dkb_word* kind = Keyword(t, j);
  if (!kind || kind->role != DKB_FORMAT || !Is_kind(t, j + 1, DKB_STRING)) return NONE;
  std::size_t last = j + 1;
  for (;;) {
    if (Is_keyword(t, last + 1, {"ONCE"})) {
      last++;
    } else if (Is_keyword(t, last + 1, {"ALPHA"})) {
      std::size_t reg = Is_keyword(t, last + 2, {"ALL"}) ? last + 2 : Value_end(t, last + 2);
      std::size_t v = reg == NONE ? NONE : Value_end(t, reg + 1);
      if (v == NONE) break;
      last = v;
    } else if (Is_keyword(t, last + 1, {"BUMPSIZE", "BUMP_SIZE"})) {
      std::size_t v = Value_end(t, last + 2);
      if (v == NONE) break;
      last = v;
    } else {
      break;
    }
  }
  return last;
}

// --- Problems -----------------------------------------------------------------

// The line of an offset (from 1); offsets must come in increasing order.
long Line_of(Translation* t, std::size_t offset) {
  const std::string& s = *t->text;
  for (; t->line_at < offset && t->line_at < s.size(); t->line_at++) {
    char c = s[t->line_at];
    if (c == '\n' || (c == '\r' && (t->line_at + 1 >= s.size() || s[t->line_at + 1] != '\n'))) t->line++;
  }
  return t->line;
}

void Problem(Translation* t, std::size_t offset, const std::string& message) {
  std::vector<Dkb_problem>& problems = t->result.problems;
  if (problems.size() < MOST_PROBLEMS) problems.push_back({offset, message});
  else if (problems.size() == MOST_PROBLEMS)
    problems.push_back({offset, "more problems from here on (the first " + std::to_string(MOST_PROBLEMS) + " are listed)"});
}

std::string Opened(const Open_block& b) { return std::string(b.word->word) + " of line " + std::to_string(b.line); }

// --- The first pass -----------------------------------------------------------

// The word a name is made of, without the "_" at its end ("box__" -> "box").
std::string Stem(const std::string& name) { return name.substr(0, name.find_last_not_of('_') + 1); }

// A name that is a word of the 1.0 language (a keyword, or a switch of its
// tokenizer), or such a word with "_" added: each gets one "_" more, so that
// box -> box_ finds box_ free (it became box__) in every file of the run,
// whatever names a file holds.
bool Needs_new_name(const std::string& name) {
  std::string stem = Stem(name);
  if (stem.empty() || Is_version1_keyword(stem)) return !stem.empty();
  return Case_switch_of(stem) != CASE_SWITCH_NONE;
}

// Reads the significant tokens, the names, and the comments and blanks that
// the summary counts.
void Read_tokens(Translation* t) {
  const std::string& s = *t->text;
  std::map<std::string, long> uses;  // of the names that get a new one
  bool after_declare = false;
  for (std::size_t at = t->begin; at < s.size();) {
    Dkb_token token = Next_dkb_token(s, at, false);
    at += token.length;
    if (token.kind == DKB_COMMENT && !token.closed) t->result.counts.count[CHANGE_DKB_OPEN_COMMENT]++;
    if (token.kind == DKB_BLANK && s[token.start] == DKB_CTRL_Z) t->result.counts.count[CHANGE_DKB_CTRL_Z]++;
    if (token.kind == DKB_BLANK || token.kind == DKB_COMMENT) continue;
    if (token.kind == DKB_WORD) {
      std::string word = s.substr(token.start, token.length);
      if (after_declare && word.compare(0, 4, "END_") == 0) t->declared_ends.insert(word);
      after_declare = word == "DECLARE";
      if (!Dkb_keyword(word) && Needs_new_name(word)) uses[word]++;
    } else {
      after_declare = false;
    }
    t->sig.push_back(token.start);
  }
  for (const auto& use : uses) {
    std::string name = use.first + "_";
    t->renamed[use.first] = name;
    t->result.counts.renamed[use.first + " -> " + name] += use.second;
  }
}

// A TEXTURE of DKB's own starts with DKB's defaults: not one that starts
// with a declared texture (after its randomness number, if any), nor one
// of tiles or a material map (whose textures bring their own; POV-Ray 3.7
// takes no other item before them).
void Texture_defaults(Translation* t, std::size_t at) {
  std::size_t first = at + 1;
  while (Is_kind(*t, first, DKB_NUMBER) || Is_mark(*t, first, '-')) first++;
  if (Is_name(*t, first) || Is_keyword(*t, first, {"CHECKER_TEXTURE", "MATERIAL_MAP"})) return;
  // after the randomness, which no item's value may take for its own
  t->inserts.push_back({first - 1, INSERT_DEFAULTS});
  t->result.counts.count[CHANGE_DKB_DEFAULTS]++;
}

// An OBJECT that is a light source, at its END_OBJECT.
void Light_source(Translation* t, const Open_block& block, std::size_t end) {
  const Object_items& object = t->objects[block.items];
  std::string light = " light_source { <0 0 0> ";
  if (object.colour_first != NONE) {
    light += Copy_of(*t, object.colour_first, object.colour_last);
  } else {
    light += "colour red 1 green 1 blue 1";
    t->result.counts.count[CHANGE_DKB_WHITE_LIGHT]++;
  }
  for (const auto& tr : object.transforms) light += " " + Copy_of(*t, tr.first, tr.second);
  t->extra[block.at].before += "union { ";
  t->extra[end].after += light + " } }";
  t->result.counts.count[CHANGE_DKB_LIGHT]++;
}

// A TEXTURE closed: one more layer of the shape, object or declaration
// it belongs to.
void Texture_layer(Translation* t, const Open_block& texture) {
  Open_block& owner = t->open.empty() ? t->top : t->open.back();
  owner.textures++;
  owner.patterned = owner.patterned || texture.patterned;
  if (owner.textures < 2 || !owner.patterned || owner.layers_told) return;
  owner.layers_told = true;
  Problem(t, t->sig[texture.at],
          "layered textures with a CHECKER_TEXTURE or MATERIAL_MAP among them: POV-Ray 3.7 layers no texture over "
          "or under tiles or a material map");
}

void Close_block(Translation* t, std::size_t at, const Dkb_word& closer) {
  if (t->open.empty()) {
    Problem(t, t->sig[at], std::string(closer.word) + " closes nothing: no block is open here");
    return;
  }
  std::size_t match = t->open.size();
  while (match > 0 && !Dkb_closes(closer, *t->open[match - 1].word)) match--;
  if (match == 0) {
    const Open_block& b = t->open.back();
    Problem(t, t->sig[at], std::string(closer.word) + " does not close the " + Opened(b) + " (" +
                                     Dkb_closer_of(*b.word) + " does)");
    return;
  }
  if (match < t->open.size()) {
    const Open_block& b = t->open.back();
    Problem(t, t->sig[at], std::string(closer.word) + " comes before the " + Opened(b) + " is closed (by " +
                                     Dkb_closer_of(*b.word) + ")");
  }
  Open_block block = t->open[match - 1];
  if (block.light) Light_source(t, block, at);
  for (std::size_t b = match - 1; b < t->open.size(); b++)
    if (t->open[b].items != NONE) {
      t->objects.resize(t->open[b].items);
      break;
    }
  t->open.resize(match - 1);
  if (block.word->block == DKB_TEXTURE) Texture_layer(t, block);
}

// The items an OBJECT holds itself (not in its shape or texture) that its
// light source needs.
void Object_item(Translation* t, std::size_t at) {
  Object_items& object = t->objects.back();
  if (Is_keyword(*t, at, {"COLOUR", "COLOR"})) {
    object.colour_first = at;
    object.colour_last = Colour_end(*t, at);
  } else if (Is_keyword(*t, at, {"TRANSLATE", "ROTATE", "SCALE"})) {
    std::size_t v = Value_end(*t, at + 1);
    if (v != NONE) object.transforms.emplace_back(at, v);
  }
}

// An item of the surface (or a pattern's block or picture): DKB 2.10 and
// later take one only inside a TEXTURE, where older versions took it in the
// OBJECT itself.
void Surface_item(Translation* t, std::size_t at, const Dkb_word& k) {
  if (at > 0 && Is_keyword(*t, at - 1, {"DECLARE"})) return;  // said already: no name
  for (const Open_block& b : t->open)
    if (b.word->block == DKB_TEXTURE) return;
  Problem(t, t->sig[at], std::string(k.word) + " outside a TEXTURE: DKB 2.10 and later take the surface's items only inside "
                                              "TEXTURE ... END_TEXTURE (a scene for DKB 2.05 or older: DKB's 25to210.doc "
                                              "tells how to convert it)");
}

void Keyword_token(Translation* t, std::size_t at, const Dkb_word& k) {
  std::size_t offset = t->sig[at];
  bool in_object = !t->open.empty() && t->open.back().word->block == DKB_OBJECT;
  switch (k.role) {
    case DKB_BLOCK:
      if (k.block == DKB_TILES || k.block == DKB_COLOUR_MAP || k.block == DKB_MATERIAL_MAP) Surface_item(t, at, k);
      if (t->open.empty() && k.block != DKB_TEXTURE) t->top = Open_block();
      if ((k.block == DKB_TILES || k.block == DKB_MATERIAL_MAP) && !t->open.empty() &&
          t->open.back().word->block == DKB_TEXTURE)
        t->open.back().patterned = true;
      t->open.emplace_back();
      t->open.back().at = at;
      t->open.back().word = &k;
      t->open.back().line = Line_of(t, offset);
      if (k.block == DKB_OBJECT) {
        t->open.back().items = t->objects.size();
        t->objects.emplace_back();
      }
      if (k.block == DKB_TEXTURE) Texture_defaults(t, at);
      break;
    case DKB_CLOSER:
      Close_block(t, at, k);
      break;
    case DKB_MAP: {
      Surface_item(t, at, k);
      std::size_t end = Map_end(*t, at);
      if (end == NONE)
        Problem(t, offset, std::string(k.word) + " needs the kind of picture (GIF, IFF, DUMP or RAW) and its file name in double quotes");
      else
        t->inserts.push_back({end, INSERT_CLOSE});
      break;
    }
    case DKB_LIGHT:
      if (in_object)
        t->open.back().light = true;
      else
        Problem(t, offset, "LIGHT_SOURCE outside an OBJECT: DKB 2.12 makes an OBJECT a light source (not a shape, "
                           "and not a COMPOSITE: it has no centre to shine from)");
      break;
    case DKB_DECLARE:
      t->top = Open_block();
      if (!t->open.empty())
        Problem(t, offset, "DECLARE inside the " + Opened(t->open.back()) + ": DKB 2.12 declares outside every block");
      else if (!Is_name(*t, at + 1))
        Problem(t, offset, "DECLARE needs a name (one that is no DKB keyword)");
      else if (!Is_mark(*t, at + 2, '=')) {
        t->inserts.push_back({at + 1, INSERT_EQUALS});
        t->result.counts.count[CHANGE_DKB_EQUALS]++;
      }
      break;
    case DKB_INCLUDE:
      if (!Is_kind(*t, at + 1, DKB_STRING)) Problem(t, offset, "INCLUDE needs a file name in double quotes");
      break;
    case DKB_SURFACE:
      Surface_item(t, at, k);
      break;
    case DKB_PLAIN:
    case DKB_FORMAT:
      if (in_object) Object_item(t, at);
      break;
  }
}

void Other_token(Translation* t, std::size_t at) {
  const Dkb_token token = Token(*t, at);
  unsigned char c = static_cast<unsigned char>((*t->text)[token.start]);
  if (token.kind == DKB_STRING && !token.closed) {
    Problem(t, token.start, "a string not closed on its line");
  } else if (token.kind == DKB_WORD) {
    std::string word = Text_of(*t, at);
    if (word.compare(0, 4, "END_") == 0 && !t->declared_ends.count(word) && !t->open.empty())
      Problem(t, token.start, word + " is no DKB 2.12 keyword (the " + Opened(t->open.back()) + " ends with " +
                                  Dkb_closer_of(*t->open.back().word) + ")");
  } else if (token.kind == DKB_MARK) {
    std::string allowed = "<>[]=,+-";
    if (c == '}') {
      Problem(t, token.start, "a } outside a comment: DKB 2.12's comments are in braces, its blocks end with END_ words");
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", c);
      Problem(t, token.start, std::string("a byte ") + hex + " outside a comment or string");
    } else if (allowed.find(static_cast<char>(c)) == std::string::npos) {
      Problem(t, token.start, std::string("a '") + static_cast<char>(c) + "' outside a comment or string: DKB 2.12's language has no such mark");
    }
  }
}

void Read_blocks(Translation* t) {
  for (std::size_t at = 0; at < t->sig.size(); at++) {
    if (const Dkb_word* k = Keyword(*t, at)) Keyword_token(t, at, *k);
    else Other_token(t, at);
  }
  for (const Open_block& b : t->open)
    Problem(t, t->sig[b.at], std::string(b.word->word) + " is never closed (by " + Dkb_closer_of(*b.word) + ")");
  std::stable_sort(t->result.problems.begin(), t->result.problems.end(),
                   [](const Dkb_problem& a, const Dkb_problem& b) { return a.offset < b.offset; });
}

// --- The second pass ----------------------------------------------------------

// A comment's text as a 1.0 block comment that ends where DKB's did: one
// "/*" in front and one "*/" at the end, and more of each where the text
// holds "*/" or "/*" (comments nest in 1.0 as in DKB).
std::string Block_comment(const std::string& inside) {
  long depth = 1, lowest = 1;
  for (std::size_t i = 0; i < inside.size();) {
    bool pair = i + 1 < inside.size();
    if (pair && inside[i] == '/' && inside[i + 1] == '*') {
      depth++;
      i += 2;
    } else if (pair && inside[i] == '*' && inside[i + 1] == '/') {
      lowest = std::min(lowest, --depth);
      i += 2;
    } else {
      i++;
    }
  }
  long opened = lowest < 1 ? 1 - lowest : 0;
  std::string comment = "/*";
  for (long k = 0; k < opened; k++) comment += "/* ";
  comment += inside;
  if (!inside.empty() && inside.back() == '/') comment += ' ';  // "/" and "*/" would open one
  for (long k = depth + opened; k > 0; k--) comment += "*/";
  return comment;
}

std::string Write_text(Translation& t) {
  const std::string& s = *t.text;
  std::stable_sort(t.inserts.begin(), t.inserts.end(), [](const Insert& a, const Insert& b) { return a.after < b.after; });
  std::size_t next_insert = 0;
  std::string out = s.substr(0, t.begin);
  out.reserve(s.size() + s.size() / 4 + 64);
  std::size_t i = 0;
  for (std::size_t at = t.begin; at < s.size();) {
    Dkb_token token = Next_dkb_token(s, at, false);
    at += token.length;
    if (token.kind == DKB_BLANK) {
      std::string blank = s.substr(token.start, token.length);
      std::replace(blank.begin(), blank.end(), DKB_CTRL_Z, ' ');
      out += blank;
    } else if (token.kind == DKB_COMMENT) {
      std::string inside = s.substr(token.start + 1, token.length - (token.closed ? 2 : 1));
      // a comment never closed ends before the last line end, as on its own line
      std::size_t keep = token.closed ? inside.size() : inside.find_last_not_of("\r\n") + 1;
      out += Block_comment(inside.substr(0, keep)) + inside.substr(keep);
    } else {
      auto e = t.extra.find(i);
      if (e != t.extra.end()) out += e->second.before;
      out += Version1_of(t, i);
      const Dkb_word* k = Keyword(t, i);
      if (k && (k->role == DKB_BLOCK || k->role == DKB_MAP)) out += " {";
      for (; next_insert < t.inserts.size() && t.inserts[next_insert].after == i; next_insert++)
        out += Insert_text[t.inserts[next_insert].kind];
      if (e != t.extra.end()) out += e->second.after;
      i++;
    }
  }
  return out;
}

}  // namespace

Dkb_translation Translate_dkb(const std::string& text) {
  Translation t;
  t.text = &text;
  t.begin = Byte_order_mark_size(text);
  Read_tokens(&t);
  Read_blocks(&t);
  t.result.text = Write_text(t);
  return t.result;
}

std::vector<std::pair<std::string, long>> Dkb_changes(const Dkb_counts& counts) {
  std::vector<std::pair<std::string, long>> changes;
  for (int c = 0; c < DKB_CHANGE_COUNT; c++)
    if (counts.count[c] > 0) changes.emplace_back(Dkb_change_text[c], counts.count[c]);
  for (const auto& r : counts.renamed) {
    std::string old = r.first.substr(0, r.first.find(' '));
    std::string why = old == Stem(old) ? "a POV-Ray 1.0 keyword" : "as " + Stem(old) + " -> " + Stem(old) + "_";
    changes.emplace_back("name " + r.first + " (" + why + ")", r.second);
  }
  return changes;
}
