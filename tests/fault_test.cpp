// Faults of the file system around a run: an unusable current folder, a
// description or work file that cannot be read or written, frame files that
// cannot be made or filled. Each gives its exact report, and what stays on
// disk is checked. None of them relies on permission bits, so they hold when
// the tests run as root.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/test_util.h"

namespace {


std::string File_error(unsigned line) { return "\a FEHLER 8 - Dateifehler!  [" + std::to_string(line) + "]\r\n"; }

std::string Frame_error(unsigned line) {
  return "\a FEHLER 11 - Kann Scenendatei nicht \x94"
         "ffnen! (Disk voll ?)  [" +
         std::to_string(line) + "]\r\n";
}

mode_t Kind(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

rlim_t File_limit;

// In the started process, before the program: the limit on file sizes.
void Limit_file_size() {
  struct rlimit limit = {File_limit, File_limit};
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, SIG_IGN);
}

// Runs the program on `arg` with no file allowed to grow beyond `bytes`
// (SIGXFSZ ignored, so a write beyond fails with EFBIG, as on a full disk).
// Standard output is a pipe, which the limit does not touch.
Run_result Run_with_file_limit(const std::string& arg, rlim_t bytes) {
  File_limit = bytes;
  int out;
  pid_t pid = Start_process({ZELVORINK_BINARY, arg}, &out, Limit_file_size);
  if (pid < 0) return {-1, ""};
  Run_result result{-1, Read_to_end(out)};
  int raw;
  if (waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
  return result;
}

// The program with reads of `file` failing after its first `bytes` bytes.
Run_result Run_with_read_fault(const std::string& arg, const std::string& file, int bytes) {
  return Run_command("ZELVORINK_READ_FAULT='" + file + ":" + std::to_string(bytes) + "' '" +
                     ZELVORINK_FAULT_RUNNER "' " + arg);
}

// A current folder in which the work file cannot be made: error 8 before the
// description is read, and nothing else is created.
TEST(Faults, CurrentFolderUnusable) {
  struct Row {
    const char* name;
    void (*make)();       // puts the obstacle in place
    const char* prefix;   // shell words before the program
    mode_t work_file;     // what ANIM.TMP is afterwards (0: none)
  } rows[] = {
      {"the folder was removed while being the current folder", [] { mkdir("gone", 0755); },
       "cd gone && rmdir ../gone &&", 0},
      {"ANIM.TMP is a folder", [] { mkdir("ANIM.TMP", 0755); }, "", S_IFDIR},
      {"ANIM.TMP links to /dev/full", [] { (void)!symlink("/dev/full", "ANIM.TMP"); }, "", S_IFLNK},
      {"ANIM.TMP is a named pipe", [] { mkfifo("ANIM.TMP", 0644); }, "timeout 20", S_IFIFO},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scoped_temp_dir dir;
    const std::string description = dir.path + "/d.dat";
    Write_file(description, BALL);
    row.make();
    Run_result run = Run_program("'" + description + "'", row.prefix);
    EXPECT_EQ(run.status, 8);
    EXPECT_EQ(After_banner(run.output), description + "\r\n" + File_error(1));
    std::vector<std::string> left{"d.dat"};
    if (row.work_file) left.insert(left.begin(), "ANIM.TMP");
    EXPECT_EQ(List_dir(), left);
    if (row.work_file) {
      EXPECT_EQ(Kind("ANIM.TMP"), row.work_file);
    }
    if (row.work_file == S_IFDIR) {
      EXPECT_EQ(Run_command("ls -A ANIM.TMP").output, "") << "the folder stays empty";
    }
    EXPECT_EQ(Read_file("d.dat"), BALL);
  }
}

// A read fault on the description is error 8 where it happens, never the end
// of the input; the work file keeps what was captured before it.
TEST(Faults, DescriptionUnreadable) {
  {
    SCOPED_TRACE("the first read fails");
    Scoped_temp_dir dir;
    Run_result run = Run_program("/proc/self/mem");
    EXPECT_EQ(run.status, 8);
    EXPECT_EQ(After_banner(run.output), Reading("/proc/self/mem") + File_error(1));
    EXPECT_EQ(List_dir(), std::vector<std::string>{"ANIM.TMP"});
    EXPECT_EQ(Read_file("ANIM.TMP"), "");
  }
  struct Row {
    const char* name;
    int bytes;  // read before the fault
    std::string output;
    std::string work_file;
  } rows[] = {
      // "ANIMATION\nCOUNTS 2\nball = MOVE" and then the fault, before the vector.
      {"inside the block", 30, Trace({2, 3}) + File_error(3), ""},
      // The block and "object { " of the template.
      {"inside the template", 70, Trace({2, 3, 4}) + File_error(4), "object { "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scoped_temp_dir dir;
    Write_file("d.dat", BALL);
    Run_result run = Run_with_read_fault("d.dat", "d.dat", row.bytes);
    EXPECT_EQ(run.status, 8);
    EXPECT_EQ(After_banner(run.output), Reading("d.dat") + row.output);
    EXPECT_EQ(List_dir(), (std::vector<std::string>{"ANIM.TMP", "d.dat"}));
    EXPECT_EQ(Read_file("ANIM.TMP"), row.work_file);
  }
}

// Reading the work file back fails in the first frame: error 8 after its
// " Bearbeite" line; the frame file holds what was copied before the fault.
TEST(Faults, WorkFileUnreadableWhileWriting) {
  Scoped_temp_dir dir;
  Write_file("d.dat", BALL);
  Run_result run = Run_with_read_fault("d.dat", "ANIM.TMP", 10);
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(After_banner(run.output), Reading("d.dat") + Trace({2, 3, 4}) + WRITE + Frames(1) + File_error(4));
  EXPECT_EQ(List_dir(), (std::vector<std::string>{"ANIM.TMP", "ANM0.DAT", "d.dat"}));
  EXPECT_EQ(Read_file("ANM0.DAT"), "object { s");
  EXPECT_EQ(Read_file("ANIM.TMP"), BALL_TEMPLATE);
}

// The work file fills up while the template is captured: error 8 on the
// END_ANIMATION line, the work file holds what fitted.
TEST(Faults, WorkFileFullDuringCapture) {
  Scoped_temp_dir dir;
  std::string lines;
  for (int k = 0; k < 1000; k++) lines += "line\n";
  Write_file("d.dat", "ANIMATION\nEND_ANIMATION\n" + lines);
  Run_result run = Run_with_file_limit("d.dat", 1000);
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(After_banner(run.output), Reading("d.dat") + Trace({2}) + File_error(2));
  EXPECT_EQ(List_dir(), (std::vector<std::string>{"ANIM.TMP", "d.dat"}));
  std::string captured;
  for (int k = 0; k < 1000; k++) captured += "line\r\n";
  EXPECT_EQ(Read_file("ANIM.TMP"), captured.substr(0, 1000));
}

// A frame file that cannot be made or filled: error 11 after its " Bearbeite"
// line; the frames before it are complete, none after it is made.
TEST(Faults, FrameFileCannotBeWritten) {
  const std::string big_template = std::string(100000, 'x') + "\n";
  struct Row {
    const char* name;
    void (*make)();
    const char* prefix;
    std::string tail;      // template after "#b\n"
    mode_t frame1;         // what ANM1.DAT is afterwards
  } rows[] = {
      {"ANM1.DAT links to /dev/full", [] { (void)!symlink("/dev/full", "ANM1.DAT"); }, "", "end\n", S_IFLNK},
      {"ANM1.DAT links to /dev/full, frame larger than a buffer",
       [] { (void)!symlink("/dev/full", "ANM1.DAT"); }, "", big_template, S_IFLNK},
      {"ANM1.DAT is a named pipe nobody reads", [] { mkfifo("ANM1.DAT", 0644); }, "timeout 20", "end\n",
       S_IFIFO},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Scoped_temp_dir dir;
    const std::string description =
        "ANIMATION\nCOUNTS 2\nb = MOVE <0 0 0> <2 0 0>\nEND_ANIMATION\n#b\n" + row.tail;
    Write_file("d.dat", description);
    row.make();
    Run_result run = Run_program("d.dat", row.prefix);
    EXPECT_EQ(run.status, 11);
    EXPECT_EQ(After_banner(run.output), Reading("d.dat") + Trace({2, 3, 4}) + WRITE + Frames(2) + Frame_error(4));
    EXPECT_EQ(List_dir(), (std::vector<std::string>{"ANIM.TMP", "ANM0.DAT", "ANM1.DAT", "d.dat"}));
    std::string tail = row.tail;
    tail.replace(tail.size() - 1, 1, "\r\n");
    EXPECT_EQ(Read_file("ANM0.DAT"), "<0.000 0.000 0.000>\r\n" + tail);
    EXPECT_EQ(Read_file("ANIM.TMP"), "#b\r\n" + tail);
    EXPECT_EQ(Kind("ANM1.DAT"), row.frame1);
  }
}

// The second frame outgrows the space left (its value is far longer than the
// first's): error 11, and the frame file holds exactly the bytes that fitted,
// the start of the frame a run without the limit writes.
TEST(Faults, FrameFileFullMidWay) {
  std::string references;
  for (int k = 0; k < 100; k++) references += "#c\n";
  const std::string description = "ANIMATION\nCOUNTS 1\nc = CREMENT 1 1E300\nEND_ANIMATION\n" + references;
  std::string whole_frame;
  {
    Scoped_temp_dir dir;
    Write_file("d.dat", description);
    ASSERT_EQ(Run_program("d.dat").status, 0);
    whole_frame = Read_file("ANM1.DAT");
    ASSERT_GT(whole_frame.size(), 20000u);
  }
  Scoped_temp_dir dir;
  Write_file("d.dat", description);
  Run_result run = Run_with_file_limit("d.dat", 10000);
  EXPECT_EQ(run.status, 11);
  EXPECT_EQ(After_banner(run.output), Reading("d.dat") + Trace({2, 3, 4}) + WRITE + Frames(2) + Frame_error(4));
  EXPECT_EQ(List_dir(), (std::vector<std::string>{"ANIM.TMP", "ANM0.DAT", "ANM1.DAT", "d.dat"}));
  std::string first;
  for (int k = 0; k < 100; k++) first += "1.000\r\n";
  EXPECT_EQ(Read_file("ANM0.DAT"), first);
  EXPECT_EQ(Read_file("ANM1.DAT"), whole_frame.substr(0, 10000));
  std::string work;
  for (int k = 0; k < 100; k++) work += "#c\r\n";
  EXPECT_EQ(Read_file("ANIM.TMP"), work);
}

}  // namespace
