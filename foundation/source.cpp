// The description's bytes once more: read again, or kept; line and column.
#include "foundation/source.h"

#include <cstring>

#include "foundation/file.h"
#include "foundation/platform.h"

static const Stream* Description;
static long long Position;  // where the next read of the description's file begins; -1: unknown
static const char* Text;    // or the text in memory
static std::size_t Text_size;
static bool Cr_ends_lines;

void Source_start(const Stream* description) {
  Description = description;
  Position = -1;
  Text = nullptr;
  Text_size = 0;
  Cr_ends_lines = false;
}

void Source_start_text(const char* bytes, std::size_t n, bool cr_ends_lines) {
  Source_start(nullptr);
  Text = bytes;
  Text_size = n;
  Cr_ends_lines = cr_ends_lines;
}

bool Source_cr_ends_lines() { return Cr_ends_lines; }

static bool Readable() { return Text || (Description && Description->fd >= 0); }

long long Source_size() {
  if (Text) return static_cast<long long>(Text_size);
  if (!Readable()) return -1;
  long long kept;
  if (Kept_bytes(&kept))  // all of it only once the pipe has ended, not at a Ctrl-Z
    return Description->at_end && Description->ctrl_z < 0 && kept < KEPT_SIZE ? kept : -1;
  return File_size(Description->fd);
}

// Reads on from `Position`, after setting the file to its start if `at` lies behind.
static std::size_t Read_file_at(long long at, unsigned char* buffer, std::size_t n) {
  if (Position < 0 || at < Position) {
    if (!Rewind_file(Description->fd)) return 0;
    Position = 0;
  }
  static unsigned char skipped[1 << 14];
  while (Position < at) {
    long long want = at - Position;
    long got = Read_file(Description->fd, skipped, want < static_cast<long long>(sizeof skipped)
                                                       ? static_cast<std::size_t>(want) : sizeof skipped);
    if (got <= 0) return 0;
    Position += got;
  }
  std::size_t done = 0;
  while (done < n) {
    long got = Read_file(Description->fd, buffer + done, n - done);
    if (got <= 0) break;
    Position += got;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::size_t Source_read(long long at, unsigned char* buffer, std::size_t n) {
  if (!Readable() || at < 0) return 0;
  if (Text) {
    if (at >= static_cast<long long>(Text_size)) return 0;
    std::size_t k = Text_size - static_cast<std::size_t>(at) < n ? Text_size - static_cast<std::size_t>(at) : n;
    std::memcpy(buffer, Text + at, k);
    return k;
  }
  long long kept;
  if (const unsigned char* bytes = Kept_bytes(&kept)) {
    if (at >= kept) return 0;
    std::size_t k = kept - at < static_cast<long long>(n) ? static_cast<std::size_t>(kept - at) : n;
    std::memcpy(buffer, bytes + at, k);
    return k;
  }
  return Read_file_at(at, buffer, n);
}

int Source_byte(long long at) {
  unsigned char c;
  return Source_read(at, &c, 1) == 1 ? c : -1;
}

bool Source_locate(long long at, Source_place* place) {
  if (!Readable() || at < 0) return false;
  static unsigned char chunk[1 << 16];
  place->line = 1;
  place->line_start = 0;
  long long from = 0;
  while (from < at) {
    std::size_t want = at - from < static_cast<long long>(sizeof chunk) ? static_cast<std::size_t>(at - from)
                                                                        : sizeof chunk;
    std::size_t n = Source_read(from, chunk, want);
    if (n == 0) return false;  // the place lies beyond what can be read
    for (const unsigned char* p = chunk; (p = static_cast<const unsigned char*>(
                                              std::memchr(p, '\n', chunk + n - p))) != nullptr; p++) {
      place->line++;
      place->line_start = from + (p - chunk) + 1;
    }
    if (Cr_ends_lines) {
      for (std::size_t i = 0; i < n; i++) {
        long long offset = from + static_cast<long long>(i);
        int next = i + 1 < n ? chunk[i + 1] : Source_byte(offset + 1);
        if (chunk[i] != '\r' || next == '\n') continue;
        place->line++;  // lone CRs end lines too: the line starts after the last end of either kind
        if (offset + 1 > place->line_start) place->line_start = offset + 1;
      }
    }
    from += static_cast<long long>(n);
  }
  place->column = at - place->line_start + 1;
  return at == 0 || Source_byte(at) >= 0 || at == Source_size();
}
