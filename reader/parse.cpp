// Reading phase: the animation block, then the capture of the scene template.
#include <cmath>

#include "foundation/console.h"
#include "foundation/error.h"
#include "reader/classes.h"
#include "reader/explain.h"
#include "reader/reader.h"

// COUNTS: truncated toward zero; above 50 is refused, and a count below the
// 16-bit range means no frames, like any negative count.
static std::int16_t Frame_count(double value) {
  double count = std::trunc(value);
  if (count > MAX_FRAME_COUNT) {
    Explain_frame_count();
    error(ERROR_TOO_MANY_FRAMES);
  }
  if (count < INT16_MIN) count = INT16_MIN;
  std::int16_t frames = static_cast<std::int16_t>(count);
  int first;
  int others = Made_with_other_count(frames, &first);
  if (frames > 0 && others > 0)
    Explain_counts_again(frames, others, Varnames[first], Defined[first].name_at, Defined[first].frame_count);
  return frames;
}

// The rest of the END_ANIMATION line, up to and with its line feed (not
// counted), is dropped; a warning when it holds more than blanks and
// comments closed on the line.
static void Skip_end_line(Stream* stream) {
  long long text_at = -1, text_end = -1, open_comment = -1;
  bool text = false;
  for (int c; (c = Get_char(stream)) != '\n' && c != END_OF_INPUT;) {
    if (Is_blank(c)) continue;
    long long at = Stream_position(stream) - 1;
    if (text_at < 0) text_at = at;
    text_end = at + 1;
    if (c == '{' && open_comment < 0)
      open_comment = at;
    else if (c == '}' && open_comment >= 0)
      open_comment = -1;
    else if (open_comment < 0)
      text = true;
  }
  if (text || open_comment >= 0) Explain_end_line(text_at, text_end, open_comment);
}

void parsen(Stream* stream) {
  char word[WORD_SIZE];
  Get_string(stream, word);
  if (Get_token(word) != TOKEN_ANIMATION) {
    Explain_no_animation();
    error(ERROR_NO_ANIMATION);
  }

  for (bool done = false; !done;) {
    Reading_statement(nullptr, nullptr, "", -1);
    Get_string(stream, word);
    Print("Zeile %u\n", Zeile);
    switch (Get_token(word)) {
      case -1:
        Var_Auswertung(word, stream);
        break;
      case TOKEN_ANIMATION:
        Explain_animation_twice();
        error(ERROR_ANIMATION_TWICE);
      case TOKEN_END_ANIMATION:
        done = true;
        break;
      case TOKEN_COUNTS:
        Reading_statement(Token[TOKEN_COUNTS], "the frame count reads: COUNTS number, with no '=' (COUNTS 20 makes "
                                               "21 frames)", "", -1);
        Anz_Bilder = Frame_count(Get_float(stream));
        Counts_read();
        break;
      default:  // a kind keyword standing alone
        break;
    }
  }
  Reading_statement(nullptr, nullptr, "", -1);
  Skip_end_line(stream);
  if (Anz_Bilder < 0) Explain_no_frames();

  Template_begins(Stream_position(stream));
  Copy_file(stream, TEMP);
  Explain_block_in_template();
}

void Copy_file(Stream* from, Stream* to) {
  Copy_until(from, to, END_OF_INPUT);
  Flush_stream(to);
}
