// Frame values: the value text of a referenced variable, and the step to the next frame.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "driver/error.h"
#include "reader/reader.h"
#include "variables/variables.h"

// Room for three fixed-point texts of the largest doubles.
enum { VALUE_TEXT_SIZE = 1100 };

static void Put_formatted(const char* text, int n) {
  if (n < 0) n = 0;
  if (n >= VALUE_TEXT_SIZE) n = VALUE_TEXT_SIZE - 1;
  Put_text(OUTPUT, text, static_cast<std::size_t>(n));
}

static void Put_vector(double x, double y, double z) {
  char text[VALUE_TEXT_SIZE];
  Put_formatted(text, std::snprintf(text, sizeof text, "<%4.3f %4.3f %4.3f>", x, y, z));
}

static double Spin_coordinate(double trig, double radius, double centre) {
  return Stored_double(static_cast<long double>(trig) * radius + centre);
}

void Put_value(Stream* stream) {
  char name[WORD_SIZE];
  Get_string(stream, name);
  bool found = false;
  for (int i = 0; i < Max_Bewegung; i++)
    if (std::strcmp(Mv[i].vn, name) == 0) {
      Put_vector(Mv[i].lp.x, Mv[i].lp.y, Mv[i].lp.z);
      found = true;
    }
  for (int i = 0; i < Max_Crement; i++)
    if (std::strcmp(Crm[i].vn, name) == 0) {
      char text[VALUE_TEXT_SIZE];
      Put_formatted(text, std::snprintf(text, sizeof text, "%4.3f", Crm[i].lw));
      found = true;
    }
  for (int i = 0; i < Max_Kreis; i++)
    if (std::strcmp(Cv[i].vn, name) == 0) {
      const spin_struct& v = Cv[i];
      double s = std::sin(v.gd), c = std::cos(v.gd);
      Put_vector(Spin_coordinate(s, v.nv.x, v.mp.x), Spin_coordinate(c, v.nv.y, v.mp.y),
                 Spin_coordinate(s, v.nv.z, v.mp.z));
      found = true;
    }
  for (int i = 0; i < Max_Punkte; i++)
    if (std::strcmp(PB[i].vn, name) == 0) {
      const Vector_Struct& p = PB[i].pos[sc_nr];
      Put_vector(p.x, p.y, p.z);
      found = true;
    }
  if (!found) error(14);
}

// The sum in extended precision, stored as a double.
static void Add(double& value, double step) {
  value = Stored_double(static_cast<long double>(value) + step);
}

void New_value() {
  for (int i = 0; i < Max_Bewegung; i++) {
    Add(Mv[i].lp.x, Mv[i].px);
    Add(Mv[i].lp.y, Mv[i].py);
    Add(Mv[i].lp.z, Mv[i].pz);
  }
  for (int i = 0; i < Max_Kreis; i++) Add(Cv[i].gd, Cv[i].ehg);
  for (int i = 0; i < Max_Crement; i++) Add(Crm[i].lw, Crm[i].ehg);
}
