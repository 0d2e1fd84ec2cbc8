// Diagnostics for people, on standard error: what ended a run, where it stands
// in the description, and what to do about it. Standard output, the exit
// status and the files are not touched; a clean run writes nothing here.
//
// The program records a few facts where it already knows them (Diag, below);
// after an error the report re-reads the description, read-only, for the rest.
#ifndef ZELVORINK_FOUNDATION_DIAGNOSTIC_H
#define ZELVORINK_FOUNDATION_DIAGNOSTIC_H

// The file a file fault concerns, and what was being done to it.
enum Diag_file { DIAG_NO_FILE, DIAG_DESCRIPTION, DIAG_WORK_FILE, DIAG_FRAME_FILE };
enum Diag_action { DIAG_OPEN, DIAG_CREATE, DIAG_READ, DIAG_WRITE, DIAG_REWIND, DIAG_CLOSE, DIAG_PROTECTED };

/// A byte offset in the description, or in the work file (-1: unknown).
struct Diag_place {
  long long offset;
  bool in_work_file;
};

/// A definition as the diagnostic knows it.
struct Diag_definition {
  const char* name;      // the registered name (storage of the variable tables)
  long long at;          // where the name stands in the description
  const char* kind;      // its kind keyword, or null when the kind word is none
  long long kind_at;     // where the kind word stands
};

enum { DIAG_ITEMS = 4, DIAG_DEFINITIONS = 16, DIAG_TEXT = 80 };

struct Diag_facts {
  const char* description;       // the name given on the command line
  const char* frame_file;        // the frame file being written, or null
  long long template_start;      // where the template begins in the description, or -1
  Diag_place items[DIAG_ITEMS];  // where the last words, numbers and vectors began, newest first
  Diag_place bad;                // the character at fault: the one that broke a rule (1, 2, 3),
                                 // the "{" of a comment never closed (8), the "#" of a reference (14)
  int bad_char;                  // that character, or -1 for end of input
  char text[DIAG_TEXT];          // the number text (1) or the name of a reference (14)
  bool too_long;                 // the number text went beyond 19 characters
  const char* name;              // the name of the definition being read, or null
  const char* kind;              // its kind keyword, "COUNTS" while a count is read, or null
  int frame_count;               // the frame count in force
  bool counted;                  // COUNTS has been read
  int file, action;              // a file fault: Diag_file, Diag_action
  char reason[160];              // and what the system said
  Diag_definition definitions[DIAG_DEFINITIONS];
  int definition_count;
};
extern Diag_facts Diag;

/// Starts the facts of a run on the description `name` (null: none).
void Diag_start(const char* name);

/// The next word, number or vector begins at `offset`.
inline void Diag_item(long long offset, bool in_work_file) {
  for (int i = DIAG_ITEMS - 1; i > 0; i--) Diag.items[i] = Diag.items[i - 1];
  Diag.items[0] = {offset, in_work_file};
}

/// A new definition: its registered name and where the name stands.
void Diag_define(const char* name, long long at);

/// The kind of the newest definition (null: the word at `at` is no kind).
void Diag_kind(const char* kind, long long at);

/// A fault of the system on a file: which file, what was done, the system's text.
void Diag_file_fault(int file, int action, const char* reason);

/// True when a and b differ only in the case of letters or by one edit
/// (a character added, dropped, changed, or two neighbours swapped).
bool Diag_similar(const char* a, const char* b);

/// Writes the diagnostic of the error with this code to standard error.
void Diagnose(unsigned code);

/// After a complete run: warnings for what the user almost surely did not mean.
void Diag_warnings();

#endif
