// zelvorink-adapt's system calls on Windows, through the C runtime. Names
// are the program's narrow ones (as elsewhere in zelvorink-adapt). Ctrl-C is
// not held back here: the console ends the process.
#include "adapt/system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>

namespace {

std::string Reason(int error) { return std::strerror(error); }

// One argument as the C runtime's command line parser reads it back (spawn
// joins the arguments with blanks and quotes nothing itself).
std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string text = "\"";
  for (std::size_t i = 0;; i++) {
    std::size_t backslashes = 0;
    while (i < arg.size() && arg[i] == '\\') {
      i++;
      backslashes++;
    }
    if (i == arg.size()) {
      text.append(backslashes * 2, '\\');
      break;
    }
    text.append(arg[i] == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    text += arg[i];
  }
  return text + "\"";
}

}  // namespace

int Create_new_file(const std::string& folder, std::string* path, std::string* why) {
  static unsigned serial;
  for (int attempt = 0; attempt < 1000; attempt++) {
    *path = folder + "/.zelvorink-adapt-" + std::to_string(_getpid()) + "-" + std::to_string(serial++) + ".tmp";
    int fd = -1;
    if (_sopen_s(&fd, path->c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
                 _S_IREAD | _S_IWRITE) == 0)
      return fd;
    if (errno != EEXIST) {
      *why = Reason(errno);
      return -1;
    }
  }
  *why = "no new file name is free";
  return -1;
}

long Write_some(int fd, const char* bytes, std::size_t n, std::string* why) {
  int put = _write(fd, bytes, n > (1u << 30) ? (1u << 30) : static_cast<unsigned>(n));
  if (put < 0) *why = Reason(errno);
  return put;
}

bool Close_written(int fd, std::string* why) {
  if (_close(fd) == 0) return true;
  *why = Reason(errno);
  return false;
}

int Open_for_reading(const std::string& path, std::string* why) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    *why = "is a folder";
    return -1;
  }
  int fd = -1;
  if (_sopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0) != 0) {
    *why = Reason(errno);
    return -1;
  }
  return fd;
}

long Read_some(int fd, char* buffer, std::size_t n, std::string* why) {
  int got = _read(fd, buffer, n > (1u << 30) ? (1u << 30) : static_cast<unsigned>(n));
  if (got < 0) *why = Reason(errno);
  return got;
}

void Close_fd(int fd) {
  if (fd >= 0) _close(fd);
}

bool Rename_file(const std::string& from, const std::string& to, std::string* why) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);  // MoveFileEx, replacing an existing file
  if (!ec) return true;
  *why = ec.message();
  return false;
}

void Remove_file(const std::string& path) { std::remove(path.c_str()); }

int Run_program(const std::vector<std::string>& argv, int in, int out, int err) {
  std::vector<std::string> quoted;
  for (const std::string& a : argv) quoted.push_back(Quoted(a));
  std::vector<const char*> args;
  for (const std::string& a : quoted) args.push_back(a.c_str());
  args.push_back(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  const int child[3] = {in, out, err};
  int saved[3];
  for (int fd = 0; fd < 3; fd++) {
    saved[fd] = _dup(fd);
    _dup2(child[fd], fd);
  }
  errno = 0;
  intptr_t status = _spawnvp(_P_WAIT, argv[0].c_str(), args.data());
  int spawn_error = errno;
  for (int fd = 0; fd < 3; fd++) {
    _dup2(saved[fd], fd);
    _close(saved[fd]);
  }
  if (status == -1) return spawn_error == ENOENT ? -2 : -1;
  return static_cast<int>(status);
}

void Hold_signals() {}

bool Stop_requested() { return false; }

void Allow_signals() {}
