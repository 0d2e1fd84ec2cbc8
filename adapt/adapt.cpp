// The rewrites that make a 1.0 scene render on POV-Ray 3.7 (started with
// +MV1.0 or not: each copy starts with "#version 1.0;"). Each rewrite
// works on tokens and on the block a token stands in; nothing is moved,
// so a copy has the lines of its file and POV-Ray's messages point at the
// same lines.
#include "adapt/adapt.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <set>

#include "adapt/scan.h"
#include "adapt/words.h"

namespace {

// ORDER CHANGE: the order of the summary lines (renamed names come after
// CHANGE_INCLUDE, one line each).
enum Change {
  CHANGE_DECLARE, CHANGE_INCLUDE, CHANGE_SEMICOLON, CHANGE_ALPHA, CHANGE_COMPOSITE,
  CHANGE_SHAPE_NAME, CHANGE_MEMBER_NAME, CHANGE_DIFFERENCE_NAME, CHANGE_FOG,
  CHANGE_WATER_LEVEL, CHANGE_WAVE_ALONE, CHANGE_ONCE, CHANGE_CASE_SWITCH,
  CHANGE_CASE_KEYWORD, CHANGE_CASE_NAME, CHANGE_VERSION,
  CHANGE_COUNT
};

const char* const Change_text[CHANGE_COUNT] = {
    "declare -> #declare",
    "include -> #include",
    "; -> blank (1.0 ignored it)",
    "alpha -> filter",
    "composite -> union",
    "shape { name } -> object { name }",
    "name among the shapes of a union or intersection -> object { name }",
    "difference { name shape ... } -> difference { intersection { object { name } shape } ... }",
    "fog distance without its keyword -> distance",
    "height_field water_level 0-256 -> 0-1",
    "frequency or phase without a normal pattern -> comment",
    "once in a texture -> comment",
    "case_sensitive_... -> comment",
    "keyword written in capitals -> lower case",
    "name written in other capitals -> as first written",
    "#version 1.0; put in front",
};

// What one token gets: text in front of it, text after it, or another text
// in its place.
struct Token_edit {
  std::string before;
  std::string after;
  std::string replacement;
  bool replaced = false;
};

// A word the 1.0 tokenizer swallowed (a case switch), written as a comment.
struct Swallowed {
  std::size_t start;
  std::size_t length;
  std::string replacement;
};

// One file being adapted. Positions are indexes into `sig`, its
// significant tokens (no blanks, no comments: what lies between two
// significant tokens is copied as it is).
struct Scene_edit {
  const std::string* text;
  std::vector<Scene_token> sig;
  std::map<std::size_t, std::size_t> close;   // position of a "{" -> position of its "}" (or sig.size())
  std::map<std::size_t, std::string> folded;  // position -> the word as 1.0 read it, where that differs
  std::map<std::size_t, Token_edit> edits;
  std::vector<Swallowed> swallowed;
  std::string prefix;                         // goes in front (after a byte order mark)
};

std::size_t Size(const Scene_edit& e) { return e.sig.size(); }

const Scene_token& Token_at(const Scene_edit& e, std::size_t p) { return e.sig[p]; }

std::string Token_text(const Scene_edit& e, std::size_t p) { return e.text->substr(e.sig[p].start, e.sig[p].length); }

// The word at position p as the language reads it, or "" when p holds no
// word (or is out of range).
std::string Word(const Scene_edit& e, std::size_t p) {
  if (p >= Size(e) || e.sig[p].kind != SCENE_WORD) return std::string();
  auto folded = e.folded.find(p);
  return folded != e.folded.end() ? folded->second : Token_text(e, p);
}

bool Is_mark(const Scene_edit& e, std::size_t p, char mark) {
  return p < Size(e) && e.sig[p].kind == SCENE_MARK && (*e.text)[e.sig[p].start] == mark;
}

bool Is_kind(const Scene_edit& e, std::size_t p, Scene_token_kind kind) { return p < Size(e) && e.sig[p].kind == kind; }

// The position of the "}" that closes the "{" at p.
std::size_t Close_of(const Scene_edit& e, std::size_t p) {
  auto c = e.close.find(p);
  return c != e.close.end() ? c->second : Size(e);
}

void Replace(Scene_edit* e, std::size_t p, const std::string& text) {
  Token_edit& edit = e->edits[p];
  edit.replacement = text;
  edit.replaced = true;
}

bool Is_replaced(const Scene_edit& e, std::size_t p) {
  auto edit = e.edits.find(p);
  return edit != e.edits.end() && edit->second.replaced;
}

void Put_before(Scene_edit* e, std::size_t p, const std::string& text) { e->edits[p].before += text; }

void Put_after(Scene_edit* e, std::size_t p, const std::string& text) {
  Token_edit& edit = e->edits[p];
  edit.after = text + edit.after;
}

bool One_of(const std::string& word, std::initializer_list<const char*> list) {
  for (const char* w : list)
    if (word == w) return true;
  return false;
}

// A name the scene declares or uses (not a keyword of either language,
// unless it is a name this run renames).
bool Is_name(const Adapt_run& run, const std::string& word) {
  if (word.empty() || Is_version1_keyword(word)) return false;
  return !Is_povray37_word(word) || run.renamed.count(word) != 0;
}

bool Is_keyword(const Adapt_run& run, const std::string& word) { return !word.empty() && !Is_name(run, word); }

std::string Lower(const std::string& word) {
  std::string lower = word;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// --- Reading the file ------------------------------------------------------

void Count(Adapt_run* run, int change) {
  if (run->count.size() < CHANGE_COUNT) run->count.resize(CHANGE_COUNT, 0);
  run->count[change]++;
}

// Cuts the file into its significant tokens and finds the block ends. The
// 1.0 tokenizer swallows case_sensitive_yes, _no and _opt (any capitals)
// and from there on reads keywords (with _no also names) without regard to
// capitals; POV-Ray 3.7 knows neither, so a switch becomes a comment and the
// words after it are written the way the switch made them read. Counts go
// to `run` only when `counting`.
void Read_scene(Scene_edit* e, const std::string& text, Adapt_run* run, bool counting) {
  enum { SENSITIVE, INSENSITIVE, KEYWORDS_ONLY } mode = SENSITIVE;
  std::map<std::string, std::string> first_spelling;
  std::vector<std::size_t> open;
  e->text = &text;
  for (std::size_t at = 0; at < text.size();) {
    Scene_token token = Next_scene_token(text, at);
    at += token.length;
    if (Is_trivia(token)) continue;
    std::size_t p = e->sig.size();
    if (token.kind == SCENE_WORD) {
      std::string word = text.substr(token.start, token.length);
      std::string lower = Lower(word);
      if (lower == "case_sensitive_yes" || lower == "case_sensitive_no" || lower == "case_sensitive_opt") {
        mode = lower == "case_sensitive_yes" ? SENSITIVE : lower == "case_sensitive_no" ? INSENSITIVE : KEYWORDS_ONLY;
        e->swallowed.push_back({token.start, token.length, "/* " + word + " */"});
        if (counting) Count(run, CHANGE_CASE_SWITCH);
        continue;
      }
      std::string reads = word;
      if (mode != SENSITIVE && Is_version1_keyword(lower)) {
        reads = lower;
        if (counting && reads != word) Count(run, CHANGE_CASE_KEYWORD);
      } else if (mode == INSENSITIVE) {
        reads = first_spelling.emplace(lower, word).first->second;
        if (counting && reads != word) Count(run, CHANGE_CASE_NAME);
      }
      if (reads != word) {
        e->folded[p] = reads;
        Replace(e, p, reads);
      }
    }
    e->sig.push_back(token);
    if (Is_mark(*e, p, '}') && !open.empty()) {
      e->close[open.back()] = p;
      open.pop_back();
    }
    if (Is_mark(*e, p, '{')) open.push_back(p);
  }
  for (std::size_t p : open) e->close[p] = e->sig.size();
}

// The braces open around each position, worked out as a loop goes forward:
// call Step for every position in order; `depth` is then the depth at it.
struct Depth {
  std::size_t depth = 0;
  bool opens = false;  // the position before was a "{"
};

void Step(Depth* d, const Scene_edit& e, std::size_t p) {
  if (d->opens) d->depth++;
  if (Is_mark(e, p, '}') && d->depth > 0) d->depth--;
  d->opens = Is_mark(e, p, '{');
}

// "declare NAME =" or "#declare NAME =" at position p (the word declare),
// standing as a statement (outside every block).
bool Is_declaration(const Scene_edit& e, std::size_t p, const Depth& d) {
  return d.depth == 0 && Word(e, p) == "declare" && Is_kind(e, p + 1, SCENE_WORD) && Is_mark(e, p + 2, '=');
}

}  // namespace

void Learn_names(const std::string& text, Adapt_run* run) {
  Scene_edit e;
  Read_scene(&e, text, run, false);
  Depth d;
  for (std::size_t p = 0; p < Size(e); p++) {
    Step(&d, e, p);
    std::string word = Word(e, p);
    if (!word.empty()) run->words.insert(word);
    if (!Is_declaration(e, p, d)) continue;
    // the first token of the value ("union", "sphere", "<", "1", ...)
    std::string value = p + 3 < Size(e) ? Token_text(e, p + 3) : std::string();
    if (!Word(e, p + 3).empty()) value = Word(e, p + 3);
    run->declared.emplace(Word(e, p + 1), value);
  }
}

// Declared names that POV-Ray 3.7 keeps for itself get a trailing "_"
// (more if that name is taken too).
void Choose_new_names(Adapt_run* run) {
  for (const auto& d : run->declared) {
    const std::string& name = d.first;
    if (!Is_povray37_word(name) || Is_version1_keyword(name) || run->renamed.count(name)) continue;
    std::string new_name = name + "_";
    while (run->words.count(new_name) || Is_povray37_word(new_name) || Is_version1_keyword(new_name))
      new_name += "_";
    run->renamed[name] = new_name;
    run->words.insert(new_name);
  }
}

namespace {

// --- The blocks ------------------------------------------------------------

// The items directly inside the block opened at `open`: a nested block
// counts as its "{" and a vector as its "<" (what is inside either is left
// out).
std::vector<std::size_t> Block_items(const Scene_edit& e, std::size_t open) {
  std::vector<std::size_t> items;
  std::size_t end = Close_of(e, open);
  for (std::size_t p = open + 1; p < end && p < Size(e); p++) {
    items.push_back(p);
    if (Is_mark(e, p, '{')) {
      p = Close_of(e, p);
    } else if (Is_mark(e, p, '<')) {
      while (p + 1 < end && !Is_mark(e, p + 1, '>') && !Is_mark(e, p + 1, '{') && !Is_mark(e, p + 1, '}')) p++;
      if (Is_mark(e, p + 1, '>')) p++;
    }
  }
  return items;
}

const std::initializer_list<const char*> Shape_words = {
    "sphere", "plane", "triangle", "smooth_triangle", "quadric", "cubic", "quartic", "poly",
    "box", "blob", "bicubic_patch", "height_field", "light_source",
    // the shapes of later versions, should a scene use them
    "cylinder", "cone", "torus", "disc", "superellipsoid", "prism", "lathe", "sor", "text",
    "mesh", "mesh2", "polygon", "julia_fractal", "isosurface", "parametric", "sphere_sweep", "ovus"};
const std::initializer_list<const char*> Csg_words = {"union", "intersection", "difference", "merge"};

bool Is_shape_word(const std::string& w) { return One_of(w, Shape_words); }
bool Is_csg_word(const std::string& w) { return One_of(w, Csg_words); }

// The members of a union, intersection, difference or composite after its
// first item: shape blocks and names (a name right after translate, rotate
// or scale is that transformation's vector, not a member).
struct Member {
  std::size_t at;    // its first position
  std::size_t last;  // its last position
  bool is_name;
};

std::vector<Member> Members_after_first(const Scene_edit& e, const Adapt_run& run,
                                        const std::vector<std::size_t>& items, bool composite) {
  std::vector<Member> members;
  for (std::size_t i = 1; i < items.size(); i++) {
    std::size_t p = items[i];
    const std::string& w = Word(e, p);
    bool block = Is_mark(e, p + 1, '{');
    bool member_word = composite ? One_of(w, {"object", "composite", "union"})
                                 : Is_shape_word(w) || Is_csg_word(w) || w == "object";
    if (member_word && block) {
      members.push_back({p, Close_of(e, p + 1), false});
    } else if (Is_name(run, w)) {
      bool argument = i > 0 && One_of(Word(e, items[i - 1]), {"translate", "rotate", "scale"});
      if (!argument) members.push_back({p, p, true});
    }
  }
  return members;
}

// The first token of a name's declared value ("union", "sphere", "<", ...),
// or "" when the name is declared elsewhere.
std::string Declared_as(const Adapt_run& run, const std::string& name) {
  auto d = run.declared.find(name);
  return d == run.declared.end() ? std::string() : d->second;
}

// "sphere { Name ... }": in 1.0 a shape keyword takes a declared shape of
// its kind, in 3.7 that is object { Name ... }. A union, intersection or
// composite that starts with a name and has more members keeps that name's
// members and adds its own; 3.7 takes the name only as object { Name }.
// A difference of a name and more shapes intersected the name with the
// next shape and took away only the ones after it.
void Adapt_shape_block(Scene_edit* e, Adapt_run* run, std::size_t p) {
  const std::string& kw = Word(*e, p);
  bool composite = kw == "composite";
  bool shape = Is_shape_word(kw);
  if (!shape && !Is_csg_word(kw) && !composite) return;
  std::vector<std::size_t> items = Block_items(*e, p + 1);
  if (items.empty() || !Is_name(*run, Word(*e, items[0]))) return;
  std::size_t first = items[0];
  std::string name = Word(*e, first);
  std::string type = Declared_as(*run, name);
  if (!type.empty() && !Is_shape_word(type) && !Is_csg_word(type) && type != "object" && type != "composite")
    return;  // a declared vector or number: the later syntax "sphere { Centre 1 }"
  if (type.empty() && items.size() > 1) {
    std::size_t next = items[1];
    if (Is_kind(*e, next, SCENE_NUMBER) || Is_mark(*e, next, '<') || Is_mark(*e, next, '-') ||
        Is_mark(*e, next, '+') || Is_name(*run, Word(*e, next)))
      if (shape) return;  // a value follows the name: it is no declared shape
  }
  std::vector<Member> members = shape ? std::vector<Member>() : Members_after_first(*e, *run, items, composite);
  if (members.empty()) {
    Replace(e, p, "object");
    Count(run, CHANGE_SHAPE_NAME);
    return;
  }
  for (const Member& m : members)
    if (m.is_name) return;  // 1.0 started the block anew at a later name: left as written
  if (kw == "difference") {
    if (type == "union") return;  // a union whose later shapes 1.0 took away from it: no 3.7 form
    if (members.size() == 1) {
      Replace(e, p, "intersection");
      Put_before(e, first, "object { ");
      Put_after(e, first, " }");
    } else {
      Put_before(e, first, "intersection { object { ");
      Put_after(e, first, " }");
      Put_after(e, members[0].last, " }");
    }
    Count(run, CHANGE_DIFFERENCE_NAME);
    return;
  }
  if (!composite && (type == "union" || type == "intersection" || type == "difference")) {
    // 1.0 kept the container of the declared shape, whatever keyword was written
    std::string container = type == "union" ? "union" : "intersection";
    if (container != kw) Replace(e, p, container);
  }
  Put_before(e, first, "object { ");
  Put_after(e, first, " }");
  Count(run, CHANGE_MEMBER_NAME);
}

// "fog { color ... 200 }": 3.7 wants the keyword distance before the number.
void Adapt_fog(Scene_edit* e, Adapt_run* run, std::size_t p) {
  for (std::size_t q : Block_items(*e, p + 1)) {
    if (!Is_kind(*e, q, SCENE_NUMBER) || q == 0) continue;
    bool value_of_keyword = Is_keyword(*run, Word(*e, q - 1));
    bool signed_value = Is_mark(*e, q - 1, '-') || Is_mark(*e, q - 1, '+');
    if (value_of_keyword || signed_value) continue;
    Put_before(e, q, "distance ");
    Count(run, CHANGE_FOG);
  }
}

// A decimal literal divided by 256, exactly (256 = 2^8, so the quotient is a
// finite decimal: n / 256 = n * 390625 / 10^8). Returns "" for a literal too
// long or with too large an exponent to be worth it.
std::string Divided_by_256(const std::string& literal) {
  std::string digits;
  long scale = 0;  // value = digits * 10^-scale
  std::size_t i = 0;
  while (i < literal.size() && literal[i] >= '0' && literal[i] <= '9') digits += literal[i++];
  if (i < literal.size() && literal[i] == '.') {
    i++;
    while (i < literal.size() && literal[i] >= '0' && literal[i] <= '9') {
      digits += literal[i++];
      scale++;
    }
  }
  if (i < literal.size() && (literal[i] == 'e' || literal[i] == 'E')) {
    i++;
    bool negative = i < literal.size() && literal[i] == '-';
    if (i < literal.size() && (literal[i] == '-' || literal[i] == '+')) i++;
    long exponent = 0;
    while (i < literal.size() && literal[i] >= '0' && literal[i] <= '9') {
      exponent = exponent * 10 + (literal[i++] - '0');
      if (exponent > 1000) return std::string();
    }
    scale += negative ? exponent : -exponent;
  }
  if (digits.empty() || digits.size() > 200 || i != literal.size()) return std::string();
  // digits * 390625, in decimal
  std::string product(digits.size() + 6, '0');
  unsigned long carry = 0;
  std::size_t out = product.size();
  for (std::size_t k = digits.size(); k-- > 0;) {
    unsigned long v = static_cast<unsigned long>(digits[k] - '0') * 390625UL + carry;
    product[--out] = static_cast<char>('0' + v % 10);
    carry = v / 10;
  }
  while (carry > 0 && out > 0) {
    product[--out] = static_cast<char>('0' + carry % 10);
    carry /= 10;
  }
  scale += 8;
  if (scale < 0) {
    product.append(static_cast<std::size_t>(-scale), '0');
    scale = 0;
  }
  std::size_t point = static_cast<std::size_t>(scale);
  if (product.size() <= point) product.insert(0, point + 1 - product.size(), '0');
  std::string whole = product.substr(0, product.size() - point);
  std::string fraction = product.substr(product.size() - point);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  fraction.erase(fraction.find_last_not_of('0') == std::string::npos ? 0 : fraction.find_last_not_of('0') + 1);
  return fraction.empty() ? whole : whole + "." + fraction;
}

// "height_field { ... water_level 64 }": 1.0 measured the water level in
// the picture's 0 to 256, 3.7 in 0 to 1.
void Adapt_height_field(Scene_edit* e, Adapt_run* run, std::size_t p) {
  for (std::size_t q : Block_items(*e, p + 1)) {
    if (Word(*e, q) != "water_level") continue;
    std::size_t v = q + 1;
    if (Is_mark(*e, v, '+') || Is_mark(*e, v, '-')) v++;
    if (!Is_kind(*e, v, SCENE_NUMBER)) continue;  // a declared number: left as written
    const Scene_token& t = Token_at(*e, v);
    std::string quotient = Divided_by_256(e->text->substr(t.start, t.length));
    if (quotient.empty()) continue;
    Replace(e, v, quotient);
    Count(run, CHANGE_WATER_LEVEL);
  }
}

// In a texture: frequency or phase with no normal pattern to act on (1.0
// ignored them; 3.7 stops with "No normal type given"), and "once" (1.0
// read it and used it nowhere; 3.7 stops) become comments.
void Adapt_texture(Scene_edit* e, Adapt_run* run, std::size_t p) {
  std::vector<std::size_t> items = Block_items(*e, p + 1);
  bool has_normal = false;
  bool has_texture_name = false;  // a declared texture may bring its own normal
  for (std::size_t i = 0; i < items.size(); i++) {
    const std::string& w = Word(*e, items[i]);
    if (One_of(w, {"bumps", "dents", "ripples", "waves", "wrinkles", "bump_map", "bumpy1", "bumpy2", "bumpy3", "normal"}))
      has_normal = true;
    // a name that is no keyword's value ("color Red", "ambient Glow") names a texture
    bool value = i > 0 && (Is_keyword(*run, Word(*e, items[i - 1])) || Is_mark(*e, items[i - 1], '-') ||
                           Is_mark(*e, items[i - 1], '+'));
    if (Is_name(*run, w) && !value) has_texture_name = true;
  }
  for (std::size_t q : items) {
    const std::string& w = Word(*e, q);
    if (w == "once") {
      Put_before(e, q, "/* ");
      Put_after(e, q, " */");
      Count(run, CHANGE_ONCE);
    } else if ((w == "frequency" || w == "phase") && !has_normal && !has_texture_name) {
      std::size_t v = q + 1;
      if (Is_mark(*e, v, '+') || Is_mark(*e, v, '-')) v++;
      if (!Is_kind(*e, v, SCENE_NUMBER) && !Is_kind(*e, v, SCENE_WORD)) continue;
      Put_before(e, q, "/* ");
      Put_after(e, v, " */");
      Count(run, CHANGE_WAVE_ALONE);
    }
  }
}

// --- Single tokens ---------------------------------------------------------

// A statement of the 1.0 language (or of later versions) starts here.
bool Starts_statement(const Scene_edit& e, std::size_t p) {
  return One_of(Word(e, p), {"object", "composite", "camera", "light_source", "fog", "default", "max_trace_level",
                             "declare", "include", "union", "background", "global_settings"}) ||
         Is_mark(e, p, '#');
}

// 1.0 skipped every ";"; 3.7 takes one only at the end of a directive
// (#declare R = 1;), so the others become blanks.
void Adapt_tokens(Scene_edit* e, Adapt_run* run) {
  bool in_directive = false;  // a directive has begun and not yet met its ";"
  std::size_t directive_depth = 0;
  Depth d;
  for (std::size_t p = 0; p < Size(*e); p++) {
    Step(&d, *e, p);
    std::string w = Word(*e, p);
    bool after_hash = p > 0 && Is_mark(*e, p - 1, '#');
    bool value = p > 0 && Is_mark(*e, p - 1, '=');
    bool declaration = Is_declaration(*e, p, d);
    if (in_directive && d.depth == directive_depth && !value && !after_hash && Starts_statement(*e, p))
      in_directive = false;
    if ((after_hash && !w.empty()) || declaration) {
      in_directive = true;
      directive_depth = d.depth;
    }
    if (Is_mark(*e, p, ';')) {
      if (in_directive && d.depth == directive_depth) {
        in_directive = false;
        continue;
      }
      Replace(e, p, " ");
      Count(run, CHANGE_SEMICOLON);
    } else if (w.empty()) {
      continue;
    } else if (declaration && !after_hash) {
      Replace(e, p, "#declare");
      Count(run, CHANGE_DECLARE);
    } else if (w == "include" && !after_hash && Is_kind(*e, p + 1, SCENE_STRING)) {
      Replace(e, p, "#include");
      Count(run, CHANGE_INCLUDE);
    } else if (run->renamed.count(w)) {
      Replace(e, p, run->renamed[w]);
      run->rename_count[w]++;
    } else if (w == "alpha") {
      Replace(e, p, "filter");
      Count(run, CHANGE_ALPHA);
    } else if (w == "composite" && Is_mark(*e, p + 1, '{') && !Is_replaced(*e, p)) {
      Replace(e, p, "union");
      Count(run, CHANGE_COMPOSITE);
    }
  }
}

void Adapt_blocks(Scene_edit* e, Adapt_run* run) {
  for (std::size_t p = 0; p + 1 < Size(*e); p++) {
    if (!Is_mark(*e, p + 1, '{')) continue;
    const std::string& w = Word(*e, p);
    if (w == "fog") Adapt_fog(e, run, p);
    else if (w == "texture") Adapt_texture(e, run, p);
    else if (w == "height_field") Adapt_height_field(e, run, p);
    if (!w.empty()) Adapt_shape_block(e, run, p);
  }
}

// "#version 1.0;" in front, so that the copy renders the same with or
// without +MV1.0 (not when the file sets a version itself). It goes on the
// first line, after a UTF-8 byte order mark.
void Put_version(Scene_edit* e, Adapt_run* run) {
  for (std::size_t p = 0; p + 1 < Size(*e); p++)
    if (Is_mark(*e, p, '#') && Word(*e, p + 1) == "version") return;
  e->prefix = "#version 1.0; ";
  Count(run, CHANGE_VERSION);
}

const char Byte_order_mark[] = "\xEF\xBB\xBF";

// The text from `from` to `to` as it is, but for the swallowed words in it.
void Copy_between(const Scene_edit& e, std::size_t from, std::size_t to, std::size_t* next_swallowed, std::string* out) {
  while (*next_swallowed < e.swallowed.size() && e.swallowed[*next_swallowed].start < to) {
    const Swallowed& s = e.swallowed[(*next_swallowed)++];
    out->append(*e.text, from, s.start - from);
    *out += s.replacement;
    from = s.start + s.length;
  }
  out->append(*e.text, from, to - from);
}

std::string Write_copy(const Scene_edit& e) {
  const std::string& text = *e.text;
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 16);
  std::size_t at = 0;
  if (text.compare(0, 3, Byte_order_mark) == 0) {
    out += Byte_order_mark;
    at = 3;
  }
  out += e.prefix;
  std::size_t next_swallowed = 0;
  for (std::size_t p = 0; p < Size(e); p++) {
    const Scene_token& t = e.sig[p];
    if (t.start < at) continue;  // the byte order mark
    Copy_between(e, at, t.start, &next_swallowed, &out);
    auto edit = e.edits.find(p);
    if (edit == e.edits.end()) {
      out.append(text, t.start, t.length);
    } else {
      // a "/" right before an opening comment would make it a line comment
      if (!out.empty() && out.back() == '/' && edit->second.before.compare(0, 2, "/*") == 0) out += ' ';
      out += edit->second.before;
      if (edit->second.replaced) out += edit->second.replacement;
      else out.append(text, t.start, t.length);
      out += edit->second.after;
    }
    at = t.start + t.length;
  }
  Copy_between(e, at, text.size(), &next_swallowed, &out);
  return out;
}

}  // namespace

std::string Adapt_file(const std::string& text, Adapt_run* run) {
  Scene_edit e;
  Read_scene(&e, text, run, true);
  Adapt_blocks(&e, run);
  Adapt_tokens(&e, run);
  Put_version(&e, run);
  return Write_copy(e);
}

std::vector<Change_count> Changes_made(const Adapt_run& run) {
  std::vector<Change_count> changes;
  for (int c = 0; c < CHANGE_COUNT; c++) {
    long n = c < static_cast<int>(run.count.size()) ? run.count[c] : 0;
    if (n > 0) changes.push_back({Change_text[c], n});
    if (c == CHANGE_INCLUDE)
      for (const auto& r : run.rename_count)
        changes.push_back({"name " + r.first + " -> " + run.renamed.at(r.first) + " (a POV-Ray 3.7 keyword)", r.second});
  }
  return changes;
}

std::string Summary_text(const std::vector<Change_count>& changes) {
  std::string text;
  for (const Change_count& c : changes) text += std::to_string(c.count) + " " + c.what + "\n";
  return text;
}

std::vector<std::string> Adapt_texts(const std::vector<std::string>& texts, std::vector<Change_count>* changes) {
  Adapt_run run;
  for (const std::string& text : texts) Learn_names(text, &run);
  Choose_new_names(&run);
  std::vector<std::string> copies;
  for (const std::string& text : texts) copies.push_back(Adapt_file(text, &run));
  if (changes) *changes = Changes_made(run);
  return copies;
}

std::string Adapt_text(const std::string& text, std::vector<Change_count>* changes) {
  return Adapt_texts(std::vector<std::string>(1, text), changes)[0];
}
