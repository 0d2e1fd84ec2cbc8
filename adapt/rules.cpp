// The rewrites. Each works on tokens and on the block a token stands in;
// nothing is moved, so a copy has the lines of its file and POV-Ray's
// messages point at the same lines.
#include "adapt/rules.h"

#include <algorithm>
#include <cstddef>

#include "adapt/words.h"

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

void Count(Adapt_run* run, int change, long times) {
  if (run->count.size() < CHANGE_COUNT) run->count.resize(CHANGE_COUNT, 0);
  run->count[change] += times;
}

namespace {

// A name the scene declares or uses (not a keyword of either language,
// unless it is a name this run renames).
bool Is_name(const Adapt_run& run, const std::string& word) {
  if (word.empty() || Is_version1_keyword(word)) return false;
  return !Is_povray37_word(word) || run.renamed.count(word) != 0;
}

bool Is_keyword(const Adapt_run& run, const std::string& word) { return !word.empty() && !Is_name(run, word); }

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
    std::string quotient = Divided_by_256(Token_text(*e, v));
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

}  // namespace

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
