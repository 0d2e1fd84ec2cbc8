// Text streams: the byte rules of text mode over the buffered files of
// foundation/file.h, the same bytes on every system.
//
// Reading drops every carriage return and ends the input for good at the
// first Ctrl-Z; writing turns every line feed into carriage return + line
// feed. Every other byte passes unchanged. A read or write fault is never
// taken for end of input: it ends the run with the stream's error code.
#ifndef ZELVORINK_READER_STREAM_H
#define ZELVORINK_READER_STREAM_H

#include <cstddef>

#include "foundation/file.h"

/// Refills an empty read buffer; false at end of input. A fault raises the
/// stream's code.
bool Fill_stream(Stream* s);

/// Ends the input for good at the Ctrl-Z just read (at next[-1]).
inline void Stop_at_ctrl_z(Stream* s) {
  s->ctrl_z = s->origin + (s->next - s->buf) - 1;
  s->at_end = true;
  s->next = s->end;
}

/// The file offset of the next character to be read: of the pushed-back one,
/// if any, which is always the last one taken from the buffer.
inline long long Stream_position(const Stream* s) {
  return s->origin + (s->next - s->buf) - (s->pushback != NO_CHAR);
}

/// Next character, 0..255, or END_OF_INPUT.
inline int Get_char(Stream* s) {
  if (s->pushback != NO_CHAR) {
    int c = s->pushback;
    s->pushback = NO_CHAR;
    return c;
  }
  for (;;) {
    while (s->next < s->end) {
      int c = *s->next++;
      if (c == 13) continue;
      if (c == 26) {  // Ctrl-Z: nothing after it is ever read
        Stop_at_ctrl_z(s);
        return END_OF_INPUT;
      }
      return c;
    }
    if (!Fill_stream(s)) return END_OF_INPUT;
  }
}

/// Pushes one character back; pushing back end of input leaves the slot empty.
inline void Unget_char(Stream* s, int c) {
  if (c != END_OF_INPUT) s->pushback = c;
}

/// Writes out the buffer; on a fault raises the stream's code (if any).
void Flush_stream(Stream* s);

/// Writes one character (a line feed as CR LF).
inline void Put_char(Stream* s, int c) {
  if (s->fill + 2 > sizeof s->buf) Flush_stream(s);
  if (c == 10) s->buf[s->fill++] = 13;
  s->buf[s->fill++] = static_cast<unsigned char>(c);
}

/// Writes n bytes of text (line feeds as CR LF).
void Put_text(Stream* s, const char* text, std::size_t n);

/// Copies characters from `from` to `to` until `mark` (consumed, returned) or
/// end of input (END_OF_INPUT returned). A mark outside 0..255 copies all.
int Copy_until(Stream* from, Stream* to, int mark);

#endif
