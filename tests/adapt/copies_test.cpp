// adapt/copies.cpp: the copies written into the output folder, never over
// an input or through a link, all or none (a full disk leaves none); the
// pictures POV-Ray 3.7 cannot read made PNG pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "adapt/copies.h"
#include "tests/adapt/adapt_cases.h"
#include "tests/test_util.h"

namespace {

// A small IFF picture (ILBM, 2x2 pixels, one plane): red and black.
const std::string IFF_PICTURE = std::string("FORM\0\0\0\x3a" "ILBM" "BMHD\0\0\0\x14" "\0\x02\0\x02\0\0\0\0\x01\0\0\0\0\0\x01\x01\0\x02\0\x02"
                                            "CMAP\0\0\0\x06" "\0\0\0\xff\0\0" "BODY\0\0\0\x04" "\x80\0\x40\0", 66);

// A small dump picture, the format DKB 2.12 and POV-Ray 1.0 wrote (QRT's):
// the width and height, then each row's number and its red, green and blue
// bytes; 2x1 pixels, red and blue.
const std::string DUMP_PICTURE = std::string("\x02\0\x01\0" "\0\0" "\xff\0" "\0\0" "\0\xff", 12);

// Pictures that POV-Ray 3.7 cannot read, made PNG pictures by netpbm.
struct Picture_case {
  const char* name;
  std::string scene, file, bytes;
  std::string copy;  // without the version in front
  std::string summary;
  std::string png;  // its name in out/
};

TEST(AdaptCopies, PicturesMadePng) {
#ifdef _WIN32
  GTEST_SKIP() << "needs netpbm for Windows";
#endif
  if (!On_path("ilbmtoppm") || !On_path("qrttoppm") || !On_path("pnmtopng"))
    GTEST_SKIP() << "needs netpbm (ilbmtoppm, qrttoppm, pnmtopng)";
  const std::vector<Picture_case> cases = {
      {"Iff", "object { sphere { <0 0 0> 1 } texture { image_map { iff \"Tile.IFF\" } } }\n", "s/tile.iff",
       IFF_PICTURE, "object { sphere { <0 0 0> 1 } texture { image_map { png \"tile.png\" } } }\n",
       "1 file in POV-Ray 1.0\n1 IFF picture made PNG (netpbm)\n1 file name -> the name of the file found\n"
       "1 iff picture -> png\n1 #version 1.0; put in front\n",
       "tile.png"},
      {"Dump", "object { plane { <0 1 0> 0 } texture { image_map { dump \"SKY.DIS\" } } }\n", "s/sky.dis",
       DUMP_PICTURE, "object { plane { <0 1 0> 0 } texture { image_map { png \"sky.png\" } } }\n",
       "1 file in POV-Ray 1.0\n1 dump picture made PNG (netpbm)\n1 file name -> the name of the file found\n"
       "1 dump picture -> png\n1 #version 1.0; put in front\n",
       "sky.png"},
  };
  for (const Picture_case& c : cases) {
    Scoped_temp_dir dir;
    Make_dir("out");
    Make_files({{"s/scene.pov", c.scene}, {c.file, c.bytes}});
    Command_result r = Adapt_command("out s/scene.pov");
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.out, c.summary) << c.name;
    EXPECT_EQ(Read_file("out/scene.pov"), VERSION + c.copy) << c.name;
    EXPECT_EQ(Read_file("out/" + c.png).substr(0, 8), "\x89PNG\r\n\x1a\n") << c.name;
    EXPECT_EQ(Names_in("out"), "scene.pov " + c.png) << c.name;
  }
}

TEST(AdaptCopies, IffPictureWithoutNetpbm) {
  SKIP_WITHOUT_POSIX("a PATH without netpbm");
  if (!Target_emulator().empty()) GTEST_SKIP() << "the emulator is looked up on PATH too";
  Scoped_temp_dir dir;
  Make_dir("out");
  Make_dir("empty");
  Make_files({{"s/scene.pov", "object { sphere { <0 0 0> 1 } texture { image_map { iff \"tile.iff\" } } }\n"},
              {"s/tile.iff", IFF_PICTURE}});
  Process_options options;
  options.set_env.emplace_back("PATH", dir.path + "/empty");
  Command_result r = Adapt_command("out s/scene.pov", options);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zelvorink-adapt: s/tile.iff: error: an IFF picture needs netpbm's ilbmtoppm to become a PNG picture, "
                   "and it is not installed (Debian, Ubuntu: apt-get install netpbm)\n");
  EXPECT_EQ(Names_in("out"), "");
}

#ifndef _WIN32
TEST(AdaptCopies, NeverWritesThroughALinkOrOntoAnInput) {
  // out/a.pov a link to the second input, then a second name (hard link) of it
  for (bool hard : {false, true}) {
    Scoped_temp_dir dir;
    Make_dir("in");
    Make_dir("out");
    Write_file("in/a.pov", "declare A = 1\n");
    Write_file("in/b.pov", "declare B = 2\n");
    std::error_code ec;
    if (hard) std::filesystem::create_hard_link("in/b.pov", "out/a.pov", ec);
    else std::filesystem::create_symlink("../in/b.pov", "out/a.pov", ec);
    ASSERT_FALSE(ec) << ec.message();
    Command_result r = Adapt_command("out in/a.pov in/b.pov");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, hard ? "zelvorink-adapt: out/a.pov: error: is in/b.pov, which this run reads: its copy would overwrite it\n"
                          : "zelvorink-adapt: out/a.pov: error: is a link: zelvorink-adapt writes no copy over a link or "
                            "through one (remove it first)\n");
    EXPECT_EQ(Read_file("in/b.pov"), "declare B = 2\n");
    EXPECT_EQ(Names_in("out"), "a.pov");
  }
}
#endif

TEST(AdaptCopies, FullDisk) {
  // Files may not grow beyond one block (SIGXFSZ ignored: the write fails
  // with EFBIG as on a full disk); the copies before it are removed too.
  SKIP_WITHOUT_POSIX("a file size limit (RLIMIT_FSIZE)");
  Scoped_temp_dir dir;
  Make_dir("out");
  Write_file("small.pov", "declare A = 1\n");
  Write_file("big.pov", std::string(200000, ' ') + "declare A = 1\n");
  Process_options limit;
  limit.file_size_limit = 1024;  // ulimit -f 1
  Command_result r = Adapt_command("out small.pov big.pov", limit);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zelvorink-adapt: out/big.pov: error: File too large\n");
  EXPECT_EQ(Names_in("out"), "");
}

TEST(AdaptCopies, WhyANameMayNotBeWritten) {
  Scoped_temp_dir dir;
  Make_files({{"out/old.pov", "x\n"}, {"in/s.pov", "y\n"}, {"out/folder/f", ""}});
  const std::vector<std::string> inputs = {"in/s.pov", "out/old.pov"};
  EXPECT_EQ(Target_problem("out", "new.pov", inputs), "");
  EXPECT_EQ(Target_problem("out", "folder", inputs), "is a folder");
  EXPECT_EQ(Target_problem("out", "old.pov", inputs), "is out/old.pov, which this run reads: its copy would overwrite it");
  EXPECT_EQ(Target_problem("out", "old.pov", {"in/s.pov"}), "") << "a file of the output folder that no one reads";
#ifndef _WIN32
  std::error_code ec;
  std::filesystem::create_hard_link("in/s.pov", "out/second.pov", ec);
  ASSERT_FALSE(ec) << ec.message();
  EXPECT_EQ(Target_problem("out", "second.pov", inputs), "is in/s.pov, which this run reads: its copy would overwrite it");
  // a link to an input, and one to nothing
  for (const auto& link : Named_files{{"link.pov", "../in/s.pov"}, {"dangling.pov", "nothing"}}) {
    std::filesystem::create_symlink(link.second, "out/" + link.first, ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(Target_problem("out", link.first, inputs),
              "is a link: zelvorink-adapt writes no copy over a link or through one (remove it first)")
        << link.first;
  }
#endif
}

TEST(AdaptCopies, NewFilesInPlaceAllOrNone) {
  Scoped_temp_dir dir;
  Make_files({{"out/b.pov", "old\n"}});
  std::string why, failed;
  New_files kept{"out", {}};
  ASSERT_TRUE(Write_new(&kept, "a.pov", "A\n", &why)) << why;
  ASSERT_TRUE(Write_new(&kept, "b.pov", "B\n", &why)) << why;
  EXPECT_EQ(Names_in("out").find("a.pov"), std::string::npos) << "not in place before Put_in_place";
  ASSERT_TRUE(Put_in_place(&kept, &failed, &why)) << failed << ": " << why;
  EXPECT_EQ(Names_in("out"), "a.pov b.pov");
  EXPECT_EQ(Read_file("out/a.pov"), "A\n");
  EXPECT_EQ(Read_file("out/b.pov"), "B\n");
  // new files removed leave the folder as it was
  New_files dropped{"out", {}};
  ASSERT_TRUE(Write_new(&dropped, "a.pov", "again\n", &why)) << why;
  ASSERT_TRUE(Write_new(&dropped, "c.pov", "C\n", &why)) << why;
  Remove_new(&dropped);
  EXPECT_EQ(Names_in("out"), "a.pov b.pov");
  EXPECT_EQ(Read_file("out/a.pov"), "A\n");
}

}  // namespace
