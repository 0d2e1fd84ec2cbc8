// What the systems' implementations of system.h share.
#include "adapt/system.h"

bool Read_whole_file(const std::string& path, std::size_t limit, std::string* bytes, std::string* why) {
  int fd = Open_for_reading(path, why);
  if (fd < 0) return false;
  char buffer[65536];
  for (;;) {
    long got = Read_some(fd, buffer, sizeof buffer, why);
    if (got <= 0) {
      Close_fd(fd);
      return got == 0;
    }
    if (bytes->size() + static_cast<std::size_t>(got) > limit) {
      *why = "larger than zelvorink-adapt takes (" + std::to_string(limit) + " bytes)";
      Close_fd(fd);
      return false;
    }
    bytes->append(buffer, static_cast<std::size_t>(got));
  }
}

bool Write_all(int fd, const char* bytes, std::size_t n, std::string* why) {
  while (n > 0) {
    long put = Write_some(fd, bytes, n, why);
    if (put <= 0) {
      if (put == 0) *why = "nothing could be written";
      return false;
    }
    bytes += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}
