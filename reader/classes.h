// Character classes the reader reads by, and its reports look by: the ASCII
// ones of foundation/ascii.h, and those of number texts.
#ifndef ZELVORINK_READER_CLASSES_H
#define ZELVORINK_READER_CLASSES_H

#include "foundation/ascii.h"  // Is_blank, Is_digit, Is_letter; Is_word_char: what a word goes on with

/// What a number text goes on with after its first character: a capital E only.
inline bool Is_number_char(int c) { return Is_digit(c) || c == '.' || c == 'E' || c == '-' || c == '+'; }
/// The characters with which a number can begin.
inline bool Begins_number(int c) { return Is_digit(c) || c == '.' || c == '-' || c == '+'; }

#endif
