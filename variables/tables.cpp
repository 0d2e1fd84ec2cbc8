// The variable tables and the reader of one definition.
#include <cstdio>
#include <cstring>

#include "foundation/error.h"
#include "reader/reader.h"
#include "variables/explain.h"
#include "variables/extended.h"
#include "variables/variables.h"

std::int16_t Anz_Bilder;
std::int16_t sc_nr;

char Varnames[MAX_VARIABLES][40];
int Max_Var;
Definition_facts Defined[MAX_VARIABLES];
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

int Made_with_other_count(int count, int* first) {
  int n = 0;
  for (int i = 0; i < Max_Var; i++)
    if (Defined[i].kind >= 0 && Defined[i].frame_count != count && n++ == 0) *first = i;
  return n;
}

// (end - start) / N in extended precision, as stored.
static double Step(double start, double end) { return Extended_step(start, end, Anz_Bilder); }

// The kinds that divide by the frame count need one.
static void Need_frame_count(const char* name, int kind) {
  if (Anz_Bilder != 0) return;
  Explain_no_frame_count(name, Token[kind]);
  error(ERROR_NO_FRAME_COUNT);
}

// Ends the run with `code` after its report.
[[noreturn]] static void Name_fault(Error_code code, const char* name) {
  Explain_name(code, name);
  error(code);
}

void Var_Auswertung(const char* name, Stream* stream) {
  char word[WORD_SIZE];
  const long long name_at = Item(0).at;  // the name, just read
  Reading_statement(nullptr, nullptr, name, name_at);
  Get_string(stream, word);
  if (std::strcmp(word, "=") != 0) {
    Explain_missing_equals(name);
    error(ERROR_NO_EQUALS);
  }
  if (std::strlen(name) >= NAME_SIZE) Name_fault(ERROR_NAME_TOO_LONG, name);
  if (Exist_var(name)) Name_fault(ERROR_NAME_TAKEN, name);
  if (Max_Var == MAX_VARIABLES) Name_fault(ERROR_TOO_MANY, name);
  Definition_facts& facts = Defined[Max_Var];
  std::strcpy(Varnames[Max_Var++], name);
  if (name[0] == '#') Explain_hash_name(name, name_at);

  Get_string(stream, word);
  int kind = Get_token(word);
  facts = {name_at, Item(0).at, kind >= TOKEN_SPIN ? kind : -1, Anz_Bilder, Item(0).end, -1, -1, "", false};
  std::snprintf(facts.kind_word, sizeof facts.kind_word, "%s", word);
  if (facts.kind >= 0) {
    char form[200];
    Definition_form(kind, Anz_Bilder, form, sizeof form);
    Reading_statement(Token[kind], form, name, name_at);
  }
  switch (kind) {
    case TOKEN_SPIN: {
      Need_frame_count(name, kind);
      spin_struct& v = Cv[Max_Kreis];
      std::strcpy(v.vn, name);
      v.mp = Get_vector(stream);
      v.nv = Get_vector(stream);
      v.gd = Get_float(stream);
      double end = Get_float(stream);
      v.ehg = Step(v.gd, end);
      Explain_spin_span(name, v.gd, end, Anz_Bilder);
      Max_Kreis++;
      break;
    }
    case TOKEN_MOVE: {
      Need_frame_count(name, kind);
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
      Need_frame_count(name, kind);
      for (int k = 0; k <= Anz_Bilder; k++) v.pos[k] = Get_vector(stream);
      Max_Punkte++;
      break;
    }
    case TOKEN_CREMENT: {
      Need_frame_count(name, kind);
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
  facts.end = Item(0).end;
  facts.odd_at = Read_facts.odd_at;
  facts.odd_end = Read_facts.odd_end;
}

void Reset_variables() {
  Zeile = 1;
  Anz_Bilder = 0;
  sc_nr = 0;
  std::memset(Varnames, 0, sizeof Varnames);
  std::memset(Defined, 0, sizeof Defined);
  std::memset(Cv, 0, sizeof Cv);
  std::memset(Mv, 0, sizeof Mv);
  std::memset(PB, 0, sizeof PB);
  std::memset(Crm, 0, sizeof Crm);
  Max_Var = Max_Kreis = Max_Bewegung = Max_Punkte = Max_Crement = 0;
  Forget_value_texts();
}
