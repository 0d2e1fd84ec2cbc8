// zelvorink-adapt's system calls on POSIX systems.
#include "adapt/system.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string Reason(int error) { return std::strerror(error); }

const int Held[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t Held_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : Held) sigaddset(&set, s);
  return set;
}

}  // namespace

int Create_new_file(const std::string& folder, std::string* path, std::string* why) {
  static unsigned serial;
  for (int attempt = 0; attempt < 1000; attempt++) {
    *path = folder + "/.zelvorink-adapt-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
    int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      *why = Reason(errno);
      return -1;
    }
  }
  *why = "no new file name is free";
  return -1;
}

long Write_some(int fd, const char* bytes, std::size_t n, std::string* why) {
  for (;;) {
    ssize_t put = write(fd, bytes, n);
    if (put >= 0) return static_cast<long>(put);
    if (errno != EINTR) {
      *why = Reason(errno);
      return -1;
    }
  }
}

bool Close_written(int fd, std::string* why) {
  if (close(fd) == 0 || errno == EINTR) return true;
  *why = Reason(errno);
  return false;
}

int Open_for_reading(const std::string& path, std::string* why) {
  int fd;
  do fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *why = Reason(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    *why = "is a folder";
    return -1;
  }
  return fd;
}

long Read_some(int fd, char* buffer, std::size_t n, std::string* why) {
  for (;;) {
    ssize_t got = read(fd, buffer, n);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) {
      *why = Reason(errno);
      return -1;
    }
  }
}

void Close_fd(int fd) {
  if (fd >= 0) close(fd);
}

bool Rename_file(const std::string& from, const std::string& to, std::string* why) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  *why = Reason(errno);
  return false;
}

void Remove_file(const std::string& path) { unlink(path.c_str()); }

int Run_program(const std::vector<std::string>& argv, int in, int out, int err) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults = Held_set();
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid;
  int failed = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed) return failed == ENOENT ? -2 : -1;
  int status;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 127 ? -2 : WEXITSTATUS(status);
  return -1;
}

void Hold_signals() {
  sigset_t set = Held_set();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

bool Stop_requested() {
  sigset_t pending;
  sigpending(&pending);
  for (int s : Held)
    if (sigismember(&pending, s)) return true;
  return false;
}

void Allow_signals() {
  sigset_t set = Held_set();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}
