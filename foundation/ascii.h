// Character classes, case folding and comparing of ASCII, whatever the
// locale and the signedness of char: a byte outside ASCII (and the end of
// input, -1) is in no class and folds to itself. The one set every room
// reads by.
#ifndef ZELVORINK_FOUNDATION_ASCII_H
#define ZELVORINK_FOUNDATION_ASCII_H

#include <cstddef>
#include <string>

/// A blank: space, tab, line feed, vertical tab, form feed, carriage return.
inline bool Is_blank(int c) { return c == 32 || (c >= 9 && c <= 13); }
inline bool Is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool Is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
/// A letter, a digit or "_".
inline bool Is_word_char(int c) { return Is_letter(c) || Is_digit(c) || c == '_'; }

/// The byte with an ASCII capital made small; any other byte as it is.
inline char Lower_letter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// The text with its ASCII capitals made small.
inline std::string Lower_case(std::string text) {
  for (char& c : text) c = Lower_letter(c);
  return text;
}

/// Whether two texts are the same but for the case of ASCII letters.
inline bool Same_ignoring_case(const char* a, const char* b) {
  for (; *a && *b; a++, b++)
    if (Lower_letter(*a) != Lower_letter(*b)) return false;
  return *a == *b;
}

/// The same for texts that may hold any byte.
inline bool Same_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); i++)
    if (Lower_letter(a[i]) != Lower_letter(b[i])) return false;
  return true;
}

#endif
