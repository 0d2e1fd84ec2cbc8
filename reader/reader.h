// Reading the animation description: words, numbers and vectors, the
// animation block and the capture of the scene template.
#ifndef ZELVORINK_READER_READER_H
#define ZELVORINK_READER_READER_H

#include "reader/stream.h"
#include "variables/variables.h"

enum { WORD_SIZE = 80 };    // a word keeps at most 79 characters
enum { NUMBER_SIZE = 20 };  // a number text holds at most 19 characters

// ORDER TOKEN: the index of each keyword is its meaning to the parser.
enum {
  TOKEN_ANIMATION, TOKEN_END_ANIMATION, TOKEN_COUNTS,
  TOKEN_SPIN, TOKEN_MOVE, TOKEN_POINTS, TOKEN_CREMENT,
  TOKEN_COUNT
};
extern const char* const Token[TOKEN_COUNT];

/// Skips blanks and brace comments, raising Zeile for every line feed;
/// leaves the stream at the next character. Raises 8 for input that ends
/// inside a comment.
void Parse_blanks(Stream* stream);

/// Reads a word into `word` (WORD_SIZE bytes): its first character is taken
/// whatever it is (byte 255 at end of input), then letters, digits and "_".
/// The character that ended it is pushed back. A longer word is consumed
/// whole and keeps its first 79 characters.
void Get_string(Stream* stream, char* word);

/// Index of the keyword equal to the word, or -1.
int Get_token(const char* word);

/// Reads a number: one character of any kind, then digits, ".", "E", "-",
/// "+"; it must end in a blank or ">", which is pushed back. Raises 1.
double Get_float(Stream* stream);

/// Reads "<" x y z ">". Raises 2 without "<", 3 without ">", 1 in a number.
Vector_Struct Get_vector(Stream* stream);

/// The reading phase: checks ANIMATION, reads the block up to END_ANIMATION
/// with a "Zeile" trace line per statement, skips the rest of that line and
/// copies the scene template into TEMP. Raises 7, 9, 10 and the codes of the
/// items it reads.
void parsen(Stream* stream);

/// Copies the rest of `from` into `to` and writes it out.
void Copy_file(Stream* from, Stream* to);

#endif
