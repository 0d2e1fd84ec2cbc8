// The rewrites that make a 1.0 scene render on POV-Ray 3.7 (started with
// +MV1.0 or not: each copy starts with "#version 1.0;"). Each rewrite
// works on tokens and on the block a token stands in; nothing is moved,
// so a copy has the lines of its file and POV-Ray's messages point at the
// same lines.
#include "adapt/adapt.h"

#include <algorithm>
#include <cstddef>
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

const std::size_t NONE = static_cast<std::size_t>(-1);

// One file being adapted. Positions are indexes into `sig`, the
// significant tokens (no blanks, no comments); edits are kept per token
// and applied when the copy is written out.
struct Scene_edit {
  const std::string* text;
  std::vector<Scene_token> tokens;
  std::vector<std::string> word;    // per token: the word as the language reads it
  std::vector<std::size_t> sig;     // token index of each significant position
  std::vector<std::size_t> depth;   // per position: braces open around it
  std::vector<std::size_t> close;   // per position of a "{": position of its "}" (or sig.size())
  std::vector<std::string> before;  // per token: text put in front of it
  std::vector<std::string> after;   // per token: text put after it
  std::vector<std::string> replacement;
  std::vector<char> replaced;
};

// What all the files of one run share: declared names, every word used,
// the new names and the counts.
struct Run_state {
  std::map<std::string, std::string> declared;  // name -> first token of its value
  std::set<std::string> words;
  std::map<std::string, std::string> renamed;   // old name -> new name
  std::map<std::string, long> rename_count;
  long count[CHANGE_COUNT];
};

std::size_t Size(const Scene_edit& e) { return e.sig.size(); }

const Scene_token& Token_at(const Scene_edit& e, std::size_t p) { return e.tokens[e.sig[p]]; }

// The word at position p, or "" when p holds no word (or is out of range).
const std::string& Word(const Scene_edit& e, std::size_t p) {
  static const std::string empty;
  return p < Size(e) ? e.word[e.sig[p]] : empty;
}

bool Is_mark(const Scene_edit& e, std::size_t p, char mark) {
  if (p >= Size(e)) return false;
  const Scene_token& t = Token_at(e, p);
  return t.kind == SCENE_MARK && (*e.text)[t.start] == mark;
}

bool Is_kind(const Scene_edit& e, std::size_t p, Scene_token_kind kind) {
  return p < Size(e) && Token_at(e, p).kind == kind;
}

void Replace(Scene_edit* e, std::size_t p, const std::string& text) {
  std::size_t t = e->sig[p];
  e->replacement[t] = text;
  e->replaced[t] = 1;
}

bool Is_replaced(const Scene_edit& e, std::size_t p) { return e.replaced[e.sig[p]] != 0; }

void Put_before(Scene_edit* e, std::size_t p, const std::string& text) {
  std::size_t t = e->sig[p];
  e->before[t] = e->before[t] + text;
}

void Put_after(Scene_edit* e, std::size_t p, const std::string& text) {
  std::size_t t = e->sig[p];
  e->after[t] = text + e->after[t];
}

bool One_of(const std::string& word, std::initializer_list<const char*> list) {
  for (const char* w : list)
    if (word == w) return true;
  return false;
}

// A name the scene declares or uses (not a keyword of either language,
// unless it is a name this run renames).
bool Is_name(const Run_state& run, const std::string& word) {
  if (word.empty() || Is_version1_keyword(word)) return false;
  return !Is_povray37_word(word) || run.renamed.count(word) != 0;
}

bool Is_keyword(const Run_state& run, const std::string& word) { return !word.empty() && !Is_name(run, word); }

std::string Lower(const std::string& word) {
  std::string lower = word;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// --- Reading the file ------------------------------------------------------

// The 1.0 tokenizer swallows case_sensitive_yes, _no and _opt (any
// capitals) and from there on reads keywords (with _no also names) without
// regard to capitals. POV-Ray 3.7 knows neither, so the switches become
// comments and the words are written the way the switch made them read.
void Fold_capitals(Scene_edit* e, Run_state* run, std::vector<char>* dropped) {
  enum { SENSITIVE, INSENSITIVE, KEYWORDS_ONLY } mode = SENSITIVE;
  std::map<std::string, std::string> first_spelling;
  for (std::size_t t = 0; t < e->tokens.size(); t++) {
    const Scene_token& token = e->tokens[t];
    if (token.kind != SCENE_WORD) continue;
    std::string text = e->text->substr(token.start, token.length);
    std::string lower = Lower(text);
    if (lower == "case_sensitive_yes" || lower == "case_sensitive_no" || lower == "case_sensitive_opt") {
      mode = lower == "case_sensitive_yes" ? SENSITIVE : lower == "case_sensitive_no" ? INSENSITIVE : KEYWORDS_ONLY;
      e->replacement[t] = "/* " + text + " */";
      e->replaced[t] = 1;
      (*dropped)[t] = 1;
      run->count[CHANGE_CASE_SWITCH]++;
      continue;
    }
    std::string reads = text;
    if (mode != SENSITIVE && Is_version1_keyword(lower)) {
      reads = lower;
      if (reads != text) run->count[CHANGE_CASE_KEYWORD]++;
    } else if (mode == INSENSITIVE) {
      auto known = first_spelling.emplace(lower, text).first;
      reads = known->second;
      if (reads != text) run->count[CHANGE_CASE_NAME]++;
    }
    e->word[t] = reads;
    if (reads != text) {
      e->replacement[t] = reads;
      e->replaced[t] = 1;
    }
  }
}

void Read_scene(Scene_edit* e, const std::string& text, Run_state* run) {
  e->text = &text;
  e->tokens = Scan_scene(text);
  std::size_t n = e->tokens.size();
  e->word.assign(n, std::string());
  e->before.assign(n, std::string());
  e->after.assign(n, std::string());
  e->replacement.assign(n, std::string());
  e->replaced.assign(n, 0);
  for (std::size_t t = 0; t < n; t++)
    if (e->tokens[t].kind == SCENE_WORD) e->word[t] = text.substr(e->tokens[t].start, e->tokens[t].length);
  std::vector<char> dropped(n, 0);
  Fold_capitals(e, run, &dropped);

  std::vector<std::size_t> open;
  for (std::size_t t = 0; t < n; t++) {
    if (Is_trivia(e->tokens[t]) || dropped[t]) continue;
    std::size_t p = e->sig.size();
    e->sig.push_back(t);
    e->close.push_back(NONE);
    bool is_open = e->tokens[t].kind == SCENE_MARK && text[e->tokens[t].start] == '{';
    bool is_close = e->tokens[t].kind == SCENE_MARK && text[e->tokens[t].start] == '}';
    if (is_close && !open.empty()) {
      e->close[open.back()] = p;
      open.pop_back();
    }
    e->depth.push_back(open.size());
    if (is_open) open.push_back(p);
  }
  for (std::size_t p : open) e->close[p] = e->sig.size();
  for (std::size_t t = 0; t < n; t++)
    if (!e->word[t].empty() && !dropped[t]) run->words.insert(e->word[t]);
}

// "declare NAME =" or "#declare NAME =" at position p (the word declare).
bool Is_declaration(const Scene_edit& e, std::size_t p) {
  return Word(e, p) == "declare" && e.depth[p] == 0 && Is_kind(e, p + 1, SCENE_WORD) && Is_mark(e, p + 2, '=');
}

// The first token of each declared value ("union", "sphere", "<", "1", ...).
void Collect_declarations(const Scene_edit& e, Run_state* run) {
  for (std::size_t p = 0; p < Size(e); p++) {
    if (!Is_declaration(e, p)) continue;
    std::string value;
    if (p + 3 < Size(e)) value = e.text->substr(Token_at(e, p + 3).start, Token_at(e, p + 3).length);
    if (!Word(e, p + 3).empty()) value = Word(e, p + 3);
    run->declared.emplace(Word(e, p + 1), value);
  }
}

// Declared names that POV-Ray 3.7 keeps for itself get a trailing "_"
// (more if that name is taken too).
void Choose_new_names(Run_state* run) {
  for (const auto& d : run->declared) {
    const std::string& name = d.first;
    if (!Is_povray37_word(name) || Is_version1_keyword(name)) continue;
    std::string new_name = name + "_";
    while (run->words.count(new_name) || Is_povray37_word(new_name) || Is_version1_keyword(new_name))
      new_name += "_";
    run->renamed[name] = new_name;
    run->words.insert(new_name);
  }
}

// --- The blocks ------------------------------------------------------------

// The items directly inside the block opened at `open`: a nested block
// counts as its "{" and a vector as its "<" (what is inside either is left
// out).
std::vector<std::size_t> Block_items(const Scene_edit& e, std::size_t open) {
  std::vector<std::size_t> items;
  std::size_t end = e.close[open];
  for (std::size_t p = open + 1; p < end && p < Size(e); p++) {
    items.push_back(p);
    if (Is_mark(e, p, '{')) {
      p = e.close[p];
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

std::vector<Member> Members_after_first(const Scene_edit& e, const Run_state& run,
                                        const std::vector<std::size_t>& items, bool composite) {
  std::vector<Member> members;
  for (std::size_t i = 1; i < items.size(); i++) {
    std::size_t p = items[i];
    const std::string& w = Word(e, p);
    bool block = Is_mark(e, p + 1, '{');
    bool member_word = composite ? One_of(w, {"object", "composite", "union"})
                                 : Is_shape_word(w) || Is_csg_word(w) || w == "object";
    if (member_word && block) {
      members.push_back({p, e.close[p + 1], false});
    } else if (Is_name(run, w)) {
      bool argument = i > 0 && One_of(Word(e, items[i - 1]), {"translate", "rotate", "scale"});
      if (!argument) members.push_back({p, p, true});
    }
  }
  return members;
}

// The first token of a name's declared value ("union", "sphere", "<", ...),
// or "" when the name is declared elsewhere.
std::string Declared_as(const Run_state& run, const std::string& name) {
  auto d = run.declared.find(name);
  return d == run.declared.end() ? std::string() : d->second;
}

// "sphere { Name ... }": in 1.0 a shape keyword takes a declared shape of
// its kind, in 3.7 that is object { Name ... }. A union, intersection or
// composite that starts with a name and has more members keeps that name's
// members and adds its own; 3.7 takes the name only as object { Name }.
// A difference of a name and more shapes intersected the name with the
// next shape and took away only the ones after it.
void Adapt_shape_block(Scene_edit* e, Run_state* run, std::size_t p) {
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
    run->count[CHANGE_SHAPE_NAME]++;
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
    run->count[CHANGE_DIFFERENCE_NAME]++;
    return;
  }
  if (!composite && (type == "union" || type == "intersection" || type == "difference")) {
    // 1.0 kept the container of the declared shape, whatever keyword was written
    std::string container = type == "union" ? "union" : "intersection";
    if (container != kw) Replace(e, p, container);
  }
  Put_before(e, first, "object { ");
  Put_after(e, first, " }");
  run->count[CHANGE_MEMBER_NAME]++;
}

// "fog { color ... 200 }": 3.7 wants the keyword distance before the number.
void Adapt_fog(Scene_edit* e, Run_state* run, std::size_t p) {
  for (std::size_t q : Block_items(*e, p + 1)) {
    if (!Is_kind(*e, q, SCENE_NUMBER) || q == 0) continue;
    bool value_of_keyword = Is_keyword(*run, Word(*e, q - 1));
    bool signed_value = Is_mark(*e, q - 1, '-') || Is_mark(*e, q - 1, '+');
    if (value_of_keyword || signed_value) continue;
    Put_before(e, q, "distance ");
    run->count[CHANGE_FOG]++;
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
void Adapt_height_field(Scene_edit* e, Run_state* run, std::size_t p) {
  for (std::size_t q : Block_items(*e, p + 1)) {
    if (Word(*e, q) != "water_level") continue;
    std::size_t v = q + 1;
    if (Is_mark(*e, v, '+') || Is_mark(*e, v, '-')) v++;
    if (!Is_kind(*e, v, SCENE_NUMBER)) continue;  // a declared number: left as written
    const Scene_token& t = Token_at(*e, v);
    std::string quotient = Divided_by_256(e->text->substr(t.start, t.length));
    if (quotient.empty()) continue;
    Replace(e, v, quotient);
    run->count[CHANGE_WATER_LEVEL]++;
  }
}

// In a texture: frequency or phase with no normal pattern to act on (1.0
// ignored them; 3.7 stops with "No normal type given"), and "once" (1.0
// read it and used it nowhere; 3.7 stops) become comments.
void Adapt_texture(Scene_edit* e, Run_state* run, std::size_t p) {
  std::vector<std::size_t> items = Block_items(*e, p + 1);
  bool has_normal = false;
  bool has_name = false;
  for (std::size_t q : items) {
    const std::string& w = Word(*e, q);
    if (One_of(w, {"bumps", "dents", "ripples", "waves", "wrinkles", "bump_map", "bumpy1", "bumpy2", "bumpy3", "normal"}))
      has_normal = true;
    if (Is_name(*run, w)) has_name = true;  // a declared texture may bring its own normal
  }
  for (std::size_t q : items) {
    const std::string& w = Word(*e, q);
    if (w == "once") {
      Put_before(e, q, "/* ");
      Put_after(e, q, " */");
      run->count[CHANGE_ONCE]++;
    } else if ((w == "frequency" || w == "phase") && !has_normal && !has_name) {
      std::size_t v = q + 1;
      if (Is_mark(*e, v, '+') || Is_mark(*e, v, '-')) v++;
      if (!Is_kind(*e, v, SCENE_NUMBER) && !Is_kind(*e, v, SCENE_WORD)) continue;
      Put_before(e, q, "/* ");
      Put_after(e, v, " */");
      run->count[CHANGE_WAVE_ALONE]++;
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
void Adapt_tokens(Scene_edit* e, Run_state* run) {
  bool in_directive = false;  // a directive has begun and not yet met its ";"
  std::size_t directive_depth = 0;
  for (std::size_t p = 0; p < Size(*e); p++) {
    const std::string& w = Word(*e, p);
    bool after_hash = p > 0 && Is_mark(*e, p - 1, '#');
    bool value = p > 0 && Is_mark(*e, p - 1, '=');
    if (in_directive && e->depth[p] == directive_depth && !value && !after_hash && Starts_statement(*e, p))
      in_directive = false;
    if ((after_hash && !w.empty()) || Is_declaration(*e, p)) {
      in_directive = true;
      directive_depth = e->depth[p];
    }
    if (Is_mark(*e, p, ';')) {
      if (in_directive && e->depth[p] == directive_depth) {
        in_directive = false;
        continue;
      }
      Replace(e, p, " ");
      run->count[CHANGE_SEMICOLON]++;
    } else if (w.empty()) {
      continue;
    } else if (Is_declaration(*e, p) && !after_hash) {
      Replace(e, p, "#declare");
      run->count[CHANGE_DECLARE]++;
    } else if (w == "include" && !after_hash && Is_kind(*e, p + 1, SCENE_STRING)) {
      Replace(e, p, "#include");
      run->count[CHANGE_INCLUDE]++;
    } else if (run->renamed.count(w)) {
      Replace(e, p, run->renamed[w]);
      run->rename_count[w]++;
    } else if (w == "alpha") {
      Replace(e, p, "filter");
      run->count[CHANGE_ALPHA]++;
    } else if (w == "composite" && Is_mark(*e, p + 1, '{') && !Is_replaced(*e, p)) {
      Replace(e, p, "union");
      run->count[CHANGE_COMPOSITE]++;
    }
  }
}

void Adapt_blocks(Scene_edit* e, Run_state* run) {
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
void Put_version(Scene_edit* e, Run_state* run) {
  for (std::size_t p = 0; p + 1 < Size(*e); p++)
    if (Is_mark(*e, p, '#') && Word(*e, p + 1) == "version") return;
  std::size_t t = e->text->compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  if (t < e->tokens.size()) e->before[t] = "#version 1.0; " + e->before[t];
  else if (t > 0) e->after[t - 1] += "#version 1.0; ";
  else return;  // an empty file: its copy is the directive alone (see Adapt_scenes)
  run->count[CHANGE_VERSION]++;
}

std::string Write_copy(const Scene_edit& e) {
  std::string out;
  out.reserve(e.text->size() + e.text->size() / 8 + 16);
  for (std::size_t t = 0; t < e.tokens.size(); t++) {
    out += e.before[t];
    if (e.replaced[t]) out += e.replacement[t];
    else out.append(*e.text, e.tokens[t].start, e.tokens[t].length);
    out += e.after[t];
  }
  return out;
}

}  // namespace

std::vector<Change_count> Adapt_scenes(std::vector<Scene_file>* files) {
  Run_state run;
  std::fill(std::begin(run.count), std::end(run.count), 0L);
  std::vector<Scene_edit> edits(files->size());
  for (std::size_t f = 0; f < files->size(); f++) Read_scene(&edits[f], (*files)[f].text, &run);
  for (const Scene_edit& e : edits) Collect_declarations(e, &run);
  Choose_new_names(&run);
  for (std::size_t f = 0; f < files->size(); f++) {
    Scene_edit& e = edits[f];
    Adapt_blocks(&e, &run);
    Adapt_tokens(&e, &run);
    Put_version(&e, &run);
    if (e.tokens.empty()) run.count[CHANGE_VERSION]++;
    (*files)[f].adapted = e.tokens.empty() ? std::string("#version 1.0; ") : Write_copy(e);
  }

  std::vector<Change_count> changes;
  for (int c = 0; c < CHANGE_COUNT; c++) {
    if (run.count[c] > 0) changes.push_back({Change_text[c], run.count[c]});
    if (c == CHANGE_INCLUDE)
      for (const auto& r : run.rename_count)
        changes.push_back({"name " + r.first + " -> " + run.renamed[r.first] + " (a POV-Ray 3.7 keyword)", r.second});
  }
  return changes;
}

std::string Adapt_text(const std::string& text, std::vector<Change_count>* changes) {
  std::vector<Scene_file> files(1);
  files[0].text = text;
  std::vector<Change_count> made = Adapt_scenes(&files);
  if (changes) *changes = made;
  return files[0].adapted;
}

std::string Summary_text(const std::vector<Change_count>& changes) {
  std::string text;
  for (const Change_count& c : changes) text += std::to_string(c.count) + " " + c.what + "\n";
  return text;
}
