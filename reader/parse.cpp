// Reading phase: the animation block, then the capture of the scene template.
#include <cmath>

#include "foundation/console.h"
#include "foundation/diagnostic.h"
#include "foundation/error.h"
#include "reader/reader.h"

// COUNTS: truncated toward zero; above 50 is refused, and a count below the
// 16-bit range means no frames, like any negative count.
static std::int16_t Frame_count(double value) {
  double count = std::trunc(value);
  if (count > MAX_FRAME_COUNT) error(10);
  if (count < INT16_MIN) count = INT16_MIN;
  Diag.frame_count = static_cast<std::int16_t>(count);
  Diag.counted = true;
  Diag.kind = nullptr;
  return static_cast<std::int16_t>(count);
}

void parsen(Stream* stream) {
  char word[WORD_SIZE];
  Get_string(stream, word);
  if (Get_token(word) != TOKEN_ANIMATION) error(7);

  for (bool done = false; !done;) {
    Get_string(stream, word);
    Print("Zeile %u\n", Zeile);
    switch (Get_token(word)) {
      case -1:
        Var_Auswertung(word, stream);
        break;
      case TOKEN_ANIMATION:
        error(9);
      case TOKEN_END_ANIMATION:
        done = true;
        break;
      case TOKEN_COUNTS:
        Diag.kind = Token[TOKEN_COUNTS];
        Anz_Bilder = Frame_count(Get_float(stream));
        break;
      default:  // a kind keyword standing alone
        break;
    }
  }

  int c;  // the rest of the END_ANIMATION line; its line feed is not counted
  do c = Get_char(stream);
  while (c != '\n' && c != END_OF_INPUT);

  Diag.template_start = Stream_position(stream);
  Copy_file(stream, TEMP);
}

void Copy_file(Stream* from, Stream* to) {
  Copy_until(from, to, END_OF_INPUT);
  Flush_stream(to);
}
