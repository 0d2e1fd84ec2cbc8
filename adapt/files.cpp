// zelvorink-adapt's files on the platform layer.
#include "adapt/files.h"

#include "foundation/platform.h"

namespace {

// The platform's reason for its last fault, into *why; false.
bool Fault(std::string* why) {
  *why = Last_fault_text();
  return false;
}

}  // namespace

int Open_for_reading(const std::string& path, std::string* why) {
  int fd = Open_file_read_waiting(path.c_str());
  if (fd == NO_FILE) {
    Fault(why);
    return -1;
  }
  if (Kind_of_file(fd) == KIND_FOLDER) {
    Close_file(fd);
    *why = "is a folder";
    return -1;
  }
  return fd;
}

bool Read_whole_file(const std::string& path, std::size_t limit, std::string* bytes, std::string* why) {
  int fd = Open_for_reading(path, why);
  if (fd < 0) return false;
  char buffer[65536];
  for (;;) {
    long got = Read_file(fd, buffer, sizeof buffer);
    if (got <= 0) {
      if (got < 0) Fault(why);
      Close_file(fd);
      return got == 0;
    }
    if (bytes->size() + static_cast<std::size_t>(got) > limit) {
      *why = "larger than zelvorink-adapt takes (" + std::to_string(limit) + " bytes)";
      Close_file(fd);
      return false;
    }
    bytes->append(buffer, static_cast<std::size_t>(got));
  }
}

int Create_new_file(const std::string& folder, std::string* path, std::string* why) {
  int fd = Open_file_new(folder.c_str(), ".zelvorink-adapt-", path);
  if (fd == NO_FILE) Fault(why);
  return fd == NO_FILE ? -1 : fd;
}

bool Write_all(int fd, const char* bytes, std::size_t n, std::string* why) {
  while (n > 0) {
    long put = Write_file(fd, bytes, n);
    if (put < 0) return Fault(why);
    if (put == 0) {
      *why = "nothing could be written";
      return false;
    }
    bytes += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

bool Close_written(int fd, std::string* why) { return Close_file(fd) || Fault(why); }

void Close_fd(int fd) {
  if (fd >= 0) Close_file(fd);
}

bool Replace_file(const std::string& from, const std::string& to, std::string* why) {
  return Rename_file(from.c_str(), to.c_str()) || Fault(why);
}

bool Write_whole_file(const std::string& path, const std::string& bytes, std::string* why) {
  std::string folder = Parent_of(path), made;
  int fd = Create_new_file(folder.empty() ? "." : folder, &made, why);
  if (fd < 0) return false;
  bool written = Write_all(fd, bytes.data(), bytes.size(), why);
  std::string closing;
  bool closed = Close_written(fd, &closing);
  if (written && !closed) *why = closing;
  if (written && closed && Replace_file(made, path, why)) return true;
  Remove_file(made.c_str());
  return false;
}
