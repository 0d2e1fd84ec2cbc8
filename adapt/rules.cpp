// The rewrites. Each works on tokens and on the block a token stands in;
// nothing is moved, so a copy has the lines of its file and POV-Ray's
// messages point at the same lines.
#include "adapt/rules.h"

#include <algorithm>
#include <cstddef>
#include <functional>

#include "adapt/language.h"
#include "adapt/patterns.h"
#include "adapt/words.h"

// ORDER CHANGE
const char* const Change_text[CHANGE_COUNT] = {
    "declare -> #declare",
    "include -> #include",
    "version -> #version",
    "; -> blank (1.0 ignored it)",
    "alpha -> filter",
    "composite -> union",
    "shape { name } -> object { name }",
    "name among the shapes of a union or intersection -> object { name }",
    "difference { name shape ... } -> difference { intersection { object { name } shape } ... }",
    "fog distance without its keyword -> distance",
    "hollow added to an object around the camera (with fog, which 3.7 leaves out inside a solid object)",
    "texture name that POV-Ray 3.7 declares as a pigment, finish or normal -> pigment { name } ...",
    "texture in bounded_by or clipped_by -> comment",
    "declared object with a texture in bounded_by or clipped_by -> a copy of it without the texture",
    "colour items before a colour name -> comment (1.0's name set the whole colour, 3.7 takes it first only)",
    "tiles texture: its finish and normal -> into each tile",
    "frequency or phase without a normal pattern -> comment",
    "once in a texture -> comment",
    "picture axes of an image, bump or material map -> comment, the map rotated onto them (3.7 ignores them)",
    "marble or wood -> pigment { triangle_wave } (1.0's wave; 3.7 makes it ramp_wave)",
    "gradient -> pigment { function { ... } } (1.0's: mirrored at 0, the axes added up)",
    "turbulence of agate, granite, spotted, checker or an image map -> pigment { turbulence 0 } (1.0 ignored it)",
    "case_sensitive_... -> comment",
    "keyword written in capitals -> lower case",
    "name written in other capitals -> as first written",
    "file name -> the name of the file found",
    "stones.inc -> stoneold.inc",
    "iff picture -> png",
    "dump picture -> png",
    "comment never closed -> closed at the end of the file",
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

// A name at p: a word right after "#" is a directive's, never a name.
bool Is_name_at(const Scene_edit& e, const Adapt_run& run, std::size_t p) {
  return Is_name(run, Word(e, p)) && !(p > 0 && Is_mark(e, p - 1, '#'));
}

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
const std::initializer_list<const char*> Transformation_words = {"translate", "rotate", "scale"};
const std::initializer_list<const char*> Finish_words = {
    "ambient", "diffuse", "brilliance", "phong", "phong_size", "specular", "roughness",
    "reflection", "refraction", "ior", "metallic"};
const std::initializer_list<const char*> Normal_words = {"bumps", "dents", "ripples", "waves", "wrinkles"};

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
    } else if (Is_name_at(e, run, p)) {
      bool argument = i > 0 && One_of(Word(e, items[i - 1]), Transformation_words);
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

// A shape, CSG or composite block at p that starts with a declared shape's
// name: its items, the first one's declared kind and the members after it.
struct Name_block {
  std::vector<std::size_t> items;
  std::string type;
  std::vector<Member> members;
};

bool Read_name_block(const Scene_edit& e, const Adapt_run& run, std::size_t p, Name_block* b) {
  const std::string& kw = Word(e, p);
  bool composite = kw == "composite";
  bool shape = Is_shape_word(kw);
  if (!shape && !Is_csg_word(kw) && !composite) return false;
  b->items = Block_items(e, p + 1);
  if (b->items.empty() || !Is_name_at(e, run, b->items[0])) return false;
  b->type = Declared_as(run, Word(e, b->items[0]));
  if (!b->type.empty() && !Is_shape_word(b->type) && !Is_csg_word(b->type) && b->type != "object" &&
      b->type != "composite")
    return false;  // a declared vector or number: the later syntax "sphere { Centre 1 }"
  if (b->type.empty() && b->items.size() > 1) {
    std::size_t next = b->items[1];
    if (Is_kind(e, next, SCENE_NUMBER) || Is_mark(e, next, '<') || Is_mark(e, next, '-') ||
        Is_mark(e, next, '+') || Is_name_at(e, run, next))
      if (shape) return false;  // a value follows the name: it is no declared shape
  }
  b->members = shape ? std::vector<Member>() : Members_after_first(e, run, b->items, composite);
  return true;
}

}  // namespace

std::size_t Lone_name_of(const Scene_edit& e, const Adapt_run& run, std::size_t p) {
  if (Word(e, p) == "object" && Is_mark(e, p + 1, '{')) {
    std::vector<std::size_t> items = Block_items(e, p + 1);
    return items.size() == 1 && Is_name_at(e, run, items[0]) ? items[0] : 0;
  }
  Name_block b;
  return Read_name_block(e, run, p, &b) && b.members.empty() ? b.items[0] : 0;
}

std::string Lone_name_kind(const Adapt_run& run, const std::string& name) {
  std::string type = Declared_as(run, name);
  return Is_shape_word(type) || Is_csg_word(type) || type == "composite" || type == "object" ? type : "object";
}

namespace {

// "sphere { Name ... }": in 1.0 a shape keyword takes a declared shape of
// its kind, in 3.7 that is object { Name ... }. A union, intersection or
// composite that starts with a name and has more members keeps that name's
// members and adds its own; 3.7 takes the name only as object { Name }.
// A difference of a name and more shapes intersected the name with the
// next shape and took away only the ones after it.
void Adapt_shape_block(Scene_edit* e, Adapt_run* run, std::size_t p) {
  const std::string& kw = Word(*e, p);
  bool composite = kw == "composite";
  Name_block b;
  if (!Read_name_block(*e, *run, p, &b)) return;
  const std::vector<std::size_t>& items = b.items;
  const std::vector<Member>& members = b.members;
  const std::string& type = b.type;
  std::size_t first = items[0];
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

// The kind of value a name stands for where the run itself does not
// declare it: the first word of what POV-Ray 3.7's own include files
// declare it as ("pigment", "finish", ...), names declared as other names
// followed; "" when unknown.
std::string Library_kind(const Adapt_run& run, std::string name) {
  if (run.declared.count(name)) return std::string();
  for (int steps = 0; steps < 16; steps++) {
    auto found = run.library.find(name);
    if (found == run.library.end()) return std::string();
    if (!run.library.count(found->second) || found->second == name) return found->second;
    name = found->second;
  }
  return std::string();
}

// Whether the item at index i of a block is the value of the keyword
// before it ("color Red", "ambient Glow", "- 0.5").
bool Is_value(const Scene_edit& e, const Adapt_run& run, const std::vector<std::size_t>& items, std::size_t i) {
  if (i == 0) return false;
  std::size_t before = items[i - 1];
  bool directive = before > 0 && Is_mark(e, before - 1, '#');  // its word takes no value, whatever it is renamed
  return (Is_keyword(run, Word(e, before)) && !directive) || Is_mark(e, before, '-') || Is_mark(e, before, '+');
}

// The value that follows a keyword at q: a number (signed or not) or a
// name; the position of its last token, or q when there is none.
std::size_t Value_end(const Scene_edit& e, const Adapt_run& run, std::size_t q) {
  std::size_t v = q + 1;
  if (Is_mark(e, v, '+') || Is_mark(e, v, '-')) v++;
  return Is_kind(e, v, SCENE_NUMBER) || Is_name_at(e, run, v) ? v : q;
}

// The tokens from `first` to `last` as the copy has them, one blank apart
// (words as 1.0 read them, renamed names renamed).
std::string Tokens_text(const Scene_edit& e, const Adapt_run& run, std::size_t first, std::size_t last) {
  std::string text;
  for (std::size_t p = first; p <= last; p++) {
    std::string w = Word(e, p);
    auto renamed = run.renamed.find(w);
    if (!text.empty()) text += ' ';
    text += w.empty() ? Token_text(e, p) : renamed != run.renamed.end() ? renamed->second : w;
  }
  return text;
}

// "texture { tiles { texture { ... } tile2 texture { ... } } phong 1 }":
// 1.0 took only the colours of the tile textures and the finish and normal
// of the texture around them; 3.7 takes whole tile textures and nothing
// but transformations around them. So the finish and normal items around
// the tiles go into each tile texture (after its own, which 1.0 ignored;
// frequency and phase only with a normal pattern, and none into a tile
// that is a tiles texture itself), and every item but a transformation
// becomes a comment.
void Adapt_tiles(Scene_edit* e, Adapt_run* run, const std::vector<std::size_t>& items, std::size_t close) {
  std::vector<std::size_t> tile_ends;  // the "}" of each tile texture
  std::string moved, waves;
  bool changed = false, normal = false;
  // An item of a keyword reaches up to the next keyword (its values between).
  for (std::size_t i = 0; i < items.size();) {
    std::size_t j = i + 1;
    if (Is_mark(*e, items[i], '#')) {  // "#" and its word (after any more "#")
      while (j < items.size() && Is_mark(*e, items[j], '#')) j++;
      j = std::min(j + 1, items.size());
    }
    while (j < items.size() && !Is_keyword(*run, Word(*e, items[j])) && !Is_mark(*e, items[j], '#')) j++;
    std::size_t first = items[i];
    std::size_t last = j < items.size() ? items[j] - 1 : close - 1;
    bool plain = true;  // the values are numbers and vectors
    for (std::size_t q = first + 1; q <= last; q++)
      plain = plain && (Is_kind(*e, q, SCENE_NUMBER) || Is_mark(*e, q, '<') || Is_mark(*e, q, '>') ||
                        Is_mark(*e, q, ',') || Is_mark(*e, q, '-') || Is_mark(*e, q, '+'));
    const std::string w = Word(*e, first);
    i = j;
    if (w == "tiles") {
      for (std::size_t q : Block_items(*e, first + 1)) {
        if (Word(*e, q) != "texture" || !Is_mark(*e, q + 1, '{') || Close_of(*e, q + 1) >= Size(*e)) continue;
        bool tiles_inside = false;
        for (std::size_t t : Block_items(*e, q + 1)) tiles_inside = tiles_inside || Word(*e, t) == "tiles";
        if (!tiles_inside) tile_ends.push_back(Close_of(*e, q + 1));
      }
      continue;
    }
    if (!Is_keyword(*run, w) || One_of(w, Transformation_words) || !Comment_out(e, first, last)) continue;  // a directive stays
    changed = true;
    if (!plain) continue;
    if (One_of(w, Finish_words) || One_of(w, Normal_words)) moved += Tokens_text(*e, *run, first, last) + " ";
    if (w == "frequency" || w == "phase") waves += Tokens_text(*e, *run, first, last) + " ";
    normal = normal || One_of(w, Normal_words);
  }
  if (!changed) return;
  if (normal) moved += waves;
  for (std::size_t end : tile_ends)
    if (!moved.empty()) Put_before(e, end, moved);
  Count(run, CHANGE_TILES);
}

// What 3.7 renders otherwise in a 1.0 texture (adapt/patterns.h): the axes
// of its maps, its marble, wood, gradient and turbulence.
void Adapt_texture_patterns(Scene_edit* e, Adapt_run* run, std::size_t p, const std::vector<std::size_t>& items) {
  for (std::size_t q : items)
    if (One_of(Word(*e, q), {"image_map", "bump_map", "material_map"}) && !Is_mark(*e, q - 1, '#') &&
        Adapt_map_axes(e, run->known, q))
      Count(run, CHANGE_MAP_AXES);
  static const int Counted[] = {-1, CHANGE_TRIANGLE_WAVE, CHANGE_GRADIENT, CHANGE_TURBULENCE};
  Pattern_change c = Adapt_pattern(e, run->known, p + 1, items);
  if (c != PATTERN_NONE) Count(run, Counted[c]);
}

// In a texture: frequency or phase with no normal pattern to act on (1.0
// ignored them; 3.7 stops with "No normal type given"), and "once" (1.0
// read it and used it nowhere; 3.7 stops) become comments; so does all
// around tiles but transformations (Adapt_tiles). Where `ignored` is not
// set, the other rewrite: a name that POV-Ray 3.7's own include files
// declare as a pigment, finish or normal, where 1.0's were textures, gets
// that block around it.
void Adapt_texture(Scene_edit* e, Adapt_run* run, std::size_t p, bool ignored) {
  std::vector<std::size_t> items = Block_items(*e, p + 1);
  bool has_normal = false;
  bool has_texture_name = false;  // a declared texture may bring its own normal
  for (std::size_t i = 0; i < items.size(); i++) {
    const std::string w = Word(*e, items[i]);
    if (w == "tiles" && Is_mark(*e, items[i] + 1, '{')) {
      if (ignored) Adapt_tiles(e, run, items, Close_of(*e, p + 1));
      return;
    }
    if (One_of(w, Normal_words) || One_of(w, {"bump_map", "bumpy1", "bumpy2", "bumpy3", "normal"})) has_normal = true;
    if (!Is_name_at(*e, *run, items[i]) || Is_value(*e, *run, items, i)) continue;
    std::string kind = Library_kind(*run, w);
    if (!One_of(kind, {"pigment", "finish", "normal"})) {
      has_texture_name = true;
      continue;
    }
    has_normal = has_normal || kind == "normal";
    if (ignored) continue;
    Put_before(e, items[i], kind + " { ");
    Put_after(e, items[i], " }");
    Count(run, CHANGE_KIND);
  }
  if (!ignored) {
    Adapt_texture_patterns(e, run, p, items);
    return;
  }
  for (std::size_t q : items) {
    const std::string w = Word(*e, q);
    if (Is_mark(*e, q - 1, '#')) {  // a directive's word stays
      continue;
    } else if (w == "once") {
      if (Comment_out(e, q, q)) Count(run, CHANGE_ONCE);
    } else if ((w == "frequency" || w == "phase") && !has_normal && !has_texture_name) {
      if (Comment_out(e, q, Value_end(*e, *run, q))) Count(run, CHANGE_WAVE_ALONE);
    }
  }
}

// "clipped_by { plane { ... texture { ... } } }": 1.0 let a shape in a
// bounded_by or clipped_by have a texture and never used it; 3.7 stops
// ("Illegal texture or patch in clip, bound or object pattern").
void Adapt_bound(Scene_edit* e, Adapt_run* run, std::size_t p) {
  std::size_t end = Close_of(*e, p + 1);
  for (std::size_t q = p + 2; q + 1 < end; q++) {
    if (Word(*e, q) != "texture" || !Is_mark(*e, q + 1, '{')) continue;
    std::size_t close = Close_of(*e, q + 1);
    if (close >= Size(*e)) return;
    if (Comment_out(e, q, close)) Count(run, CHANGE_BOUND_TEXTURE);
    q = close;
  }
}

// Whether `name` stands for a colour: declared as one in the run, or in
// POV-Ray 3.7's own include files.
bool Is_colour_name(const Adapt_run& run, const std::string& name) {
  std::string kind = Declared_as(run, name);
  if (kind.empty()) kind = Library_kind(run, name);
  return One_of(kind, {"color", "colour", "rgb", "rgbf", "rgbt", "rgbft"});
}

// "color filter 0.7 DarkGreen filter 0.7": 1.0 read a colour's items in any
// order, a colour name setting all of the colour (its filter too); 3.7
// takes a name first only and stops at one after other items. The items
// before the last name, which it set anew, become comments.
void Adapt_colour_items(Scene_edit* e, Adapt_run* run, std::size_t p) {
  std::size_t q = p + 1, last_name = 0;
  bool found = false;
  while (q < Size(*e)) {
    const std::string w = Word(*e, q);
    if (One_of(w, {"red", "green", "blue", "alpha", "filter"})) {
      std::size_t end = Value_end(*e, *run, q);
      if (end == q) break;
      q = end + 1;
    } else if (Is_name_at(*e, *run, q) && Is_colour_name(*run, w)) {
      last_name = q++;
      found = true;
    } else {
      break;
    }
  }
  if (found && last_name > p + 1 && Comment_out(e, p + 1, last_name - 1)) Count(run, CHANGE_COLOUR_ORDER);
}

// With fog in the scene, an object the camera stands inside gets hollow:
// 3.7 leaves fog out along a ray inside a solid object, so a camera inside
// a plane (a sky) or a sphere around the scene saw no fog at all, which
// 1.0 showed. The camera is the file's last one (POV-Ray renders from the
// last camera of a scene), or for a file without one (an include file) the
// last one of each file of the run that has one. Light sources stay as
// they are. Each object is looked at once for each camera: the time grows
// with the file, not with cameras times objects.
void Adapt_hollow(Scene_edit* e, Adapt_run* run) {
  std::map<std::string, std::size_t> declared;
  std::vector<Point> cameras;
  bool camera = false, known = false;  // the file has a camera; the last one's place is known
  Point last;
  Depth d;
  for (std::size_t p = 0; p < Size(*e); p++) {
    Step(&d, *e, p);
    if (Is_declaration(*e, p, d)) {
      declared[Word(*e, p + 1)] = p + 3;
    } else if (d.depth == 0 && !(p > 0 && Is_mark(*e, p - 1, '=')) && Word(*e, p) == "camera" &&
               Is_mark(*e, p + 1, '{')) {
      camera = true;
      known = Camera_location(*e, run->known, p, &last);
    }
  }
  if (!camera) cameras = run->cameras;
  else if (known) cameras.push_back(last);
  long budget = Inside_budget(Size(*e));  // the time grows with the file, whatever it holds
  d = Depth();
  for (std::size_t p = 0; p + 1 < Size(*e); p++) {
    Step(&d, *e, p);
    const std::string w = Word(*e, p);
    if (d.depth != 0 || !Is_mark(*e, p + 1, '{') || (p > 0 && Is_mark(*e, p - 1, '='))) continue;
    if (w == "light_source" || !(w == "object" || w == "composite" || Is_shape_word(w) || Is_csg_word(w))) continue;
    std::size_t close = Close_of(*e, p + 1);
    if (close >= Size(*e)) continue;
    bool hollow = false;  // anywhere in the block but in blocks inside it (a vector left open holds it too)
    for (std::size_t q = p + 2; q < close; q++) {
      if (Is_mark(*e, q, '{')) q = Close_of(*e, q);
      else hollow = hollow || Word(*e, q) == "hollow";
    }
    bool inside = false;
    for (const Point& at : cameras) inside = inside || Is_inside(*e, run->known, declared, p, at, &budget) == INSIDE_YES;
    if (hollow || !inside) continue;
    Put_before(e, close, "hollow ");
    Count(run, CHANGE_HOLLOW);
  }
}

}  // namespace

// --- Bounds of declared objects with a texture ---------------------------------

namespace {

// The last position of the value of the declaration at p, or p + 3 when it is
// no block ("declare A = B").
std::size_t Value_last(const Scene_edit& e, std::size_t p) {
  std::size_t v = p + 3;
  return Is_mark(e, v + 1, '{') && !Word(e, v).empty() ? Close_of(e, v + 1) : v;
}

// A texture or a part of one (later versions' pigment, finish, normal, material), which 3.7 refuses in a bound.
bool Is_surface_block(const Scene_edit& e, std::size_t q) {
  return One_of(Word(e, q), {"texture", "pigment", "finish", "normal", "material"}) && Is_mark(e, q + 1, '{');
}

// A string that runs to its line's end unclosed.
bool Is_open_string(const Scene_edit& e, std::size_t q) {
  if (!Is_kind(e, q, SCENE_STRING)) return false;
  const std::string token = Token_text(e, q);
  return token.size() < 2 || token.back() != '"';
}

bool Could_be_name(const Scene_edit& e, std::size_t q) {
  const std::string w = Word(e, q);
  return !w.empty() && !Is_version1_keyword(w) && !(q > 0 && Is_mark(e, q - 1, '#'));
}

}  // namespace

void Learn_bounds(const Scene_edit& e, Adapt_run* run) {
  Depth d;
  for (std::size_t p = 0; p + 1 < Size(e); p++) {
    Step(&d, e, p);
    const std::string w = Word(e, p);
    if ((w == "bounded_by" || w == "clipped_by") && Is_mark(e, p + 1, '{')) {
      std::size_t end = Close_of(e, p + 1);
      for (std::size_t q = p + 2; q < end; q++)
        if (Could_be_name(e, q)) run->bound_names.insert(Word(e, q));
    }
    if (!Is_declaration(e, p, d) || p + 3 >= Size(e)) continue;
    std::size_t last = Value_last(e, p);
    if (last >= Size(e) || Is_surface_block(e, p + 3)) continue;  // a declared texture is no object to bound by
    Bound_value value;
    if (last == p + 3) {
      if (!Could_be_name(e, last)) continue;
      value.names.push_back(Word(e, last));
    }
    for (std::size_t q = p + 4; q < last; q++) {
      value.texture = value.texture || Is_surface_block(e, q);
      if (Could_be_name(e, q)) value.names.push_back(Word(e, q));
    }
    run->values[Word(e, p + 1)] = value;
  }
}

void Choose_bound_twins(Adapt_run* run, const std::vector<const std::string*>& texts) {
  // what holds a texture, itself or in a declared object it holds
  std::map<std::string, bool> textured;
  std::function<bool(const std::string&, int)> holds = [&](const std::string& name, int depth) {
    auto known = textured.find(name);
    if (known != textured.end()) return known->second;
    auto v = run->values.find(name);
    textured[name] = false;  // a name that holds itself holds no texture through itself
    bool t = v != run->values.end() && depth < 64 &&
             (v->second.texture || std::any_of(v->second.names.begin(), v->second.names.end(),
                                               [&](const std::string& n) { return holds(n, depth + 1); }));
    textured[name] = t;
    return t;
  };
  std::vector<std::string> needed;
  for (const std::string& name : run->bound_names)
    if (holds(name, 0)) needed.push_back(name);
  std::set<std::string> chosen;
  for (std::size_t i = 0; i < needed.size(); i++) {  // and the ones they hold
    if (!chosen.insert(needed[i]).second) continue;
    for (const std::string& n : run->values[needed[i]].names)
      if (holds(n, 0)) needed.push_back(n);
  }
  if (chosen.empty()) return;
  std::set<std::string> words;
  for (const std::string* text : texts) {
    for (std::size_t at = 0; at < text->size();) {
      Scene_token t = Next_scene_token(*text, at);
      at += t.length;
      if (t.kind == SCENE_WORD) words.insert(text->substr(t.start, t.length));
    }
  }
  for (const std::string& name : chosen) {
    std::string twin = name + "_bound";
    while (words.count(twin) || run->declared.count(twin) || Is_povray37_word(twin)) twin += "_";
    words.insert(twin);
    run->twins[name] = twin;
    auto d = run->declared.find(name);
    if (d != run->declared.end()) run->declared.emplace(twin, d->second);
  }
}

bool Adapt_bound_twins(Scene_edit* e, Adapt_run* run) {
  if (run->twins.empty()) return false;
  std::size_t edits = e->edits.size();
  Depth d;
  for (std::size_t p = 0; p + 1 < Size(*e); p++) {
    Step(&d, *e, p);
    const std::string w = Word(*e, p);
    if ((w == "bounded_by" || w == "clipped_by") && Is_mark(*e, p + 1, '{')) {
      std::size_t end = Close_of(*e, p + 1);
      for (std::size_t q = p + 2; q < end; q++) {
        auto twin = run->twins.find(Word(*e, q));
        if (twin != run->twins.end() && Could_be_name(*e, q)) Replace(e, q, twin->second);
      }
      continue;
    }
    if (!Is_declaration(*e, p, d) || p + 3 >= Size(*e)) continue;
    auto twin = run->twins.find(Word(*e, p + 1));
    std::size_t last = Value_last(*e, p);
    if (twin == run->twins.end() || last >= Size(*e)) continue;
    // the value once more on the same line, its textures left out and the names it holds their copies
    std::string value;
    for (std::size_t q = p + 3; q <= last; q++) {
      if (Is_surface_block(*e, q)) {
        q = Close_of(*e, q + 1);
        continue;
      }
      if (Is_open_string(*e, q)) continue;  // on the copy's line it would take in what follows it
      auto held = run->twins.find(Word(*e, q));
      bool glued = Is_mark(*e, q, '>') || Is_mark(*e, q, ',') || (q > p + 3 && Is_mark(*e, q - 1, '<'));
      value += (glued ? "" : " ") + (held != run->twins.end() && Could_be_name(*e, q) ? held->second : Token_text(*e, q));
    }
    Put_after(e, last, " #declare " + twin->second + " =" + value);
    Count(run, CHANGE_BOUND_TWIN);
  }
  return e->edits.size() > edits;
}

namespace {

// --- Single tokens ---------------------------------------------------------

// "#version 2.0", or "version 2.0" standing as a statement (the same
// before POV-Ray 3.0, where the "#" of a directive was optional; a template
// writes it so), at p (where the depth is `depth`).
bool Is_version_directive(const Scene_edit& e, const Adapt_run& run, std::size_t p, std::size_t depth) {
  if (Word(e, p) != "version") return false;
  if (p > 0 && Is_mark(e, p - 1, '#')) return true;
  return depth == 0 && Is_kind(e, p + 1, SCENE_NUMBER) && !run.declared.count("version");
}

// A statement of the 1.0 language (or of later versions) starts here.
bool Starts_statement(const Scene_edit& e, std::size_t p) {
  std::string w = Word(e, p);
  return One_of(w, {"object", "composite", "camera", "light_source", "fog", "default", "max_trace_level",
                    "declare", "include", "background", "global_settings"}) ||
         Is_shape_word(w) || Is_csg_word(w) || Is_mark(e, p, '#');
}

}  // namespace

// A file name in the copy becomes the name of the file found for it.
void Adapt_file_name(Scene_edit* e, Adapt_run* run, std::size_t p) {
  std::string type;
  if (!Is_file_name(*e, p, &type)) return;
  auto target = run->targets.find(String_contents(Token_text(*e, p)));
  if (target == run->targets.end()) return;
  const Reference_target& t = target->second;
  if (t.name != target->first) {
    Replace(e, p, "\"" + t.name + "\"");
    Count(run, type == "include" && t.name == "stoneold.inc" ? CHANGE_STONES : CHANGE_FILE_NAME);
  }
  if (t.to_png && (type == "iff" || type == "dump")) {
    Replace(e, p - 1, "png");
    Count(run, type == "iff" ? CHANGE_IFF : CHANGE_DUMP);
  }
}

// 1.0 skipped every ";"; 3.7 takes one only at the end of a declaration or
// of #version (#declare R = 1;), so the others become blanks.
void Adapt_tokens(Scene_edit* e, Adapt_run* run) {
  bool in_directive = false;  // a declaration has begun and not yet met its ";"
  std::size_t directive_depth = 0;
  Depth d;
  std::size_t s = 0;  // the next semicolon
  auto semicolons_before = [&](std::size_t offset) {
    for (; s < e->semicolons.size() && e->semicolons[s] < offset; s++) {
      if (in_directive && Depth_after(d) == directive_depth) {
        in_directive = false;
        e->kept.push_back(static_cast<std::uint32_t>(s));
      } else {
        Count(run, CHANGE_SEMICOLON);
      }
    }
  };
  for (std::size_t p = 0; p < Size(*e); p++) {
    semicolons_before(Start(*e, p));
    Step(&d, *e, p);
    std::string w = Word(*e, p);
    bool after_hash = p > 0 && Is_mark(*e, p - 1, '#');
    bool value = p > 0 && Is_mark(*e, p - 1, '=');
    bool declaration = Is_declaration(*e, p, d);
    bool declared_name = p > 0 && Word(*e, p - 1) == "declare" && Is_mark(*e, p + 1, '=');
    bool bare_version = !after_hash && Is_version_directive(*e, *run, p, d.depth);
    if (in_directive && d.depth == directive_depth && !value && !after_hash && Starts_statement(*e, p))
      in_directive = false;
    if (d.depth < directive_depth) in_directive = false;  // the block it stood in has ended
    if ((after_hash && (w == "declare" || w == "version")) || declaration || bare_version) {
      in_directive = true;
      directive_depth = d.depth;
    }
    if (Is_kind(*e, p, SCENE_STRING)) {
      Adapt_file_name(e, run, p);
    } else if (w.empty()) {
      continue;
    } else if (declaration && !after_hash) {
      Replace(e, p, "#declare");
      Count(run, CHANGE_DECLARE);
    } else if (bare_version) {
      Replace(e, p, "#version");
      Count(run, CHANGE_VERSION_HASH);
    } else if (w == "include" && !after_hash && Is_kind(*e, p + 1, SCENE_STRING)) {
      Replace(e, p, "#include");
      Count(run, CHANGE_INCLUDE);
    } else if (run->renamed.count(w) && !after_hash) {
      Replace(e, p, run->renamed[w]);
      run->rename_count[w]++;
    } else if (w == "alpha" && !declared_name) {
      Replace(e, p, "filter");
      Count(run, CHANGE_ALPHA);
    } else if (w == "composite" && Is_mark(*e, p + 1, '{') && !Is_replaced(*e, p)) {
      Replace(e, p, "union");
      Count(run, CHANGE_COMPOSITE);
    }
  }
  semicolons_before(e->text->size());
}

bool Adapt_ignored(Scene_edit* e, Adapt_run* run) {
  std::size_t edits = e->edits.size();
  for (std::size_t p = 0; p + 1 < Size(*e); p++) {
    const std::string w = Word(*e, p);
    if ((w == "color" || w == "colour") && !(p > 0 && Is_mark(*e, p - 1, '#'))) Adapt_colour_items(e, run, p);
    if (!Is_mark(*e, p + 1, '{')) continue;
    if (w == "texture") Adapt_texture(e, run, p, true);
    else if (w == "bounded_by" || w == "clipped_by") Adapt_bound(e, run, p);
  }
  return e->edits.size() > edits;
}

void Adapt_blocks(Scene_edit* e, Adapt_run* run) {
  for (std::size_t p = 0; p + 1 < Size(*e); p++) {
    if (!Is_mark(*e, p + 1, '{')) continue;
    const std::string w = Word(*e, p);
    if (w == "fog") Adapt_fog(e, run, p);
    else if (w == "texture") Adapt_texture(e, run, p, false);
    if (!w.empty()) Adapt_shape_block(e, run, p);
  }
  if (run->fog) Adapt_hollow(e, run);
}

std::string Close_open_comment(std::string copy, Adapt_run* run) {
  Scene_token last{SCENE_BLANK, 0, 0};
  for (std::size_t at = 0; at < copy.size(); at += last.length) last = Next_scene_token(copy, at);
  int depth = Open_comments(copy, last);
  if (depth <= 0) return copy;
  std::size_t end = copy.size();
  if (end > last.start + 2 && copy[end - 1] == '\n') end--;
  if (end > last.start + 2 && copy[end - 1] == '\r') end--;
  std::string close;
  for (int i = 0; i < depth; i++) close += " */";
  // not so that the comment reads as a template's mark, which a copy is not
  if (Template_language(copy) == LANGUAGE_COUNT &&
      Template_language(copy.substr(0, end) + close) != LANGUAGE_COUNT)
    close.erase(0, 1);
  copy.insert(end, close);
  Count(run, CHANGE_OPEN_COMMENT);
  return copy;
}

// "#version 1.0;" in front, so that the copy renders the same with or
// without +MV1.0 (not when the file sets a version itself). It goes on the
// first line, after a UTF-8 byte order mark.
void Put_version(Scene_edit* e, Adapt_run* run) {
  Depth d;
  for (std::size_t p = 0; p < Size(*e); p++) {
    Step(&d, *e, p);
    // the file's own version, where POV-Ray reads one: outside the blocks, with its number
    if (d.depth == 0 && Is_version_directive(*e, *run, p, d.depth) && Is_kind(*e, p + 1, SCENE_NUMBER)) return;
  }
  e->prefix = "#version 1.0; ";
  Count(run, CHANGE_VERSION);
}

bool Is_file_name(const Scene_edit& e, std::size_t p, std::string* type) {
  if (p == 0 || !Is_kind(e, p, SCENE_STRING)) return false;
  std::string w = Word(e, p - 1);
  if (!One_of(w, {"include", "gif", "tga", "iff", "dump", "raw", "pot", "png", "ppm", "pgm", "jpeg", "tiff", "sys", "exr",
                  "hdr", "df3", "ttf"}))
    return false;
  *type = w;
  return true;
}

std::string String_contents(const std::string& token) {
  if (token.size() < 2 || token.front() != '"' || token.back() != '"') return std::string();
  return token.substr(1, token.size() - 2);
}
