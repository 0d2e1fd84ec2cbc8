// The platform layer on POSIX systems.
#include "foundation/platform.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <langinfo.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __APPLE__
#include <climits>
#include <cstdlib>
#include <mach-o/dyld.h>
#endif

#include "foundation/ascii.h"
#include "foundation/platform_path.h"

extern char** environ;

static int Fault;  // errno of the last call that failed

static int Failed() {
  Fault = errno;
  return NO_FILE;
}

static bool Failed_call() {
  Fault = errno;
  return false;
}

static int Open_quietly(const char* name, int flags) {
  // Non-blocking open: a FIFO without a partner fails instead of hanging;
  // reading and writing afterwards block as usual.
  int fd;
  do fd = open(name, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failed();
  int status = fcntl(fd, F_GETFL);
  if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
    Failed();
    close(fd);
    return NO_FILE;
  }
  return fd;
}

std::filesystem::path Native_path(const std::string& name) { return std::filesystem::path(name); }

int Open_file_read(const char* name) { return Open_quietly(name, O_RDONLY); }

int Open_file_read_waiting(const char* name) {
  // A FIFO is opened blocking from the start: a reader that opened it
  // without waiting and then waited could miss a writer that came, wrote
  // everything and left in between.
  struct stat st;
  if (stat(name, &st) != 0 || !S_ISFIFO(st.st_mode)) return Open_file_read(name);
  int fd;
  do fd = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  return fd < 0 ? Failed() : fd;
}

int Open_file_write(const char* name, bool update) {
  return Open_quietly(name, (update ? O_RDWR : O_WRONLY) | O_CREAT);
}

File_kind Kind_of_file(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    Failed();
    return KIND_NONE;
  }
  if (S_ISREG(st.st_mode)) return KIND_REGULAR;
  if (S_ISDIR(st.st_mode)) return KIND_FOLDER;
  return KIND_OTHER;
}

bool Same_file(int fd1, int fd2) {
  struct stat a, b;
  return fstat(fd1, &a) == 0 && fstat(fd2, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

long long File_size(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    Failed();
    return -1;
  }
  return S_ISREG(st.st_mode) ? static_cast<long long>(st.st_size) : -1;
}

bool Truncate_file(int fd) { return ftruncate(fd, 0) == 0 || Failed_call(); }

long Read_file(int fd, void* buffer, std::size_t n) {
  ssize_t got;
  do got = read(fd, buffer, n);
  while (got < 0 && errno == EINTR);
  if (got < 0) Failed();
  return static_cast<long>(got);
}

long Write_file(int fd, const void* buffer, std::size_t n) {
  ssize_t put;
  do put = write(fd, buffer, n);
  while (put < 0 && errno == EINTR);
  if (put < 0) Failed();
  return static_cast<long>(put);
}

bool Rewind_file(int fd) { return lseek(fd, 0, SEEK_SET) == 0 || Failed_call(); }

bool Close_file(int fd) { return close(fd) == 0 || Failed_call(); }

bool Remove_file(const char* name) { return std::remove(name) == 0 || Failed_call(); }

int Open_file_new(const char* folder, const char* prefix, std::string* name) {
  static unsigned serial;
  for (int attempt = 0; attempt < 1000; attempt++) {
    *name = std::string(folder) + "/" + prefix + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
    int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return Failed();
  }
  return Failed();  // EEXIST: every name tried is taken
}

bool Rename_file(const char* from, const char* to) { return std::rename(from, to) == 0 || Failed_call(); }

bool Name_in_other_case(const char* name, char* found, std::size_t size) {
  char folder[4096] = ".";
  const char* base = std::strrchr(name, '/');
  if (base) {
    std::size_t n = base == name ? 1 : static_cast<std::size_t>(base - name);
    if (n >= sizeof folder) return false;
    std::memcpy(folder, name, n);
    folder[n] = '\0';
  }
  base = base ? base + 1 : name;
  DIR* dir = opendir(folder);
  if (!dir) return false;
  bool other = false, exact = false;
  while (dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, base) == 0) {
      exact = true;
    } else if (!other && Same_ignoring_case(e->d_name, base)) {
      std::snprintf(found, size, "%.*s%s", static_cast<int>(base - name), name, e->d_name);
      other = true;
    }
  }
  closedir(dir);
  return other && !exact;
}

const char* Last_fault_text() { return std::strerror(Fault); }

static const int Held[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

static sigset_t Held_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : Held) sigaddset(&set, s);
  return set;
}

int Run_and_wait(const std::vector<std::string>& argv, int in, int out, int err) {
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
  sigset_t none, defaults = Held_set();  // a held signal is the child's as usual
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid;
  int failed = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed) return failed == ENOENT ? RUN_NOT_FOUND : RUN_ABNORMAL;
  int status;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return RUN_ABNORMAL;
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 127 ? RUN_NOT_FOUND : WEXITSTATUS(status);
  return RUN_ABNORMAL;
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

void Prepare_console() {}

bool Console_is_terminal() { return isatty(STDOUT_FILE) == 1; }

bool Errors_are_terminal() { return isatty(STDERR_FILE) == 1; }

bool Console_shows_utf8() {
  if (!std::setlocale(LC_CTYPE, "")) return false;  // never LC_NUMERIC: numbers keep their "."
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

char** Program_arguments(int*, char** argv) { return argv; }

bool Program_file(char* path, std::size_t size) {
  if (size == 0) return false;
#ifdef __APPLE__
  char given[PATH_MAX];
  uint32_t room = sizeof given;
  char real[PATH_MAX];
  if (_NSGetExecutablePath(given, &room) != 0 || !realpath(given, real) || std::strlen(real) >= size) return false;
  std::strcpy(path, real);
  return true;
#else
  ssize_t n = readlink("/proc/self/exe", path, size - 1);
  if (n <= 0 || static_cast<std::size_t>(n) >= size - 1) return false;
  path[n] = '\0';
  return path[0] == '/';
#endif
}
