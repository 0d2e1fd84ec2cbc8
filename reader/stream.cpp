// Buffered text streams: the byte rules of text mode over plain read and write.
#include "reader/stream.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GNUC__) && defined(__x86_64__)
#define ZELVORINK_AVX2_SCAN 1
#include <cstdint>
#include <immintrin.h>
#endif

#include "driver/console.h"
#include "driver/error.h"
#include "foundation/diagnostic.h"

Stream INPUT_STREAM, TEMP_STREAM, OUTPUT_STREAM, CONSOLE_STREAM;
Stream* const INPUT = &INPUT_STREAM;
Stream* const TEMP = &TEMP_STREAM;
Stream* const OUTPUT = &OUTPUT_STREAM;
Stream* const CONSOLE = &CONSOLE_STREAM;

static Stream* const File_streams[] = {INPUT, TEMP, OUTPUT};
static bool Console_live;  // a terminal sees every message at once

static void Clear(Stream* s, int fd, int fail_code) {
  s->fd = fd;
  s->fail_code = fail_code;
  s->at_end = false;
  s->pushback = NO_CHAR;
  s->next = s->end = s->buf;
  s->fill = 0;
  s->origin = 0;
  s->ctrl_z = -1;
}

static int Open_quietly(const char* name, int flags) {
  // Non-blocking open: a FIFO without a partner fails instead of hanging.
  int fd;
  do fd = open(name, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

static bool Same_file(const struct stat& st, const Stream* s) {
  struct stat other;
  return s && s->fd >= 0 && fstat(s->fd, &other) == 0 && other.st_dev == st.st_dev &&
         other.st_ino == st.st_ino;
}

bool Open_read(Stream* s, const char* name, int fail_code) {
  int fd = Open_quietly(name, O_RDONLY);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return false;
  }
  Clear(s, fd, fail_code);
  return true;
}

Open_result Create_stream(Stream* s, const char* name, bool update, int fail_code,
                          const Stream* keep1, const Stream* keep2) {
  int fd = Open_quietly(name, (update ? O_RDWR : O_WRONLY) | O_CREAT);
  if (fd < 0) return OPEN_FAILED;
  struct stat st;
  Open_result result = OPEN_OK;
  if (fstat(fd, &st) != 0 || (update && !S_ISREG(st.st_mode)))
    result = OPEN_FAILED;
  else if (Same_file(st, keep1) || Same_file(st, keep2))
    result = OPEN_PROTECTED;
  else if (S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0)
    result = OPEN_FAILED;
  if (result != OPEN_OK) {
    close(fd);
    return result;
  }
  Clear(s, fd, fail_code);
  return OPEN_OK;
}

// A fault ends the run with the stream's code; the console drops it.
static void Fault(Stream* s, int action) {
  if (s->fail_code)
    Diag_file_fault(s == INPUT ? DIAG_DESCRIPTION : s == TEMP ? DIAG_WORK_FILE : DIAG_FRAME_FILE, action, errno);
  s->at_end = true;
  s->next = s->end = s->buf;
  s->fill = 0;
  if (s->fail_code) error(s->fail_code);
}

bool Fill_stream(Stream* s) {
  if (s->at_end || s->fd < 0) return false;
  s->origin += s->end - s->buf;
  s->next = s->end = s->buf;
  ssize_t n;
  do n = read(s->fd, s->buf, sizeof s->buf);
  while (n < 0 && errno == EINTR);
  if (n < 0) Fault(s, DIAG_READ);
  if (n <= 0) {
    s->at_end = true;
    return false;
  }
  s->next = s->buf;
  s->end = s->buf + n;
  return true;
}

// Writes out the buffer; false on a fault, which drops what was left.
static bool Write_out(Stream* s) {
  std::size_t done = 0;
  while (done < s->fill) {
    ssize_t n = write(s->fd, s->buf + done, s->fill - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      s->fill = 0;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  s->fill = 0;
  return true;
}

void Flush_stream(Stream* s) {
  if (s->fill && !Write_out(s)) Fault(s, DIAG_WRITE);
}

// Plain bytes without line feeds, in large pieces.
static void Put_plain(Stream* s, const unsigned char* p, std::size_t n) {
  while (n) {
    if (s->fill == sizeof s->buf) Flush_stream(s);
    std::size_t room = sizeof s->buf - s->fill;
    std::size_t k = n < room ? n : room;
    std::memcpy(s->buf + s->fill, p, k);
    s->fill += k;
    p += k;
    n -= k;
  }
}

void Put_text(Stream* s, const char* text, std::size_t n) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* e = p + n;
  while (p < e) {
    const unsigned char* lf = static_cast<const unsigned char*>(std::memchr(p, 10, e - p));
    const unsigned char* stop = lf ? lf : e;
    Put_plain(s, p, stop - p);
    if (!lf) break;
    Put_char(s, 10);
    p = lf + 1;
  }
}

#if ZELVORINK_AVX2_SCAN
static bool Cpu_has_avx2() {
  __builtin_cpu_init();  // this runs before main, maybe before the library's own set-up
  return __builtin_cpu_supports("avx2");
}
static const bool Has_avx2 = Cpu_has_avx2();

// The bits of the 64 bytes a, b that equal x.
__attribute__((target("avx2"))) static inline std::uint64_t Equal_bits(__m256i a, __m256i b,
                                                                         __m256i x) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, x))) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(
             _mm256_movemask_epi8(_mm256_cmpeq_epi8(b, x)))) << 32;
}

// Copies the run of plain bytes that begins at p (see Run_end) to `to`, 64
// bytes at a time while more than 64 remain: each block is stored into the
// write buffer as it is scanned, and only its plain bytes are kept. Returns
// where the run ends inside a block, or where the bytes left begin.
__attribute__((target("avx2"))) static unsigned char* Copy_blocks(unsigned char* p,
                                                                  unsigned char* e,
                                                                  unsigned char mark, Stream* to) {
  const __m256i vm = _mm256_set1_epi8(static_cast<char>(mark));
  const __m256i cr = _mm256_set1_epi8(13), lf = _mm256_set1_epi8(10), eof = _mm256_set1_epi8(26);
  std::uint64_t paired = 0;  // 1: p[-1] is a carriage return and p[0] its line feed
  unsigned char* out = to->buf + to->fill;
  for (; e - p > 64; p += 64, out += 64) {  // p[64] is in the buffer too
    if (to->buf + sizeof to->buf - out < 64) {
      to->fill = out - to->buf;
      Flush_stream(to);
      out = to->buf + to->fill;
    }
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), b);
    std::uint64_t c = Equal_bits(a, b, cr), l = Equal_bits(a, b, lf);
    std::uint64_t stop = Equal_bits(a, b, vm) | Equal_bits(a, b, eof);
    std::uint64_t l_after = l >> 1 | static_cast<std::uint64_t>(p[64] == 10) << 63;
    std::uint64_t c_before = c << 1 | paired;
    stop |= (c & ~l_after) | (l & ~c_before);
    if (stop) {
      int n = __builtin_ctzll(stop);
      to->fill = out + n - to->buf;
      return p + n;
    }
    paired = c >> 63;
  }
  to->fill = out - to->buf;
  if (paired) Put_plain(to, p++, 1);  // the line feed of a pair across the last block's edge
  return p;
}
#endif

// Where a run of bytes that copying passes on unchanged ends: at the mark,
// at Ctrl-Z, at a carriage return that no line feed follows within the
// buffer, or at a line feed that no carriage return precedes within the run;
// e if the run fills the buffer. A CR LF pair is read as a line feed and
// written as the same pair again, so it stays in the run.
static unsigned char* Run_end(unsigned char* p, unsigned char* e, unsigned char mark) {
  for (; p < e; p++) {
    if (*p == 13 && p + 1 < e && p[1] == 10) {
      p++;
      continue;
    }
    if (*p == mark || *p == 13 || *p == 10 || *p == 26) return p;
  }
  return e;
}

int Copy_until(Stream* from, Stream* to, int mark) {
  if (from->pushback != NO_CHAR) {
    int c = Get_char(from);
    if (c == mark) return c;
    Put_char(to, c);
  }
  // The mark as a byte to look for; no mark: Ctrl-Z again.
  unsigned char m = mark >= 0 && mark <= 255 ? static_cast<unsigned char>(mark) : 26;
  for (;;) {
    if (from->next == from->end && !Fill_stream(from)) return END_OF_INPUT;
#if ZELVORINK_AVX2_SCAN
    if (Has_avx2) from->next = Copy_blocks(from->next, from->end, m, to);
#endif
    unsigned char* p = Run_end(from->next, from->end, m);
    Put_plain(to, from->next, p - from->next);
    from->next = p;
    if (p == from->end) continue;
    int c = *from->next++;
    if (c == 13) continue;  // a carriage return on its own, or the buffer's last byte
    if (c == 10) {
      Put_char(to, 10);
      continue;
    }
    if (c == 26) {
      Stop_at_ctrl_z(from);
      return END_OF_INPUT;
    }
    return c;  // the mark
  }
}

bool Rewind_stream(Stream* s) {
  if (s->fd < 0) return false;
  if (s->fill && !Write_out(s)) return false;
  if (lseek(s->fd, 0, SEEK_SET) != 0) return false;
  Clear(s, s->fd, s->fail_code);
  return true;
}

bool Close_stream(Stream* s) {
  if (s->fd < 0) return true;
  bool ok = !s->fill || Write_out(s);
  if (close(s->fd) != 0) ok = false;
  Clear(s, -1, s->fail_code);
  return ok;
}

void Close_all() {
  for (Stream* s : File_streams) Close_stream(s);
  if (CONSOLE->fill) Write_out(CONSOLE);
}

// The program's own texts: code page 437, or its characters in UTF-8.
static void Put_console(const char* text, std::size_t n) {
  if (Console_utf8) {
    for (std::size_t i = 0; i < n; i++) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c < 128) {
        Put_char(CONSOLE, c);
      } else {
        const char* utf8 = Cp437_utf8(c);
        Put_text(CONSOLE, utf8, std::strlen(utf8));
      }
    }
  } else {
    Put_text(CONSOLE, text, n);
  }
  if (Console_live) Flush_stream(CONSOLE);
}

void Print_text(const char* text) { Put_console(text, std::strlen(text)); }

void Print_name(const char* name) {
  Put_text(CONSOLE, name, std::strlen(name));  // the user's bytes, untranslated
  if (Console_live) Flush_stream(CONSOLE);
}

void Print(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  Put_console(line, static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1);
}

void Reset_streams() {
  static bool ready;  // before the first reset every record is zeroed, fd 0 included
  for (Stream* s : File_streams) {
    if (ready && s->fd >= 0) close(s->fd);
    Clear(s, -1, 0);
  }
  ready = true;
  Clear(CONSOLE, 1, 0);
  Console_live = isatty(1);
}
