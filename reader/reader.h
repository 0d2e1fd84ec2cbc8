// Reading the animation description: words, numbers and vectors, the
// animation block and the capture of the scene template.
//
// The reader and the variables are one pair by design: the block parser
// hands every word that is no keyword to the definition reader
// (variables/variables.h), which reads the definition's items here.
#ifndef ZELVORINK_READER_READER_H
#define ZELVORINK_READER_READER_H

#include "reader/facts.h"
#include "reader/stream.h"
#include "variables/variables.h"

// ORDER TOKEN: the index of each keyword is its meaning to the parser.
enum {
  TOKEN_ANIMATION, TOKEN_END_ANIMATION, TOKEN_COUNTS,
  TOKEN_SPIN, TOKEN_MOVE, TOKEN_POINTS, TOKEN_CREMENT,
  TOKEN_COUNT
};
extern const char* const Token[TOKEN_COUNT];

/// Skips blanks and brace comments, raising Zeile for every line feed;
/// leaves the stream at the next character.
/// May end the run: 8 for input that ends inside a comment.
void Parse_blanks(Stream* stream);

/// Reads a word into `word` (WORD_SIZE bytes): its first character is taken
/// whatever it is (byte 255 at end of input), then letters, digits and "_".
/// The character that ended it is pushed back. A longer word is consumed
/// whole and keeps its first 79 characters.
/// May end the run: 8 (a comment before it).
void Get_string(Stream* stream, char* word);

/// Index of the keyword equal to the word, or -1.
int Get_token(const char* word);

/// Reads a number: one character of any kind, then digits, ".", "E", "-",
/// "+"; it must end in a blank or ">", which is pushed back. A text that is
/// no number, or only in its first part, is read as far as it is one (0
/// where it is none), with a warning.
/// May end the run: 1, and 8 (a comment before it).
double Get_float(Stream* stream);

/// Reads "<" x y z ">".
/// May end the run: 2 without "<", 3 without ">", 1 in a number, 8 in a comment.
Vector_Struct Get_vector(Stream* stream);

/// The reading phase: checks ANIMATION, reads the block up to END_ANIMATION
/// with a "Zeile" trace line per statement, skips the rest of that line and
/// copies the scene template into TEMP; warns of a count that makes no
/// frames and of a template line that begins with ANIMATION.
/// May end the run: 7, 9, 10, the codes of the items and definitions it
/// reads, and 8 for a fault of the description or the work file.
void parsen(Stream* stream);

/// Copies the rest of `from` into `to` and writes it out.
/// May end the run: a read or write fault.
void Copy_file(Stream* from, Stream* to);

#endif
