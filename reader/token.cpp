// Token reader: blanks and brace comments, words, keywords, numbers, vectors.
#include "reader/reader.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/diagnostic.h"
#include "foundation/error.h"

// ORDER TOKEN
const char* const Token[TOKEN_COUNT] = {
    "ANIMATION", "END_ANIMATION", "COUNTS", "SPIN", "MOVE", "POINTS", "CREMENT",
};

// Character classes of ASCII, whatever the locale; end of input is in none.
static bool Is_blank(int c) { return c == 32 || (c >= 9 && c <= 13); }
static bool Is_digit(int c) { return c >= '0' && c <= '9'; }
static bool Is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static bool Is_word_char(int c) { return Is_letter(c) || Is_digit(c) || c == '_'; }
static bool Is_number_char(int c) {
  return Is_digit(c) || c == '.' || c == 'E' || c == '-' || c == '+';  // capital E only
}

// Where the item that begins at the next character stands, for diagnostics.
static void Mark_item(Stream* stream) { Diag_item(Stream_position(stream), stream == TEMP); }

// The character c just read (or end of input) is at fault.
static void Mark_bad(Stream* stream, int c) {
  long long at = Stream_position(stream);
  if (c != END_OF_INPUT) at--;
  else if (stream->ctrl_z >= 0) at = stream->ctrl_z;
  Diag.bad = {at, stream == TEMP};
  Diag.bad_char = c;
}

// The character as stored: end of input becomes byte 255.
static char Stored(int c) { return static_cast<char>(c == END_OF_INPUT ? 255 : c); }

void Parse_blanks(Stream* stream) {
  for (;;) {
    int c = Get_char(stream);
    if (c == '\n') {
      Zeile++;
    } else if (c == '{') {  // comments do not nest: the first "}" ends one
      long long opened = Stream_position(stream) - 1;
      for (;;) {
        c = Get_char(stream);
        if (c == '}') break;
        if (c == '\n') Zeile++;
        if (c == END_OF_INPUT) {
          Diag.bad = {opened, stream == TEMP};
          error(8);
        }
      }
    } else if (!Is_blank(c)) {
      Unget_char(stream, c);
      return;
    }
  }
}

void Get_string(Stream* stream, char* word) {
  Parse_blanks(stream);
  Mark_item(stream);
  int n = 0;
  word[n++] = Stored(Get_char(stream));
  int c;
  while (Is_word_char(c = Get_char(stream)))
    if (n < WORD_SIZE - 1) word[n++] = static_cast<char>(c);
  Unget_char(stream, c);
  word[n] = '\0';
}

int Get_token(const char* word) {
  for (int i = 0; i < TOKEN_COUNT; i++)
    if (std::strcmp(word, Token[i]) == 0) return i;
  return -1;
}

// The longest leading number of the text, as strtod reads it in the "C"
// locale; 0 where none forms, -0 for a text that begins with "-".
static double Convert(const char* text) {
  if (!std::strchr("0123456789.+-", text[0]) || text[0] == '\0')
    return 0.0;  // only these can begin a number here
  char* stop;
  double value = std::strtod(text, &stop);
  if (stop == text) return text[0] == '-' ? -0.0 : 0.0;
  if (std::isinf(value)) return value < 0 ? -DBL_MAX : DBL_MAX;
  return value;
}

// Error 1 for the number text read so far, ended by c.
[[noreturn]] static void Number_fault(Stream* stream, const char* text, int n, int c, bool too_long) {
  std::snprintf(Diag.text, sizeof Diag.text, "%.*s", n, text);
  Diag.too_long = too_long;
  Mark_bad(stream, c);
  error(1);
}

// A number: any one character, then [0-9.E+-]*, ended by a blank or ">".
// "1.2.3" reads as 1.2, "5-3" as 5; "1,5" and "1e3" are error 1.
double Get_float(Stream* stream) {
  Parse_blanks(stream);
  Mark_item(stream);
  char text[NUMBER_SIZE];
  int n = 0;
  text[n++] = Stored(Get_char(stream));
  int c;
  while (Is_number_char(c = Get_char(stream))) {
    if (n == NUMBER_SIZE - 1) Number_fault(stream, text, n, c, true);  // longer than 19 characters
    text[n++] = static_cast<char>(c);
  }
  text[n] = '\0';
  if (!Is_blank(c) && c != '>') Number_fault(stream, text, n, c, false);
  Unget_char(stream, c);
  return Convert(text);
}

Vector_Struct Get_vector(Stream* stream) {
  Parse_blanks(stream);
  Mark_item(stream);
  int c = Get_char(stream);
  if (c != '<') {
    Mark_bad(stream, c);
    error(2);
  }
  Vector_Struct v;
  v.x = Get_float(stream);
  v.y = Get_float(stream);
  v.z = Get_float(stream);
  Parse_blanks(stream);
  c = Get_char(stream);
  if (c != '>') {
    Mark_bad(stream, c);
    error(3);
  }
  return v;
}
