// Helpers shared by the tests: a private folder per test, files, runs of the program.
#ifndef ZELVORINK_TESTS_TEST_UTIL_H
#define ZELVORINK_TESTS_TEST_UTIL_H

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

/// Makes a fresh folder, enters it, and on destruction leaves and removes it.
struct Scoped_temp_dir {
  Scoped_temp_dir();
  ~Scoped_temp_dir();
  std::string path;
  std::string previous;
};

std::string Read_file(const std::string& path);
void Write_file(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
/// Names in the current folder, sorted.
std::vector<std::string> List_dir();

struct Run_result {
  int status;          // exit status, or -1 when the program did not exit
  std::string output;  // every byte written to standard output
  std::string errors = std::string();  // every byte written to standard error
};

/// Runs a shell command in the current folder, standard input empty;
/// standard output and standard error are caught apart.
Run_result Run_command(const std::string& command);

/// Runs the built program in the current folder with a shell argument
/// string; `prefix` goes before the command (e.g. "ulimit -f 1;").
Run_result Run_program(const std::string& args, const std::string& prefix = "");

/// Starts a program (argv[0], looked up in PATH) in the current folder,
/// standard input empty, standard output into a pipe whose reading end it
/// puts in *output; `prepare` runs in the new process first. Returns the
/// process id, -1 if none was started.
int Start_process(const std::vector<std::string>& argv, int* output, void (*prepare)() = nullptr);

/// Everything that is still to come from a file descriptor; closes it.
std::string Read_to_end(int fd);

/// The standard output after the banner (the banner must be intact).
std::string After_banner(const std::string& output);

/// The five-line example: three frames of a moving ball.
extern const std::string BALL;
extern const std::string BALL_TEMPLATE;  // its work file
extern const std::string BALL_FRAME0;    // its first frame

// The console lines of a run, as the program writes them (CR LF line ends).
/// The file name and the reading message.
std::string Reading(const std::string& name);
extern const std::string READ;     // Reading("d.dat")
extern const std::string WRITE;    // the writing message
extern const std::string DONE;     // the closing message
/// One "Zeile" trace line for each line number.
std::string Trace(std::initializer_list<int> lines);
/// The " Bearbeite" lines of frames 0 to count - 1.
std::string Frames(int count);
/// The report line of an error.
std::string Report(int code, const std::string& text, unsigned line);

/// A whole run on a description written to d.dat: what it must print after
/// the banner, its status, and the files it must leave.
struct Run_case {
  const char* name;
  std::string description;
  int status;
  std::string output;  // standard output after the banner
  int frame_files;     // ANMk.DAT files expected on disk (ANIM.TMP too after an error)
  std::vector<std::pair<int, std::string>> frames;  // frame number, exact bytes
};

/// Runs the case in a fresh folder and checks every byte, the folder's
/// contents, that the description is unchanged, and that standard error
/// holds one error diagnostic after an error and none after a complete run.
void Check_case(const Run_case& c);

/// How many "...: error: ..." diagnostics standard error holds.
int Error_diagnostics(const std::string& errors);

/// Opens a stream on a file that holds `bytes` (written into the current folder).
struct Stream;
void Open_text(Stream* s, const std::string& bytes, const char* name = "input.txt");

#endif
