// Helpers shared by the tests.
#include "tests/test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fuzz/run_check.h"
#include "reader/stream.h"

Scoped_temp_dir::Scoped_temp_dir() {
  char buffer[4096];
  previous = getcwd(buffer, sizeof buffer) ? buffer : "/";
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zelvorink-test-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) std::abort();
  path = name.data();
  if (chdir(path.c_str()) != 0) std::abort();
}

Scoped_temp_dir::~Scoped_temp_dir() {
  if (chdir(previous.c_str()) != 0) return;
  std::string command = "chmod -R u+rwx '" + path + "' 2>/dev/null; rm -rf '" + path + "'";
  if (std::system(command.c_str()) != 0) return;
}

std::string Read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> List_dir() { return Folder_names(); }

const std::string BALL =
    "ANIMATION\n"
    "COUNTS 2\n"
    "ball = MOVE <0 0 0> <2 0 0>\n"
    "END_ANIMATION\n"
    "object { sphere { #ball 1 } }\n";
const std::string BALL_TEMPLATE = "object { sphere { #ball 1 } }\r\n";
const std::string BALL_FRAME0 = "object { sphere { <0.000 0.000 0.000> 1 } }\r\n";

Run_result Run_command(const std::string& command) {
  std::string out = "/tmp/zelvorink-stdout-" + std::to_string(getpid());
  std::string err = "/tmp/zelvorink-stderr-" + std::to_string(getpid());
  int raw = std::system(("{ " + command + "; } > '" + out + "' 2> '" + err + "' </dev/null").c_str());
  Run_result result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.output = Read_file(out);
  result.errors = Read_file(err);
  unlink(out.c_str());
  unlink(err.c_str());
  return result;
}

Run_result Run_program(const std::string& args, const std::string& prefix) {
  return Run_command(prefix + " '" ZELVORINK_BINARY "' " + args);
}

int Start_process(const std::vector<std::string>& argv, int* output, void (*prepare)()) {
  int out[2];
  if (pipe(out) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    if (prepare) prepare();
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return -1;
  }
  *output = out[0];
  return pid;
}

std::string Read_to_end(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  close(fd);
  return bytes;
}

std::string After_banner(const std::string& output) {
  // A line feed, three box lines of 80 bytes, six lines.
  std::size_t at = 2 + 3 * 80;
  for (int line = 0; line < 6; line++) {
    std::size_t end = output.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "banner cut short";
      return "";
    }
    at = end + 2;
  }
  return output.substr(at);
}

std::string Reading(const std::string& name) {
  return name + "\r\n Lese Animationsdaten !\r\n Bitte warten ...\r\n";
}
const std::string READ = Reading("d.dat");
const std::string WRITE = " Berechne Animationsdateien !\r\n Bitte warten ...\r\n";
const std::string DONE = " FERTIG !\r\n";

std::string Trace(std::initializer_list<int> lines) {
  std::string text;
  for (int line : lines) text += "Zeile " + std::to_string(line) + "\r\n";
  return text;
}

std::string Frames(int count) {
  std::string text;
  for (int k = 0; k < count; k++) text += " Bearbeite ANM" + std::to_string(k) + ".DAT...\r\n";
  return text;
}

std::string Report(int code, const std::string& text, unsigned line) {
  return "\a FEHLER " + std::to_string(code) + " - " + text + " [" + std::to_string(line) + "]\r\n";
}

// Equal bytes; a difference in a long text is shown by its place, not in full.
static ::testing::AssertionResult Same_bytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  if (actual.size() + expected.size() < 2000)
    return ::testing::AssertionFailure() << "\n  actual: " << ::testing::PrintToString(actual)
                                         << "\nexpected: " << ::testing::PrintToString(expected);
  std::size_t at = std::mismatch(actual.begin(), actual.begin() + std::min(actual.size(), expected.size()),
                                 expected.begin()).first - actual.begin();
  return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                       << ", first difference at byte " << at;
}

void Check_case(const Run_case& c) {
  SCOPED_TRACE(c.name);
  Scoped_temp_dir dir;
  Write_file("d.dat", c.description);
  Run_result run = Run_program("d.dat");
  EXPECT_EQ(run.status, c.status);
  EXPECT_TRUE(Same_bytes(After_banner(run.output), c.output));
  std::vector<std::string> expected{"d.dat"};
  if (c.status != 0) expected.push_back("ANIM.TMP");
  for (int k = 0; k < c.frame_files; k++) expected.push_back("ANM" + std::to_string(k) + ".DAT");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(List_dir(), expected);
  for (const auto& frame : c.frames)
    EXPECT_TRUE(Same_bytes(Read_file("ANM" + std::to_string(frame.first) + ".DAT"), frame.second))
        << "frame " << frame.first;
  EXPECT_EQ(Read_file("d.dat"), c.description) << "the description is never changed";
  EXPECT_EQ(Error_diagnostics(run.errors), c.status == 0 ? 0 : 1) << run.errors;
}

int Error_diagnostics(const std::string& errors) {
  int count = 0;
  for (std::size_t at = 0; (at = errors.find(": error: ", at)) != std::string::npos; at++) count++;
  return count;
}

void Open_text(Stream* s, const std::string& bytes, const char* name) {
  Write_file(name, bytes);
  ASSERT_TRUE(Open_read(s, name, 8));
}
