// Buffered text streams over binary file I/O: the same bytes on every system.
//
// Reading drops every carriage return and ends the input for good at the
// first Ctrl-Z; writing turns every line feed into carriage return + line
// feed. Every other byte passes unchanged. A read or write fault is never
// taken for end of input: it ends the run with the stream's error code.
#ifndef ZELVORINK_READER_STREAM_H
#define ZELVORINK_READER_STREAM_H

#include <cstddef>

enum { STREAM_BUFFER = 1 << 16 };
enum { END_OF_INPUT = -1 };  // the value of a read past the last character
enum { NO_CHAR = -2 };       // an empty push-back slot

struct Stream {
  int fd;           // -1 while closed
  int fail_code;    // error code for a fault; 0: faults are dropped (console)
  bool at_end;      // end of input reached (end of file, Ctrl-Z or fault)
  int pushback;     // one character pushed back, or NO_CHAR
  unsigned char* next;  // reading: first unread byte in buf
  unsigned char* end;   // reading: one past the last byte read into buf
  std::size_t fill;     // writing: bytes waiting in buf
  long long origin;     // reading: file offset of buf[0]
  long long ctrl_z;     // file offset of the Ctrl-Z that ended the input, or -1
  unsigned char buf[STREAM_BUFFER];
};

// The streams of a run. CONSOLE is standard output.
extern Stream INPUT_STREAM, TEMP_STREAM, OUTPUT_STREAM, CONSOLE_STREAM;
extern Stream* const INPUT;
extern Stream* const TEMP;
extern Stream* const OUTPUT;
extern Stream* const CONSOLE;

enum Open_result { OPEN_OK, OPEN_FAILED, OPEN_PROTECTED };

/// Opens an existing file for reading. Fails for a folder.
bool Open_read(Stream* s, const char* name, int fail_code);

/// Creates or truncates a file for writing (update: reading too). Leaves the
/// file untouched and answers OPEN_PROTECTED when it is the file of an open
/// stream `keep1` or `keep2`. A work file (update) must be a regular file.
Open_result Create_stream(Stream* s, const char* name, bool update, int fail_code,
                          const Stream* keep1, const Stream* keep2);

/// Refills an empty read buffer; false at end of input.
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

/// Writes out what is buffered and sets the stream to its start for reading.
bool Rewind_stream(Stream* s);

/// Writes out and closes; false if either failed. A closed stream is left alone.
bool Close_stream(Stream* s);

/// Closes every open file stream, dropping faults; the console is flushed.
void Close_all();

/// Console output of the program's own texts: formatted text of at most 511
/// bytes, or any text; in UTF-8 where the console asks for it.
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Print_text(const char* text);
/// Console output of a name the user gave, byte for byte.
void Print_name(const char* name);

/// Puts every stream back to closed and empty, the console on standard output.
void Reset_streams();

#endif
