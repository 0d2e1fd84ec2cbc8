// Animated variables: the shared globals, the four fixed tables, definitions
// and frame values.
#ifndef ZELVORINK_VARIABLES_VARIABLES_H
#define ZELVORINK_VARIABLES_VARIABLES_H

#include <cstdint>

#include "foundation/error.h"

struct Stream;

struct Vector_Struct {
  double x, y, z;
};
typedef Vector_Struct VECTOR;

// Shared globals of a run.
// Zeile, the line counter, is the error report's (foundation/error.h).
extern std::int16_t Anz_Bilder; // frame count N: frames 0..N are written
extern std::int16_t sc_nr;      // number of the frame being written

// Limits of the model.
enum { MAX_VARIABLES = 10 };     // definitions in all
enum { NAME_SIZE = 10 };         // names of at most 9 characters
enum { MAX_FRAME_COUNT = 50 };
enum { MAX_POSITIONS = MAX_FRAME_COUNT + 1 };

struct spin_struct {
  char vn[NAME_SIZE];
  Vector_Struct mp;  // centre
  Vector_Struct nv;  // radius along each axis
  double gd;         // current angle, radians
  double ehg;        // angle step per frame
};

struct move_struct {
  char vn[NAME_SIZE];
  Vector_Struct lp;  // current position
  double px, py, pz; // step per frame
};

struct points_struct {
  char vn[NAME_SIZE];
  Vector_Struct pos[MAX_POSITIONS];  // position for frame 0, 1, 2, ...
};

struct crement_struct {
  char vn[NAME_SIZE];
  double lw;   // current value
  double ehg;  // step per frame
};

extern char Varnames[MAX_VARIABLES][40];
extern int Max_Var;

/// What the definition reader knew of each registered definition (same
/// index as Varnames), for the reports and warnings.
struct Definition_facts {
  long long name_at;  // where its name stands in the description
  long long kind_at;  // where the word after "=" stands
  int kind;           // TOKEN_SPIN .. TOKEN_CREMENT, or -1 for a word that is no kind
  int frame_count;    // the frame count in force when it was read
  long long end;      // after its last item
  long long odd_at;   // a text in it that is no number, or -1
  long long odd_end;  // after that text
  char kind_word[80]; // the word after "=", as read (its first 79 characters)
  bool used;          // a '#' of the template names it
};
extern Definition_facts Defined[MAX_VARIABLES];

/// How many definitions of a kind were made with a frame count other than
/// `count`; the index of the first of them in *first.
int Made_with_other_count(int count, int* first);
extern spin_struct Cv[MAX_VARIABLES];
extern int Max_Kreis;
extern move_struct Mv[MAX_VARIABLES];
extern int Max_Bewegung;
extern points_struct PB[MAX_VARIABLES];
extern int Max_Punkte;
extern crement_struct Crm[MAX_VARIABLES];
extern int Max_Crement;

/// 1 if the name is registered, else 0.
int Exist_var(const char* name);

/// Reads "= KIND arguments" after a new name and stores the variable with its
/// step worked out from the frame count in force.
/// May end the run: 13 (no "="), 6 (name of 10 or more characters), 5 (name
/// taken), 4 (registry full), 15 (frame count 0), and the token reader's
/// codes for its arguments.
void Var_Auswertung(const char* name, Stream* stream);

/// Reads a name after a "#" mark (blanks and comments skipped, the ending
/// character pushed back) and writes its value text for frame sc_nr to
/// OUTPUT.
/// May end the run: 14 for a name that is no variable, 8 (a comment never
/// closed, a fault of the work file), 11 (a fault of the frame file).
void Put_value(Stream* stream);

/// Steps every variable to the next frame.
void New_value();

/// Drops the value texts worked out for the current frame (they are kept
/// while a frame is written, since the values change only between frames).
void Forget_value_texts();

/// Zeroes every table, counter and shared global (Zeile back to 1).
void Reset_variables();

#endif
