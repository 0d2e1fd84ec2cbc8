// The variable tables and the reader of one definition.
#include <cstring>

#include "foundation/diagnostic.h"
#include "foundation/error.h"
#include "reader/reader.h"
#include "variables/extended.h"
#include "variables/variables.h"

std::int16_t Anz_Bilder;
std::int16_t sc_nr;

char Varnames[MAX_VARIABLES][40];
int Max_Var;
spin_struct Cv[MAX_VARIABLES];
int Max_Kreis;
move_struct Mv[MAX_VARIABLES];
int Max_Bewegung;
points_struct PB[MAX_VARIABLES];
int Max_Punkte;
crement_struct Crm[MAX_VARIABLES];
int Max_Crement;

int Exist_var(const char* name) {
  for (int i = 0; i < Max_Var; i++)
    if (std::strcmp(Varnames[i], name) == 0) return 1;
  return 0;
}

// (end - start) / N in extended precision, as stored.
static double Step(double start, double end) { return Extended_step(start, end, Anz_Bilder); }

// The kinds that divide by the frame count need one.
static void Need_frame_count() {
  if (Anz_Bilder == 0) error(15);
}

void Var_Auswertung(const char* name, Stream* stream) {
  char word[WORD_SIZE];
  Diag.name = name;
  Diag.kind = nullptr;
  Get_string(stream, word);
  if (std::strcmp(word, "=") != 0) error(13);
  if (std::strlen(name) >= NAME_SIZE) error(6);
  if (Exist_var(name)) error(5);
  if (Max_Var == MAX_VARIABLES) error(4);
  std::strcpy(Varnames[Max_Var++], name);
  Diag_define(Varnames[Max_Var - 1], Diag.items[1].offset);

  Get_string(stream, word);
  int kind = Get_token(word);
  Diag.kind = kind >= TOKEN_SPIN ? Token[kind] : nullptr;
  Diag_kind(Diag.kind, Diag.items[0].offset);
  switch (kind) {
    case TOKEN_SPIN: {
      Need_frame_count();
      spin_struct& v = Cv[Max_Kreis];
      std::strcpy(v.vn, name);
      v.mp = Get_vector(stream);
      v.nv = Get_vector(stream);
      v.gd = Get_float(stream);
      v.ehg = Step(v.gd, Get_float(stream));
      Max_Kreis++;
      break;
    }
    case TOKEN_MOVE: {
      Need_frame_count();
      move_struct& v = Mv[Max_Bewegung];
      std::strcpy(v.vn, name);
      v.lp = Get_vector(stream);
      Vector_Struct end = Get_vector(stream);
      v.px = Step(v.lp.x, end.x);
      v.py = Step(v.lp.y, end.y);
      v.pz = Step(v.lp.z, end.z);
      Max_Bewegung++;
      break;
    }
    case TOKEN_POINTS: {
      points_struct& v = PB[Max_Punkte];
      std::strcpy(v.vn, name);
      Need_frame_count();
      for (int k = 0; k <= Anz_Bilder; k++) v.pos[k] = Get_vector(stream);
      Max_Punkte++;
      break;
    }
    case TOKEN_CREMENT: {
      Need_frame_count();
      crement_struct& v = Crm[Max_Crement];
      std::strcpy(v.vn, name);
      v.lw = Get_float(stream);
      v.ehg = Step(v.lw, Get_float(stream));
      Max_Crement++;
      break;
    }
    default:  // no kind: the name stays registered in no table
      break;
  }
  Diag.name = Diag.kind = nullptr;
}

void Reset_variables() {
  Zeile = 1;
  Anz_Bilder = 0;
  sc_nr = 0;
  std::memset(Varnames, 0, sizeof Varnames);
  std::memset(Cv, 0, sizeof Cv);
  std::memset(Mv, 0, sizeof Mv);
  std::memset(PB, 0, sizeof PB);
  std::memset(Crm, 0, sizeof Crm);
  Max_Var = Max_Kreis = Max_Bewegung = Max_Punkte = Max_Crement = 0;
  Forget_value_texts();
}
