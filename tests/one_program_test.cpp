// zelvorink and zelvorink-adapt built into one program, each run in it: the
// two stand on one foundation, and a name both define would not link.
#include <gtest/gtest.h>

#include <string>

#include "adapt/command.h"
#include "driver/run.h"
#include "tests/run_check.h"
#include "tests/test_util.h"

TEST(OneProgram, ZelvorinkThenTheAdapterOnItsFrame) {
  Scoped_temp_dir dir;
  Reset_run();
  Write_file("d.dat", "ANIMATION\nCOUNTS 1\nr = CREMENT 1 1\nEND_ANIMATION\ndeclare R = #r\n");
  Run_outcome run = Run_in_process("d.dat");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  std::string frame = Read_file("ANM1.DAT");
  ASSERT_EQ(frame.compare(0, 8, "declare "), 0) << frame;

  ASSERT_TRUE(Make_dir("out"));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int status = Adapt_command({"out", "ANM1.DAT"});
  std::string summary = testing::internal::GetCapturedStdout();
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(summary, "1 file in POV-Ray 1.0\n1 declare -> #declare\n1 #version 1.0; put in front\n");
  EXPECT_EQ(errors, "");
  EXPECT_EQ(Read_file("out/ANM1.DAT"), "#version 1.0; #" + frame);
  EXPECT_EQ(Read_file("ANM1.DAT"), frame);
}

TEST(OneProgram, ZelvorinkAfterTheAdapterSaysItsOwnName) {
  Scoped_temp_dir dir;
  ASSERT_TRUE(Make_dir("out"));
  Write_file("a.pov", "object { A }\n");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_EQ(Adapt_command({"out", "a.pov"}), 0);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();

  Reset_run();
  Run_outcome run = Run_in_process("none.dat");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.errors.compare(0, 20, "zelvorink: none.dat:"), 0) << run.errors;
}
