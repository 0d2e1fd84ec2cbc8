// What the reader read, recorded where it already holds it: the last words,
// numbers and vectors with their text and place and the character that
// ended each, the comment skipped last, where the template begins, and the
// statement being read. The reports of the reader and of the variables are
// built from these facts and the description's bytes; nothing reads the
// description a second time by rules of its own.
#ifndef ZELVORINK_READER_FACTS_H
#define ZELVORINK_READER_FACTS_H

#include <cstdint>

enum { WORD_SIZE = 80 };    // a word keeps at most 79 characters
enum { NUMBER_SIZE = 20 };  // a number text holds at most 19 characters

enum Item_kind { ITEM_NONE, ITEM_WORD, ITEM_NUMBER, ITEM_VECTOR };

struct Read_item {
  Item_kind kind;
  bool in_work_file;  // read from the work file (a name after a '#'), else the description
  long long at;       // offset of its first character, or -1
  long long end;      // offset of the character that ended it (a vector: after its '>')
  int stop;           // that character, END_OF_INPUT at the end of the input
  int length;         // characters read; `text` keeps the first WORD_SIZE - 1
  char text[WORD_SIZE];
};

enum { ITEMS_KEPT = 8 };

// A brace comment as the reader skipped it.
struct Comment_fact {
  long long at;         // its '{', or -1 for none
  long long end;        // after its '}', -1 while it is open
  bool in_work_file;    // after a '#' of the template, else in the description
  std::uint32_t lines;  // the line feeds inside it
  long long inner;      // the first '{' inside it (comments do not nest), or -1
  long long hidden;     // an END_ANIMATION that begins a line inside it, or -1
};

struct Reader_facts {
  Read_item items[ITEMS_KEPT];  // the newest is items[(count - 1) % ITEMS_KEPT]
  unsigned count;
  Comment_fact comment;         // the last comment skipped
  // The first comment of the description that runs over lines and holds a
  // '{' or an END_ANIMATION: one that ran on past the '}' it was meant to
  // end at (scene braces after it do not replace it).
  Comment_fact run_on;
  Comment_fact nested;          // the first comment of the description that holds a '{'
  long long comment_noted;      // the comment a note of the report names, or -1
  long long template_start;     // where the template begins in the description, or -1
  bool counted;                 // a COUNTS statement has been read
  long long counts_at, counts_end;  // the number of the last COUNTS, or -1
  char counts_text[NUMBER_SIZE];    // and its text
  bool third_number;            // the third number of a vector is being read
  // The statement being read: set by the block parser and the definition reader.
  char name[WORD_SIZE];         // a definition's name, or ""
  long long name_at;
  const char* kind;             // "COUNTS", a kind keyword, or null
  char form[200];               // how that statement is written, or ""
  long long odd_at, odd_end;    // the first text in it that is no number, or -1
};
extern const Reader_facts& Read_facts;  // set through the functions below only

/// Forgets every fact (a new run).
void Reset_reader_facts();

/// The k-th newest item (0: the newest); an item of ITEM_NONE at -1 if there is none.
const Read_item& Item(unsigned k);

/// Starts the next item at the stream's next character.
struct Stream;
Read_item& New_item(Item_kind kind, const Stream* stream);

/// Where the character c just read from `stream` stands (the end of the
/// input: the Ctrl-Z that ended it, or the offset after the last byte).
long long Offset_of_read(const Stream* stream, int c);

/// A comment of `stream` opened at `at`; closed at `end` (after its '}', -1
/// while it is open) with `lines` line feeds inside, its first inner '{' at
/// `inner` and an END_ANIMATION inside it at `hidden` (each -1 for none).
void Comment_opened(const Stream* stream, long long at);
void Comment_closed(long long end, std::uint32_t lines, long long inner, long long hidden);

/// A note of the report names the comment that begins at `at`.
void Comment_noted(long long at);

/// The template begins at `at` in the description.
void Template_begins(long long at);

/// A COUNTS statement has been read, its number the newest item.
void Counts_read();

/// While true, a '>' read as the third number of a vector is the vector's to report.
void Reading_third_number(bool reading);

/// A text of the statement being read at [at, end) is no number (the first is kept).
void No_number_at(long long at, long long end);

/// The statement being read from now on: its kind (null: none), how it is
/// written (copied), a definition's name ("" for none) and where that stands.
void Reading_statement(const char* kind, const char* form, const char* name, long long name_at);

#endif
