// The process helper on POSIX: posix_spawnp, two pipes read with poll.
#include "tests/process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The parent's environment with the options' changes.
std::vector<std::string> Child_environment(const Process_options& options) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; entry++) {
    std::string text = *entry;
    std::string name = text.substr(0, text.find('='));
    bool dropped = false;
    for (const std::string& unset : options.unset_env) dropped = dropped || unset == name;
    for (const auto& set : options.set_env) dropped = dropped || set.first == name;
    if (!dropped) env.push_back(text);
  }
  for (const auto& set : options.set_env) env.push_back(set.first + "=" + set.second);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(&text[0]);
  pointers.push_back(nullptr);
  return pointers;
}

// A pipe whose ends child processes do not inherit (pipe2 is not on every POSIX system).
int Pipe(int ends[2]) {
  if (pipe(ends) != 0) return -1;
  fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  fcntl(ends[1], F_SETFD, FD_CLOEXEC);
  return 0;
}

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Spawns with the file size limit in force: the child inherits the soft
// limit and the ignored SIGXFSZ; both are restored here right after.
int Spawn(pid_t* pid, std::vector<std::string>& argv, std::vector<std::string>& env,
          const posix_spawn_file_actions_t* actions, long long file_size_limit) {
  rlimit saved_limit;
  struct sigaction ignore, saved_action;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  if (file_size_limit >= 0) {
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    rlimit limit = saved_limit;
    limit.rlim_cur = static_cast<rlim_t>(file_size_limit);
    setrlimit(RLIMIT_FSIZE, &limit);
    sigaction(SIGXFSZ, &ignore, &saved_action);
  }
  std::vector<char*> args = Pointers(argv), envp = Pointers(env);
  int error = posix_spawnp(pid, args[0], actions, nullptr, args.data(), envp.data());
  if (file_size_limit >= 0) {
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    sigaction(SIGXFSZ, &saved_action, nullptr);
  }
  return error;
}

}  // namespace

Process_result Run_process(const std::vector<std::string>& argv, const Process_options& options) {
  Process_result result{-1, std::string(), std::string()};
  int out[2], err[2];
  if (argv.empty() || Pipe(out) != 0) return result;
  if (Pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);

  std::vector<std::string> args = argv, env = Child_environment(options);
  pid_t pid = -1;
  int spawn_error = Spawn(&pid, args, env, &actions, options.file_size_limit);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (spawn_error != 0) {
    close(out[0]);
    close(err[0]);
    result.errors = "cannot start " + argv[0] + ": " + std::strerror(spawn_error);
    return result;
  }

  const double deadline = options.timeout_seconds > 0 ? Now() + options.timeout_seconds : 0;
  bool killed = false;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&result.output, &result.errors};
  for (int open_pipes = 2; open_pipes > 0;) {
    int wait_ms = -1;
    if (deadline > 0) {
      double left = deadline - Now();
      if (left <= 0) {
        if (!killed) kill(pid, SIGKILL);
        killed = true;
      }
      wait_ms = left > 0 ? static_cast<int>(left * 1000) + 1 : 100;
    }
    int ready = poll(fds, 2, wait_ms);
    if (ready < 0 && errno != EINTR) break;
    for (int k = 0; k < 2; k++) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[1 << 16];
      ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[k]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[k].fd);
        fds[k].fd = -1;
        open_pipes--;
      }
    }
  }
  for (pollfd& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  result.status = !killed && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

int Start_process(const std::vector<std::string>& argv, int* output) {
  int out[2];
  if (argv.empty() || Pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> args = argv, env = Child_environment(Process_options());
  pid_t pid = -1;
  int spawn_error = Spawn(&pid, args, env, &actions, -1);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawn_error != 0) {
    close(out[0]);
    return -1;
  }
  *output = out[0];
  return pid;
}

std::string Read_to_end(int fd) {
  std::string bytes;
  char buffer[1 << 16];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return bytes;
}
