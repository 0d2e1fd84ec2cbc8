// zelvorink with a read fault: the program's own run, linked with
// -Wl,--wrap=read, so that reading one file fails with EIO part-way.
//
//   ZELVORINK_READ_FAULT=NAME:BYTES fault_runner DESCRIPTION
//
// Reads of the file NAME (the same file, however it was opened) deliver its
// first BYTES bytes, counted over all its reads; every later read fails.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/run.h"

extern "C" ssize_t __real_read(int fd, void* buffer, std::size_t count);

namespace {
std::string Fault_name;
std::size_t Fault_after;
std::size_t Delivered;

bool Is_fault_file(int fd) {
  struct stat named, opened;
  return !Fault_name.empty() && stat(Fault_name.c_str(), &named) == 0 && fstat(fd, &opened) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}
}  // namespace

extern "C" ssize_t __wrap_read(int fd, void* buffer, std::size_t count) {
  if (!Is_fault_file(fd)) return __real_read(fd, buffer, count);
  if (Delivered >= Fault_after) {
    errno = EIO;
    return -1;
  }
  if (count > Fault_after - Delivered) count = Fault_after - Delivered;
  ssize_t n = __real_read(fd, buffer, count);
  if (n > 0) Delivered += static_cast<std::size_t>(n);
  return n;
}

int main(int argc, char** argv) {
  if (const char* fault = std::getenv("ZELVORINK_READ_FAULT")) {
    const char* colon = std::strrchr(fault, ':');
    if (colon) {
      Fault_name.assign(fault, colon);
      Fault_after = std::strtoul(colon + 1, nullptr, 10);
    }
  }
  return Zelvorink_main(argc, argv);
}
