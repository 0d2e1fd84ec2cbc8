// The camera's place and the insides of planes, spheres, boxes and what
// is made of them.
#include "adapt/inside.h"

#include "foundation/sine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const double Degree = 3.14159265358979323846 / 180;

// Declared names lead to declared names; this deep and no further.
const int Max_depth = 32;
// The most shapes looked at for one question: declared shapes that hold
// each other several times over (or themselves) would otherwise make the
// question exponential in the depth. Beyond it the answer is unknown.
const long Max_steps = 20000;

struct Transformation {
  char kind;  // 't'ranslate, 'r'otate, 's'cale
  Point v;
};

// The transformations among the items of the block opened at `open`, in
// order, and whether it says inverse; false when one of them is not known.
bool Transformations(const Scene_edit& e, const Known_values& known, std::size_t open, std::vector<Transformation>* t,
                     bool* inverse) {
  std::size_t end = Close_of(e, open);
  for (std::size_t q = open + 1; q < end;) {
    if (Is_mark(e, q, '{')) {
      q = Close_of(e, q) + 1;
      continue;
    }
    std::string w = Word(e, q);
    if (w == "inverse") *inverse = !*inverse;
    if (w != "translate" && w != "rotate" && w != "scale") {
      q++;
      continue;
    }
    Point v;
    if (!Vector_at(e, known, q + 1, &v, &q, w == "scale")) return false;
    t->push_back({w[0], v});
  }
  return true;
}

Point Rotated(Point p, char axis, double degrees) {
  // our own sine and cosine: the same answer, and so the same copy, everywhere
  double c = Cosine(degrees * Degree), s = Sine(degrees * Degree);
  if (axis == 'x') return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
  if (axis == 'y') return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

Point Apply(const Transformation& t, Point p) {
  if (t.kind == 't') return {p.x + t.v.x, p.y + t.v.y, p.z + t.v.z};
  if (t.kind == 's') return {p.x * t.v.x, p.y * t.v.y, p.z * t.v.z};
  return Rotated(Rotated(Rotated(p, 'x', t.v.x), 'y', t.v.y), 'z', t.v.z);
}

// The point where the transformations, undone in turn, take p.
Point Undone(const std::vector<Transformation>& ts, Point p) {
  for (std::size_t i = ts.size(); i-- > 0;) {
    const Transformation& t = ts[i];
    if (t.kind == 't') p = {p.x - t.v.x, p.y - t.v.y, p.z - t.v.z};
    else if (t.kind == 's') p = {p.x / t.v.x, p.y / t.v.y, p.z / t.v.z};
    else p = Rotated(Rotated(Rotated(p, 'z', -t.v.z), 'y', -t.v.y), 'x', -t.v.x);
  }
  return p;
}

struct Looking {
  const Scene_edit& e;
  const Known_values& known;
  const std::map<std::string, std::size_t>& declared;
  long* steps;   // shapes looked at so far
  long* budget;  // tokens the file's questions may still look at
};

Inside Is_inside_at(const Looking& l, std::size_t p, Point at, int depth);

// A name among the items: the value it is declared as in this file.
Inside Name_inside(const Looking& l, const std::string& name, Point at, int depth) {
  auto d = l.declared.find(name);
  if (d == l.declared.end() || depth > Max_depth) return INSIDE_UNKNOWN;
  // looked into anew for every object that names it: paid from the file's budget
  std::size_t p = d->second;
  if (Is_mark(l.e, p + 1, '{')) *l.budget -= static_cast<long>(Close_of(l.e, p + 1) - p);
  if (*l.budget < 0) return INSIDE_UNKNOWN;
  return Is_inside_at(l, p, at, depth + 1);
}

Inside Not(Inside i) { return i == INSIDE_YES ? INSIDE_NO : i == INSIDE_NO ? INSIDE_YES : INSIDE_UNKNOWN; }

// The shapes a block holds: blocks of shape, CSG and object words, and names.
std::vector<Inside> Members(const Looking& l, std::size_t open, Point at, int depth) {
  static const std::initializer_list<const char*> Holders = {
      "object", "composite", "union", "intersection", "difference", "merge", "sphere", "plane", "box",
      "quadric", "quartic", "poly", "cubic", "blob", "triangle", "smooth_triangle", "bicubic_patch", "height_field",
      "cylinder", "cone", "torus", "disc", "lathe", "sor", "prism", "superellipsoid", "mesh", "mesh2", "text",
      "isosurface", "julia_fractal", "parametric", "polygon", "sphere_sweep", "ovus"};
  std::vector<Inside> members;
  std::size_t end = Close_of(l.e, open);
  bool after_transformation = false;
  for (std::size_t q = open + 1; q < end; q++) {
    std::string w = Word(l.e, q);
    if (Is_mark(l.e, q + 1, '{') && One_of(w, Holders)) {
      members.push_back(Is_inside_at(l, q, at, depth + 1));
      q = Close_of(l.e, q + 1);
    } else if (Is_mark(l.e, q, '{')) {
      q = Close_of(l.e, q);  // texture, bounded_by, clipped_by ...
    } else if (!w.empty() && l.declared.count(w) && !after_transformation) {
      members.push_back(Name_inside(l, w, at, depth));
    }
    after_transformation = One_of(w, {"translate", "rotate", "scale"});
  }
  return members;
}

Inside Is_inside_at(const Looking& l, std::size_t p, Point at, int depth) {
  const Scene_edit& e = l.e;
  std::string w = Word(e, p);
  if (!Is_mark(e, p + 1, '{') || Close_of(e, p + 1) >= Size(e) || depth > Max_depth || ++*l.steps > Max_steps)
    return INSIDE_UNKNOWN;

  std::vector<Transformation> ts;
  bool inverse = false;
  if (!Transformations(e, l.known, p + 1, &ts, &inverse)) return INSIDE_UNKNOWN;
  Point q = Undone(ts, at);
  Inside inside = INSIDE_UNKNOWN;
  std::size_t first = p + 2, next;
  Point a, b;
  double r;
  if (w == "plane" && Vector_at(e, l.known, first, &a, &next, false) && Number_at(e, l.known, next + Is_mark(e, next, ','), &r, &next)) {
    inside = a.x * q.x + a.y * q.y + a.z * q.z < r ? INSIDE_YES : INSIDE_NO;
  } else if (w == "sphere" && Vector_at(e, l.known, first, &a, &next, false) &&
             Number_at(e, l.known, next + Is_mark(e, next, ','), &r, &next)) {
    double dx = q.x - a.x, dy = q.y - a.y, dz = q.z - a.z;
    inside = dx * dx + dy * dy + dz * dz < r * r ? INSIDE_YES : INSIDE_NO;
  } else if (w == "box" && Vector_at(e, l.known, first, &a, &next, false) &&
             Vector_at(e, l.known, next + Is_mark(e, next, ','), &b, &next, false)) {
    bool in = std::min(a.x, b.x) < q.x && q.x < std::max(a.x, b.x) && std::min(a.y, b.y) < q.y &&
              q.y < std::max(a.y, b.y) && std::min(a.z, b.z) < q.z && q.z < std::max(a.z, b.z);
    inside = in ? INSIDE_YES : INSIDE_NO;
  } else if (w == "object" && Is_mark(e, first + 1, '{')) {
    inside = Is_inside_at(l, first, q, depth + 1);
  } else if (One_of(w, {"sphere", "plane", "box", "quadric", "object"}) && !Word(e, first).empty()) {
    inside = Name_inside(l, Word(e, first), q, depth);  // "sphere { Ball ... }", "object { Sky ... }"
  } else if (One_of(w, {"union", "composite", "merge", "intersection", "difference"})) {
    std::vector<Inside> m = Members(l, p + 1, q, depth);
    bool unknown = std::count(m.begin(), m.end(), INSIDE_UNKNOWN) > 0;
    if (m.empty()) {
      inside = INSIDE_UNKNOWN;
    } else if (w == "intersection") {
      inside = std::count(m.begin(), m.end(), INSIDE_NO) ? INSIDE_NO : unknown ? INSIDE_UNKNOWN : INSIDE_YES;
    } else if (w == "difference") {
      bool out = std::count(m.begin() + 1, m.end(), INSIDE_YES) > 0;
      bool all_out = std::count(m.begin() + 1, m.end(), INSIDE_NO) == static_cast<long>(m.size() - 1);
      inside = m[0] == INSIDE_NO || out ? INSIDE_NO : m[0] == INSIDE_YES && all_out ? INSIDE_YES : INSIDE_UNKNOWN;
    } else {
      inside = std::count(m.begin(), m.end(), INSIDE_YES) ? INSIDE_YES : unknown ? INSIDE_UNKNOWN : INSIDE_NO;
    }
  }
  return inverse ? Not(inside) : inside;
}

}  // namespace

bool Number_at(const Scene_edit& e, const Known_values& known, std::size_t q, double* v, std::size_t* next) {
  double sign = 1;
  if (Is_mark(e, q, '-') || Is_mark(e, q, '+')) {
    sign = Is_mark(e, q, '-') ? -1 : 1;
    q++;
  }
  if (Is_kind(e, q, SCENE_NUMBER)) {
    *v = sign * std::strtod(Token_text(e, q).c_str(), nullptr);
  } else {
    auto n = known.numbers.find(Word(e, q));
    if (n == known.numbers.end()) return false;
    *v = sign * n->second;
  }
  *next = q + 1;
  return std::isfinite(*v);
}

bool Vector_at(const Scene_edit& e, const Known_values& known, std::size_t q, Point* v, std::size_t* next, bool number) {
  if (Is_mark(e, q, '<')) {
    double c[3];
    std::size_t at = q + 1;
    for (int i = 0; i < 3; i++) {
      if (i > 0 && Is_mark(e, at, ',')) at++;
      if (!Number_at(e, known, at, &c[i], &at)) return false;
    }
    if (!Is_mark(e, at, '>')) return false;
    *v = {c[0], c[1], c[2]};
    *next = at + 1;
    return true;
  }
  std::string w = Word(e, q);
  auto named = known.vectors.find(w);
  if (named != known.vectors.end()) {
    *v = named->second;
    *next = q + 1;
    return true;
  }
  if ((w == "x" || w == "y" || w == "z") && !known.numbers.count(w)) {
    *v = {w == "x" ? 1.0 : 0.0, w == "y" ? 1.0 : 0.0, w == "z" ? 1.0 : 0.0};
    *next = q + 1;
    return true;
  }
  double n;
  if (number && Number_at(e, known, q, &n, next)) {
    *v = {n, n, n};
    return true;
  }
  return false;
}

bool Camera_location(const Scene_edit& e, const Known_values& known, std::size_t p, Point* at) {
  if (Word(e, p) != "camera" || !Is_mark(e, p + 1, '{')) return false;
  *at = {0, 0, 0};
  auto declared = known.cameras.find(Word(e, p + 2));
  if (declared != known.cameras.end()) *at = declared->second;
  std::size_t end = Close_of(e, p + 1);
  if (end >= Size(e)) return false;
  for (std::size_t q = p + 2; q < end;) {
    std::string w = Word(e, q);
    Point v;
    if (w == "location" || w == "translate" || w == "rotate" || w == "scale") {
      if (!Vector_at(e, known, q + 1, &v, &q, w == "scale")) return false;
      if (w == "location") *at = v;
      else *at = Apply({w[0], v}, *at);
    } else {
      q++;
    }
  }
  return true;
}

void Learn_value(const Scene_edit& e, std::size_t p, const std::string& name, Known_values* known) {
  std::size_t next;
  Point v;
  double n;
  auto ends = [&e](std::size_t q) {
    return !(Is_mark(e, q, '+') || Is_mark(e, q, '-') || Is_mark(e, q, '*') || Is_mark(e, q, '/') || Is_mark(e, q, '.'));
  };
  if (Is_mark(e, p, '<') && Vector_at(e, *known, p, &v, &next, false) && ends(next)) known->vectors[name] = v;
  else if (Number_at(e, *known, p, &n, &next) && ends(next) && !Is_mark(e, p, '<')) known->numbers[name] = n;
  else if (Word(e, p) == "camera" && Camera_location(e, *known, p, &v)) known->cameras[name] = v;
}

Inside Is_inside(const Scene_edit& e, const Known_values& known, const std::map<std::string, std::size_t>& declared,
                 std::size_t p, const Point& at, long* budget) {
  long steps = 0;
  return Is_inside_at(Looking{e, known, declared, &steps, budget}, p, at, 0);
}

long Inside_budget(std::size_t size) { return 64 * static_cast<long>(size) + 1000000; }
