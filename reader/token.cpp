// Token reader: blanks and brace comments, words, keywords, numbers, vectors.
#include <cstring>

#include "foundation/error.h"
#include "reader/classes.h"
#include "reader/explain.h"
#include "reader/number.h"
#include "reader/reader.h"

// ORDER TOKEN
const char* const Token[TOKEN_COUNT] = {
    "ANIMATION", "END_ANIMATION", "COUNTS", "SPIN", "MOVE", "POINTS", "CREMENT",
};

// The character as stored: end of input becomes byte 255.
static char Stored(int c) { return static_cast<char>(c == END_OF_INPUT ? 255 : c); }

// Ends an item: the character c just read ended it, after n characters of text.
static void End_item(Read_item& item, const Stream* stream, int c, const char* text, int n, int length) {
  item.end = Offset_of_read(stream, c);
  item.stop = c;
  item.length = length;
  std::memcpy(item.text, text, static_cast<std::size_t>(n));
  item.text[n] = '\0';
}

void Parse_blanks(Stream* stream) {
  for (;;) {
    int c = Get_char(stream);
    if (c == '\n') {
      Zeile++;
    } else if (c == '{') {  // comments do not nest: the first "}" ends one
      Comment_opened(stream, Stream_position(stream) - 1);
      std::uint32_t lines = 0;
      // For the reports: the first '{' inside, and an END_ANIMATION that
      // begins a line inside, as the block's own would.
      long long inner = -1, hidden = -1, word_at = -1;
      const char* keyword = Token[TOKEN_END_ANIMATION];
      int matched = 0;
      bool line_start = false, word_starts_line = false;  // only blanks since a line feed of the comment
      for (;;) {
        c = Get_char(stream);
        if (c == '}') break;
        if (c == '\n') {
          Zeile++;  // as it goes: a read fault inside the comment reports the line it stands on
          lines++;
        }
        if (c == END_OF_INPUT) {
          Comment_closed(-1, lines, inner, hidden);
          Explain_open_comment(stream);
          error(ERROR_FILE);
        }
        if (c == '{' && inner < 0) inner = Stream_position(stream) - 1;
        if (c != keyword[matched]) matched = 0;
        if (c == keyword[matched]) {
          if (matched == 0) {
            word_at = Stream_position(stream) - 1;
            word_starts_line = line_start;
          }
          if (keyword[++matched] == '\0') {
            if (hidden < 0 && word_starts_line) hidden = word_at;
            matched = 0;
          }
        }
        if (c == '\n')
          line_start = true;
        else if (!Is_blank(c))
          line_start = false;
      }
      Comment_closed(Stream_position(stream), lines, inner, hidden);
    } else if (!Is_blank(c)) {
      Unget_char(stream, c);
      return;
    }
  }
}

void Get_string(Stream* stream, char* word) {
  Parse_blanks(stream);
  Read_item& item = New_item(ITEM_WORD, stream);
  int c = Get_char(stream);
  int n = 0, length = c == END_OF_INPUT ? 0 : 1;  // 0: nothing was there
  word[n++] = Stored(c);
  while (Is_word_char(c = Get_char(stream))) {
    if (n < WORD_SIZE - 1) word[n++] = static_cast<char>(c);
    length++;
  }
  End_item(item, stream, c, word, n, length);
  Unget_char(stream, c);
  word[n] = '\0';
}

int Get_token(const char* word) {
  for (int i = 0; i < TOKEN_COUNT; i++)
    if (std::strcmp(word, Token[i]) == 0) return i;
  return -1;
}

// A number: any one character, then [0-9.E+-]*, ended by a blank or ">".
// "1.2.3" reads as 1.2, "5-3" as 5 (with a warning); "1,5" and "1e3" are error 1.
double Get_float(Stream* stream) {
  Parse_blanks(stream);
  Read_item& item = New_item(ITEM_NUMBER, stream);
  char text[NUMBER_SIZE];
  int c = Get_char(stream);
  int n = 0, length = c == END_OF_INPUT ? 0 : 1;  // 0: nothing was there
  text[n++] = Stored(c);
  while (Is_number_char(c = Get_char(stream))) {
    if (n == NUMBER_SIZE - 1) {  // longer than 19 characters
      End_item(item, stream, c, text, n, n + 1);
      Explain_number(stream, true);
      error(ERROR_NUMBER);
    }
    text[n++] = static_cast<char>(c);
    length++;
  }
  End_item(item, stream, c, text, n, length);
  if (!Is_blank(c) && c != '>') {
    Explain_number(stream, false);
    error(ERROR_NUMBER);
  }
  Unget_char(stream, c);
  text[n] = '\0';
  int used;
  double value = Number_value(text, &used);
  if (used < n) Explain_odd_number(item, used);
  return value;
}

Vector_Struct Get_vector(Stream* stream) {
  Parse_blanks(stream);
  Read_item& vector = New_item(ITEM_VECTOR, stream);
  int c = Get_char(stream);
  vector.end = Offset_of_read(stream, c) + 1;
  vector.stop = c;
  if (c != '<') {
    Explain_vector_start(stream);
    error(ERROR_NO_VECTOR);
  }
  long long at = vector.at;
  Vector_Struct v;
  v.x = Get_float(stream);
  v.y = Get_float(stream);
  Reading_third_number(true);  // a '>' read as it is reported by the vector
  v.z = Get_float(stream);
  Reading_third_number(false);
  const Read_item z = Item(0);
  Parse_blanks(stream);
  c = Get_char(stream);
  if (c != '>') {
    Explain_vector_end(stream, at, c);
    error(ERROR_VECTOR_END);
  }
  if (z.text[0] == '>' && z.length == 1) Explain_two_numbers(z, Offset_of_read(stream, c));
  vector.end = Stream_position(stream);
  return v;
}
