// Frame values: the value text of a referenced variable, and the step to the next frame.
#include <cstdio>
#include <cstring>

#include "foundation/error.h"
#include "reader/reader.h"
#include "variables/explain.h"
#include "variables/extended.h"
#include "foundation/sine.h"
#include "variables/variables.h"

// Room for three fixed-point texts of the largest doubles.
enum { VALUE_TEXT_SIZE = 1100 };

// A variable's value text, worked out once per frame however often the
// template refers to it.
enum { KIND_MOVE, KIND_CREMENT, KIND_SPIN, KIND_POINTS, KIND_COUNT };
struct Value_text {
  bool valid;  // holds the text of frame `frame`
  std::int16_t frame;
  int length;
  char text[VALUE_TEXT_SIZE];
};
static Value_text Texts[KIND_COUNT][MAX_VARIABLES];

void Forget_value_texts() {
  for (auto& kind : Texts)
    for (Value_text& t : kind) t.valid = false;
}

static int Format_vector(char* text, double x, double y, double z) {
  return std::snprintf(text, VALUE_TEXT_SIZE, "<%4.3f %4.3f %4.3f>", x, y, z);
}

static int Format_value(int kind, int i, char* text) {
  switch (kind) {
    case KIND_MOVE:
      return Format_vector(text, Mv[i].lp.x, Mv[i].lp.y, Mv[i].lp.z);
    case KIND_CREMENT:
      return std::snprintf(text, VALUE_TEXT_SIZE, "%4.3f", Crm[i].lw);
    case KIND_SPIN: {
      const spin_struct& v = Cv[i];
      double s = Sine(v.gd), c = Cosine(v.gd);
      return Format_vector(text, Extended_spin(s, v.nv.x, v.mp.x),
                           Extended_spin(c, v.nv.y, v.mp.y), Extended_spin(s, v.nv.z, v.mp.z));
    }
    default: {
      const Vector_Struct& p = PB[i].pos[sc_nr];
      return Format_vector(text, p.x, p.y, p.z);
    }
  }
}

static void Write_value(int kind, int i) {
  Value_text& t = Texts[kind][i];
  if (!t.valid || t.frame != sc_nr) {
    int n = Format_value(kind, i, t.text);
    t.length = n < 0 ? 0 : n < VALUE_TEXT_SIZE ? n : VALUE_TEXT_SIZE - 1;
    t.frame = sc_nr;
    t.valid = true;
  }
  Put_text(OUTPUT, t.text, static_cast<std::size_t>(t.length));
}

// Writes the value of every entry of a table named `name`; true if any.
template <typename Entry>
static bool Write_matches(const Entry* table, int count, int kind, const char* name) {
  bool found = false;
  for (int i = 0; i < count; i++)
    if (std::strcmp(table[i].vn, name) == 0) {
      Write_value(kind, i);
      found = true;
    }
  return found;
}

void Put_value(Stream* stream) {
  long long mark = Stream_position(stream) - 1;  // the "#" just read
  char name[WORD_SIZE];
  Get_string(stream, name);
  bool found = Write_matches(Mv, Max_Bewegung, KIND_MOVE, name);
  found |= Write_matches(Crm, Max_Crement, KIND_CREMENT, name);
  found |= Write_matches(Cv, Max_Kreis, KIND_SPIN, name);
  found |= Write_matches(PB, Max_Punkte, KIND_POINTS, name);
  if (!found) {
    Explain_reference(name, mark);
    error(ERROR_UNKNOWN_NAME);
  }
  if (sc_nr == 0) {  // every frame reads the same template
    for (int i = 0; i < Max_Var; i++)
      if (std::strcmp(Varnames[i], name) == 0) Defined[i].used = true;
  }
}

// The sum in extended precision, as stored.
static void Add(double& value, double step) { value = Extended_sum(value, step); }

void New_value() {
  Forget_value_texts();
  for (int i = 0; i < Max_Bewegung; i++) {
    Add(Mv[i].lp.x, Mv[i].px);
    Add(Mv[i].lp.y, Mv[i].py);
    Add(Mv[i].lp.z, Mv[i].pz);
  }
  for (int i = 0; i < Max_Kreis; i++) Add(Cv[i].gd, Cv[i].ehg);
  for (int i = 0; i < Max_Crement; i++) Add(Crm[i].lw, Crm[i].ehg);
}
