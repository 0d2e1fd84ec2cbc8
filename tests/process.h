// Starting a program from a test without a shell: the arguments as they are,
// standard input empty, standard output and standard error captured apart,
// the exit status. posix_spawn on POSIX, the C runtime's _wspawnvpe on Windows.
#ifndef ZELVORINK_TESTS_PROCESS_H
#define ZELVORINK_TESTS_PROCESS_H

#include <string>
#include <utility>
#include <vector>

struct Process_options {
  /// Variables set (or replaced) in the child's environment, NAME and value.
  std::vector<std::pair<std::string, std::string>> set_env;
  /// Variables the child does not get.
  std::vector<std::string> unset_env;
  /// POSIX only: after this many seconds the child is killed and the status
  /// is -1; 0 waits for as long as it runs. Windows always waits.
  int timeout_seconds = 0;
  /// POSIX only: no file the child writes may grow beyond this many bytes,
  /// and a write beyond fails (SIGXFSZ ignored), as on a full disk. -1: no limit.
  long long file_size_limit = -1;
};

struct Process_result {
  int status;          // exit status; -1 when the program did not exit by itself
  std::string output;  // every byte written to standard output
  std::string errors = std::string();  // every byte written to standard error
};

/// Runs `argv` (argv[0] a path, or a name looked up on PATH; UTF-8 text) in
/// the current folder and waits for it.
Process_result Run_process(const std::vector<std::string>& argv, const Process_options& options = {});

#ifndef _WIN32
/// POSIX only, for tests that talk to the program while it runs: starts
/// `argv` like Run_process, standard error inherited, standard output into
/// a pipe whose reading end it puts in *output. Returns the process id, -1
/// if none was started.
int Start_process(const std::vector<std::string>& argv, int* output);

/// Everything that is still to come from a file descriptor; closes it.
std::string Read_to_end(int fd);
#endif

/// What starts a program built for the target on this machine: nothing for a
/// native build, else the emulator's command words (qemu-aarch64 -L ... for
/// an aarch64 build tested here). Under Wine a Windows program starts Windows
/// programs itself, so a Windows build has none either.
const std::vector<std::string>& Target_emulator();

#endif
