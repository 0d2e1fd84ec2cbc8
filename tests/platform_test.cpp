// What the system under the program decides: names beyond ASCII, file
// systems that fold case, folders that refuse new files, frame files that
// another process holds open. Each case runs where the system can show it
// and is skipped, with the reason, where it cannot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#endif

#include "tests/test_util.h"

namespace {

namespace fs = std::filesystem;

const std::string FRAME_ERROR = Report(11, "Kann Scenendatei nicht \x94" "ffnen! (Disk voll ?) ", 4);

// A description named with an umlaut (UTF-8 here; the program takes the wide
// command line on Windows) is found, named on the console as given, and
// leaves the usual files.
TEST(Platform, DescriptionNamedBeyondAscii) {
  Scoped_temp_dir dir;
  const std::string name = "B\xC3\xA4lle.ANM";
  Write_file(name, BALL);
  Run_result run = Run_argv({name});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(After_banner(run.output), Reading(name) + Trace({2, 3, 4}) + WRITE + Frames(3) + DONE);
  EXPECT_EQ(List_dir(), (std::vector<std::string>{"ANM0.DAT", "ANM1.DAT", "ANM2.DAT", name}));
  EXPECT_EQ(Read_file("ANM0.DAT"), BALL_FRAME0);
  EXPECT_EQ(Read_file(name), BALL);
}

// Where names fold case, a description named anm0.dat is the first frame
// file: the file's identity decides, so it is refused as a description that
// is the frame file (error 11 on that frame) and left as it was.
TEST(Platform, DescriptionThatIsAFrameFileByAnotherCase) {
  Scoped_temp_dir dir;
  if (!Folder_folds_case()) GTEST_SKIP() << "the file system here tells X.TXT from x.txt";
  Write_file("anm0.dat", BALL);
  Run_result run = Run_argv({"anm0.dat"});
  EXPECT_EQ(run.status, 11);
  EXPECT_EQ(After_banner(run.output), Reading("anm0.dat") + Trace({2, 3, 4}) + WRITE + Frames(1) + FRAME_ERROR);
  EXPECT_EQ(List_dir(), (std::vector<std::string>{"ANIM.TMP", "anm0.dat"}));
  EXPECT_EQ(Read_file("anm0.dat"), BALL) << "the description is never overwritten";
  EXPECT_EQ(Read_file("ANIM.TMP"), BALL_TEMPLATE);
}

// A current folder that refuses new files: error 8 before the description
// is read, nothing made.
TEST(Platform, ReadOnlyCurrentFolder) {
  Scoped_temp_dir dir;
  Write_file("d.dat", BALL);
  ASSERT_TRUE(Make_dir("ro"));
  fs::permissions("ro", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Write_file("ro/probe", "");
  if (Exists("ro/probe"))
    GTEST_SKIP() << "a folder without write permission still takes new files here (running as root, or "
                    "Windows, which ignores the read-only attribute of folders)";
  const std::string description = dir.path + "/d.dat";
  fs::current_path("ro");
  Run_result run = Run_argv({description});
  fs::current_path(fs::u8path(dir.path));
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(After_banner(run.output), description + "\r\n\a FEHLER 8 - Dateifehler!  [1]\r\n");
  EXPECT_TRUE(fs::is_empty("ro"));
  EXPECT_EQ(Read_file("d.dat"), BALL);
}

// A frame file another process holds open without sharing it: error 11 on
// that frame, the frames before it complete, the held file untouched.
TEST(Platform, FrameFileHeldOpenByAnotherProcess) {
#ifndef _WIN32
  GTEST_SKIP() << "needs Windows: POSIX systems do not lock a file for its opener";
#else
  Scoped_temp_dir dir;
  Write_file("d.dat", BALL);
  Write_file("ANM1.DAT", "held");
  int held = -1;  // open for reading and writing, shared with no one
  ASSERT_EQ(_wsopen_s(&held, L"ANM1.DAT", _O_RDWR | _O_BINARY, _SH_DENYRW, _S_IREAD | _S_IWRITE), 0);
  Run_result run = Run_argv({"d.dat"});
  _close(held);
  EXPECT_EQ(run.status, 11);
  EXPECT_EQ(After_banner(run.output), READ + Trace({2, 3, 4}) + WRITE + Frames(2) + FRAME_ERROR);
  EXPECT_EQ(List_dir(), (std::vector<std::string>{"ANIM.TMP", "ANM0.DAT", "ANM1.DAT", "d.dat"}));
  EXPECT_EQ(Read_file("ANM0.DAT"), BALL_FRAME0);
  EXPECT_EQ(Read_file("ANM1.DAT"), "held");
#endif
}

}  // namespace
