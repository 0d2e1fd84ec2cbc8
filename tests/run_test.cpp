// The built program on small descriptions: exact console bytes, frame files,
// exit status and what stays on disk.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <utility>
#include <vector>

#include "tests/test_util.h"

namespace {

// A symbolic link `name` to `target`; false where links cannot be made.
bool Make_link(const std::string& target, const std::string& name) {
  std::error_code error;
  std::filesystem::create_symlink(target, name, error);
  return !error;
}

// The largest double in fixed point.
const std::string MAX = [] {
  char text[400];
  std::snprintf(text, sizeof text, "%.3f", DBL_MAX);
  return std::string(text);
}();

const Run_case Success_cases[] = {
    {"five-line example", BALL, 0, READ + Trace({2, 3, 4}) + WRITE + Frames(3) + DONE, 3,
     {{0, BALL_FRAME0},
      {1, "object { sphere { <1.000 0.000 0.000> 1 } }\r\n"},
      {2, "object { sphere { <2.000 0.000 0.000> 1 } }\r\n"}}},
    {"MOVE over ten frames",
     "ANIMATION\nCOUNTS 10\nball = MOVE <0 0 0> <10 0 0>\nEND_ANIMATION\n#ball\n", 0,
     READ + Trace({2, 3, 4}) + WRITE + Frames(11) + DONE, 11,
     {{0, "<0.000 0.000 0.000>\r\n"}, {3, "<3.000 0.000 0.000>\r\n"},
      {10, "<10.000 0.000 0.000>\r\n"}}},
    {"CREMENT fades", "ANIMATION\nCOUNTS 4\na = CREMENT 1 0\nEND_ANIMATION\n#a\n", 0,
     READ + Trace({2, 3, 4}) + WRITE + Frames(5) + DONE, 5,
     {{0, "1.000\r\n"}, {1, "0.750\r\n"}, {2, "0.500\r\n"}, {3, "0.250\r\n"}, {4, "0.000\r\n"}}},
    {"SPIN in the x-y plane",
     "ANIMATION\nCOUNTS 2\ns = SPIN <1 2 3> <2 2 0> 0 1.5708\nEND_ANIMATION\n#s\n", 0,
     READ + Trace({2, 3, 4}) + WRITE + Frames(3) + DONE, 3,
     {{0, "<1.000 4.000 3.000>\r\n"}, {1, "<2.414 3.414 3.000>\r\n"},
      {2, "<3.000 2.000 3.000>\r\n"}}},
    {"SPIN with x and z radii swings on a line",
     "ANIMATION\nCOUNTS 2\ns = SPIN <0 0 0> <1 0 2> 0 3.14159265358979\nEND_ANIMATION\n#s\n", 0,
     READ + Trace({2, 3, 4}) + WRITE + Frames(3) + DONE, 3,
     {{0, "<0.000 0.000 0.000>\r\n"}, {1, "<1.000 0.000 2.000>\r\n"},
      {2, "<0.000 0.000 0.000>\r\n"}}},
    {"POINTS past the positions read write zeros",
     "ANIMATION\nCOUNTS 1\np = POINTS <1 2 3> <4 5 6>\nCOUNTS 3\nEND_ANIMATION\n#p\n", 0,
     READ + Trace({2, 3, 4, 5}) + WRITE + Frames(4) + DONE, 4,
     {{0, "<1.000 2.000 3.000>\r\n"}, {1, "<4.000 5.000 6.000>\r\n"},
      {2, "<0.000 0.000 0.000>\r\n"}, {3, "<0.000 0.000 0.000>\r\n"}},
     {"d.dat:4:1: warning: COUNTS 3 comes after 1 definition made with another frame count; it keeps the steps worked out then"}},
    {"a name of nine characters",
     "ANIMATION\nCOUNTS 1\nabcdefghi = CREMENT 0 1\nEND_ANIMATION\n#abcdefghi\n", 0,
     READ + Trace({2, 3, 4}) + WRITE + Frames(2) + DONE, 2, {{0, "0.000\r\n"}, {1, "1.000\r\n"}}},
    // Summed in plain doubles, frame 1 would be 7330625000000001.000.
    {"each frame's sum rounded once from extended precision",
     "ANIMATION\nCOUNTS 16\nc = CREMENT 50020E-5 11729E13\nEND_ANIMATION\n#c\n", 0,
     READ + Trace({2, 3, 4}) + WRITE + Frames(17) + DONE, 17,
     {{0, "0.500\r\n"}, {1, "7330625000000000.000\r\n"}, {2, "14661250000000000.000\r\n"},
      {16, "117290000000000000.000\r\n"}}},
    {"rounding ties go to the even digit",
     "ANIMATION\nCOUNTS 1\nt = CREMENT 0.0625 0.1875\nEND_ANIMATION\n#t\n", 0,
     READ + Trace({2, 3, 4}) + WRITE + Frames(2) + DONE, 2, {{0, "0.062\r\n"}, {1, "0.188\r\n"}}},
    {"the sum in extended precision, rounded twice: a tie that stays even",
     "ANIMATION\nCOUNTS -16384\nc = CREMENT 6.939E-18 -1024\nCOUNTS 1\nEND_ANIMATION\n#c\n", 0,
     READ + Trace({2, 3, 4, 5}) + WRITE + Frames(2) + DONE, 2, {{0, "0.000\r\n"}, {1, "0.062\r\n"}},
     {"d.dat:4:1: warning: COUNTS 1 comes after 1 definition made with another frame count; it keeps the steps worked out then"}},
    {"negative values keep their sign",
     "ANIMATION\nCOUNTS 1\nm = CREMENT -0.0001 0\nn = MOVE <-0 -1 -2.5> <0 0 0>\nEND_ANIMATION\n#m #n\n",
     0, READ + Trace({2, 3, 4, 5}) + WRITE + Frames(2) + DONE, 2,
     {{0, "-0.000 <-0.000 -1.000 -2.500>\r\n"}, {1, "0.000 <0.000 0.000 0.000>\r\n"}}},
    {"references after blanks, line feeds and comments",
     "ANIMATION\nCOUNTS 1\na = CREMENT 1 2\nEND_ANIMATION\nx #a, y\n#\n\na z\n# { note } a.\nend#a",
     0, READ + Trace({2, 3, 4}) + WRITE + Frames(2) + DONE, 2,
     {{0, "x 1.000, y\r\n1.000 z\r\n1.000.\r\nend1.000"}, {1, "x 2.000, y\r\n2.000 z\r\n2.000.\r\nend2.000"}}},
    {"CR LF line ends read like line feeds",
     "ANIMATION\r\nCOUNTS 1\r\nb = MOVE <0 0 0> <1 1 1>\r\nEND_ANIMATION\r\nline #b\r\n", 0,
     READ + Trace({2, 3, 4}) + WRITE + Frames(2) + DONE, 2,
     {{0, "line <0.000 0.000 0.000>\r\n"}, {1, "line <1.000 1.000 1.000>\r\n"}}},
    {"Ctrl-Z ends the description", "ANIMATION\nEND_ANIMATION\nkeep\x1Alost\n", 0,
     READ + Trace({2}) + WRITE + Frames(1) + DONE, 1, {{0, "keep"}},
     {"d.dat:3:5: warning: the description ends at this Ctrl-Z byte (26); the 5 bytes after it are ignored"}},
    {"template copied unread, bytes 255 and 128 kept",
     "ANIMATION\nEND_ANIMATION\n{ ANIMATION COUNTS }\n\xFF\x80 END_ANIMATION\n", 0,
     READ + Trace({2}) + WRITE + Frames(1) + DONE, 1,
     {{0, "{ ANIMATION COUNTS }\r\n\xFF\x80 END_ANIMATION\r\n"}}},
    {"rest of the END_ANIMATION line dropped, comment not known there",
     "ANIMATION\nEND_ANIMATION dropped { open\n still } in\n", 0,
     READ + Trace({2}) + WRITE + Frames(1) + DONE, 1, {{0, " still } in\r\n"}},
     {"d.dat:2:15: warning: the text after END_ANIMATION on its line is dropped: the template begins on the next line"}},
    {"END_ANIMATION at the very end gives empty frames",
     "ANIMATION\nCOUNTS 2\nEND_ANIMATION", 0, READ + Trace({2, 3}) + WRITE + Frames(3) + DONE, 3,
     {{0, ""}, {1, ""}, {2, ""}}},
    {"COUNTS =10 is a count of 0", "ANIMATION\nCOUNTS =10\nEND_ANIMATION\nT\n", 0,
     READ + Trace({2, 3}) + WRITE + Frames(1) + DONE, 1, {{0, "T\r\n"}},
     {"d.dat:2:8: warning: '=10' is no number; it is read as 0"}},
    {"COUNTS is truncated toward zero", "ANIMATION\nCOUNTS 2.9\nEND_ANIMATION\nT\n", 0,
     READ + Trace({2, 3}) + WRITE + Frames(3) + DONE, 3, {{2, "T\r\n"}}},
    {"COUNTS -0.5 is cut toward zero, a count of 0", "ANIMATION\nCOUNTS -0.5\nEND_ANIMATION\nT\n", 0,
     READ + Trace({2, 3}) + WRITE + Frames(1) + DONE, 1, {{0, "T\r\n"}}},
    {"a negative count writes no frame", "ANIMATION\nCOUNTS -3\nEND_ANIMATION\nT\n", 0,
     READ + Trace({2, 3}) + WRITE + DONE, 0, {},
     {"d.dat:2:8: warning: COUNTS -3 makes no frames: no frame file is written"}},
    {"a count below the 16-bit range writes no frame",
     "ANIMATION\nCOUNTS -1E10\nEND_ANIMATION\nT\n", 0, READ + Trace({2, 3}) + WRITE + DONE, 0, {},
     {"d.dat:2:8: warning: COUNTS -1E10 makes no frames: no frame file is written"}},
    {"a count of 50 writes 51 frames, POINTS reads 51 positions",
     "ANIMATION\nCOUNTS 50\np = POINTS" + [] {
       std::string v;
       for (int k = 0; k <= 50; k++) v += " <" + std::to_string(k) + " 0 0>";
       return v;
     }() + "\nEND_ANIMATION\n#p\n",
     0, READ + Trace({2, 3, 4}) + WRITE + Frames(51) + DONE, 51,
     {{0, "<0.000 0.000 0.000>\r\n"}, {50, "<50.000 0.000 0.000>\r\n"}}},
    {"a later COUNTS leaves earlier steps as they were",
     "ANIMATION\nCOUNTS 2\nb = MOVE <0 0 0> <2 0 0>\nCOUNTS 4\nEND_ANIMATION\n#b\n", 0,
     READ + Trace({2, 3, 4, 5}) + WRITE + Frames(5) + DONE, 5, {{4, "<4.000 0.000 0.000>\r\n"}},
     {"d.dat:4:1: warning: COUNTS 4 comes after 1 definition made with another frame count; it keeps the steps worked out then"}},
    {"POINTS with a negative count is registered and reads no vector",
     "ANIMATION\nCOUNTS -1\np = POINTS\nCOUNTS 0\nEND_ANIMATION\n#p\n", 0,
     READ + Trace({2, 3, 4, 5}) + WRITE + Frames(1) + DONE, 1, {{0, "<0.000 0.000 0.000>\r\n"}}},
    {"comment first, stray kind keyword, comments between items",
     "{ title\n}\nANIMATION COUNTS 1 SPIN\n"
     "v = MOVE < 1 {x} 2\n 3> <1\t2 3>\nEND_ANIMATION\n#v\n",
     0, READ + Trace({3, 3, 4, 6}) + WRITE + Frames(2) + DONE, 2,
     {{0, "<1.000 2.000 3.000>\r\n"}, {1, "<1.000 2.000 3.000>\r\n"}}},
    {"number forms", "ANIMATION\nCOUNTS 1\nv = MOVE <+7 .5 1E-3> <1.2.3 5-3 1E3>\nEND_ANIMATION\n#v\n",
     0, READ + Trace({2, 3, 4}) + WRITE + Frames(2) + DONE, 2,
     {{0, "<7.000 0.500 0.001>\r\n"}, {1, "<1.200 5.000 1000.000>\r\n"}},
     {"d.dat:3:24: warning: '1.2.3' is read as '1.2': only that first part of it forms a number, the rest is dropped (and 1 more like it)"}},
    {"a vector of two numbers ends at a second bracket",
     "ANIMATION\nCOUNTS 1\nv = MOVE <1 2>\n> <0 0 0>\nEND_ANIMATION\n#v\n", 0,
     READ + Trace({2, 3, 5}) + WRITE + Frames(2) + DONE, 2, {{0, "<1.000 2.000 0.000>\r\n"}},
     {"d.dat:3:14: warning: this vector holds two numbers, so its '>' is read as the third number (0), and the vector ends only at the next '>'"}},
    {"values beyond the range of a double stay the largest double",
     "ANIMATION\nCOUNTS 2\nc = CREMENT -1E999 1E999\ns = SPIN <1E999 1E999 0> <0 1E999 0> 0 0\n"
     "COUNTS 3\nEND_ANIMATION\n#c #s\n",
     0, READ + Trace({2, 3, 4, 5, 6}) + WRITE + Frames(4) + DONE, 4,
     {{0, "-" + MAX + " <" + MAX + " " + MAX + " 0.000>\r\n"},
      {1, "0.000 <" + MAX + " " + MAX + " 0.000>\r\n"},
      {3, MAX + " <" + MAX + " " + MAX + " 0.000>\r\n"}},
     {"d.dat:5:1: warning: COUNTS 3 comes after 2 definitions made with another frame count; they keep the steps worked out then"}},
    {"the widest value text is written whole",
     "ANIMATION\nCOUNTS 1\nw = MOVE <-1E999 -1E999 -1E999> <-1E999 -1E999 -1E999>\nEND_ANIMATION\n#w\n", 0,
     READ + Trace({2, 3, 4}) + WRITE + Frames(2) + DONE, 2,
     {{0, "<-" + MAX + " -" + MAX + " -" + MAX + ">\r\n"}, {1, "<-" + MAX + " -" + MAX + " -" + MAX + ">\r\n"}}},
    {"huge values print in fixed point",
     "ANIMATION\nCOUNTS 1\nh = CREMENT 1E40 1E999\nEND_ANIMATION\n#h\n", 0,
     READ + Trace({2, 3, 4}) + WRITE + Frames(2) + DONE, 2,
     {{0, "10000000000000000303786028427003666890752.000\r\n"}}},
};

INSTANTIATE_TEST_SUITE_P(Success, Run_table, testing::ValuesIn(Success_cases), Row_name<Run_case>);

std::string Ten_definitions() {
  std::string text;
  for (int k = 0; k < 10; k++) text += "v" + std::to_string(k) + " = " + (k % 2 ? "FOO\n" : "CREMENT 0 1\n");
  return text;
}

const Run_case Error_cases[] = {
    {"empty description", "", 7, READ + Report(7, "'ANIMATION' mu\xE1 am Anfang der Datei stehen! ", 1), 0, {}},
    {"lower-case keyword", "{ c }\n\nanimation\n", 7,
     READ + Report(7, "'ANIMATION' mu\xE1 am Anfang der Datei stehen! ", 3), 0, {}},
    {"comma in a number", "ANIMATION\nCOUNTS 1,5\n", 1, READ + Trace({2}) + Report(1, "unzul\x84ssige Zahl ! ", 2), 0, {}},
    {"small e in a number", "ANIMATION\nCOUNTS 1e3 \n", 1, READ + Trace({2}) + Report(1, "unzul\x84ssige Zahl ! ", 2), 0, {}},
    {"number at the very end", "ANIMATION\nCOUNTS 1", 1, READ + Trace({2}) + Report(1, "unzul\x84ssige Zahl ! ", 2), 0, {}},
    {"comment right behind a number", "ANIMATION\nCOUNTS 1{c}\n", 1,
     READ + Trace({2}) + Report(1, "unzul\x84ssige Zahl ! ", 2), 0, {}},
    {"number text of 20 characters", "ANIMATION\nCOUNTS 12345678901234567890 \n", 1,
     READ + Trace({2}) + Report(1, "unzul\x84ssige Zahl ! ", 2), 0, {}},
    {"vector without <", "ANIMATION\nCOUNTS 1\nb = MOVE 0 0 0\n", 2,
     READ + Trace({2, 3}) + Report(2, "Vektor erwartet ('<' fehlt ?) ", 3), 0, {}},
    {"vector with four numbers", "ANIMATION\nCOUNTS 1\nb = MOVE\n<0 0 0 0>", 3,
     READ + Trace({2, 3}) + Report(3, "Vektorende nicht gefunden ('>' fehlt ?) ", 4), 0, {}},
    {"eleven definitions", "ANIMATION\nCOUNTS 1\n" + Ten_definitions() + "w = FOO\n", 4,
     READ + Trace({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) + Report(4, "Zu viele Variablen! ", 13), 0, {}},
    {"name taken, first kind unknown", "ANIMATION\na = FOO\na = MOVE <0 0 0> <1 1 1>\n", 5,
     READ + Trace({2, 3}) + Report(5, "Variablenname mehrfach benutzt! ", 3), 0, {}},
    {"name of ten characters", "ANIMATION\nCOUNTS 1\nabcdefghij = CREMENT 0 1\n", 6,
     READ + Trace({2, 3}) + Report(6, "Variablenname zu lang! ", 3), 0, {}},
    {"comment never closed", "ANIMATION\n{ open\n\n", 8, READ + Report(8, "Dateifehler! ", 4), 0, {}},
    {"ANIMATION twice", "ANIMATION\nCOUNTS 1\nANIMATION\n", 9,
     READ + Trace({2, 3}) + Report(9, "'ANIMATION' doppelt vorhanden! ", 3), 0, {}},
    {"count of 51", "ANIMATION\nCOUNTS 51\n", 10,
     READ + Trace({2}) + Report(10, "Bilderzahl zu hoch f\x81r diese Version! ", 2), 0, {}},
    {"count beyond the 16-bit range", "ANIMATION\nCOUNTS 1E10\n", 10,
     READ + Trace({2}) + Report(10, "Bilderzahl zu hoch f\x81r diese Version! ", 2), 0, {}},
    {"no = after a name", "ANIMATION\nb MOVE <0 0 0> <1 0 0>\n", 13, READ + Trace({2}) + Report(13, "'=' fehlt!", 2), 0, {}},
    {"= joined to the kind", "ANIMATION\nb =MOVE <0 0 0> <1 0 0>\n", 13, READ + Trace({2}) + Report(13, "'=' fehlt!", 2), 0, {}},
    {"COUNTS = 10 makes 10 a name", "ANIMATION\nCOUNTS = 10\nEND_ANIMATION\n", 13,
     READ + Trace({2, 2}) + Report(13, "'=' fehlt!", 3), 0, {},
     {"d.dat:2:8: warning: '=' is no number; it is read as 0"}},
    {"input ends inside the block", "ANIMATION\nCOUNTS 1\n", 13, READ + Trace({2, 3}) + Report(13, "'=' fehlt!", 3), 0, {}},
    {"a fourth POINTS vector is a name", "ANIMATION\nCOUNTS 2\np = POINTS <0 0 0> <1 1 1> <2 2 2> <3 3 3>\n", 13,
     READ + Trace({2, 3, 3}) + Report(13, "'=' fehlt!", 3), 0, {}},
    {"reference to a keyword", "ANIMATION\nEND_ANIMATION\nT\n#COUNTS\n", 14,
     READ + Trace({2}) + WRITE + Frames(1) + Report(14, "Variablenname unbekannt! ", 2), 1, {{0, "T\r\n"}}},
    {"# at the end of the template", "ANIMATION\nEND_ANIMATION\nabc#", 14,
     READ + Trace({2}) + WRITE + Frames(1) + Report(14, "Variablenname unbekannt! ", 2), 1, {{0, "abc"}}},
    {"line feeds after # count in the report", "ANIMATION\nEND_ANIMATION\nT\n#\n\n{\n}x\n", 14,
     READ + Trace({2}) + WRITE + Frames(1) + Report(14, "Variablenname unbekannt! ", 5), 1, {{0, "T\r\n"}}},
    {"reference to a name of unknown kind", "ANIMATION\nCOUNTS 1\nq = FOO\nEND_ANIMATION\n#q\n", 14,
     READ + Trace({2, 3, 4}) + WRITE + Frames(1) + Report(14, "Variablenname unbekannt! ", 4), 1, {{0, ""}}},
    {"POINTS before COUNTS", "ANIMATION\np = POINTS <0 0 0>\n", 15,
     READ + Trace({2}) + Report(15, "Anzahl der Bilder noch nicht definiert! ", 2), 0, {}},
    {"MOVE before COUNTS", "ANIMATION\nb = MOVE <0 0 0> <1 0 0>\n", 15,
     READ + Trace({2}) + Report(15, "Anzahl der Bilder noch nicht definiert! ", 2), 0, {}},
    {"SPIN with a count of 0", "ANIMATION\nCOUNTS 0\ns = SPIN", 15,
     READ + Trace({2, 3}) + Report(15, "Anzahl der Bilder noch nicht definiert! ", 3), 0, {}},
    {"CREMENT before COUNTS", "ANIMATION\nc = CREMENT 0 1\n", 15,
     READ + Trace({2}) + Report(15, "Anzahl der Bilder noch nicht definiert! ", 2), 0, {}},
    {"line counter beyond 65535", "ANIMATION" + std::string(70000, '\n') + "COUNTS 1,5\n", 1,
     READ + Trace({70001}) + Report(1, "unzul\x84ssige Zahl ! ", 70001), 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Errors, Run_table, testing::ValuesIn(Error_cases), Row_name<Run_case>);

TEST(Run, WorkFileKeepsTheTemplateAfterAnError) {
  Scoped_temp_dir dir;
  Write_file("d.dat", "ANIMATION\nEND_ANIMATION\nline one\nline #two\n");
  EXPECT_EQ(Run_program("d.dat").status, 14);
  EXPECT_EQ(Read_file("ANIM.TMP"), "line one\r\nline #two\r\n");
  EXPECT_EQ(Read_file("ANM0.DAT"), "line one\r\nline ");
}

TEST(Run, WithoutArgument) {
  Scoped_temp_dir dir;
  Run_result run = Run_program("");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(After_banner(run.output),
            "\aBitte Dateinamen eingeben !\r\n\r\n z.B. : " + Program() + " BEISPIEL.DAT\r\n\r\n");
  EXPECT_TRUE(List_dir().empty()) << "no work file is made";
}

TEST(Run, HelpAndVersionOnlyAsTheSoleArgument) {
  Scoped_temp_dir dir;
  Run_result help = Run_program("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.compare(0, 30, "Usage: zelvorink DESCRIPTION\r\n"), 0) << help.output;
  EXPECT_NE(help.output.find("\r\nManual: man "), std::string::npos);
  Run_result version = Run_program("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "zelvorink " ZELVORINK_PROJECT_VERSION " (scenes for DKB 2.12)\r\n");
  EXPECT_EQ(help.errors + version.errors, "");
  EXPECT_TRUE(List_dir().empty()) << "no work file is made";

  Write_file("--help", BALL);
  Run_result file = Run_program("./--help");
  EXPECT_EQ(file.status, 0);
  EXPECT_EQ(After_banner(file.output), Reading("./--help") + Trace({2, 3, 4}) + WRITE + Frames(3) + DONE);
  Run_result two = Run_program("--version d.dat");
  EXPECT_EQ(two.status, 8) << "with a second argument, --version is a file name";
  EXPECT_EQ(After_banner(two.output), "--version\r\n" + Report(8, "Dateifehler! ", 1));
}

TEST(Run, Banner) {
  Scoped_temp_dir dir;
  std::string out = Run_program("").output;
  ASSERT_GT(out.size(), 2u + 240u);
  EXPECT_EQ(out.substr(0, 2), "\r\n");
  std::string top = out.substr(2, 80), title = out.substr(82, 80), bottom = out.substr(162, 80);
  EXPECT_EQ(top, "\xD5" + std::string(78, '\xCD') + "\xB8");
  EXPECT_EQ(bottom, "\xD4" + std::string(78, '\xCD') + "\xBE");
  EXPECT_EQ(title.front(), '\xB3');
  EXPECT_EQ(title.back(), '\xB3');
  EXPECT_EQ(title.substr(1, 4 + 30), "    ZELVORINK V 1.0b f\x81r  DKB 2.12");
  EXPECT_EQ(title.substr(75, 4), "    ");
  // Six lines; the figure's block characters at their columns (counted from 1).
  std::vector<std::string> lines;
  std::size_t at = 242;
  for (int k = 0; k < 6; k++) {
    std::size_t end = out.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(out.substr(at, end - at));
    at = end + 2;
  }
  auto column = [&](int line, int col, std::size_t n) { return lines[line - 1].substr(col - 1, n); };
  EXPECT_EQ(column(1, 39, 10), "\xDC\xDC      \xDB\xDB");
  EXPECT_EQ(column(1, 37, 2), "  ");
  EXPECT_EQ(column(2, 42, 3), " \xDB ");
  EXPECT_EQ(column(3, 1, 44), std::string(42, ' ') + "\xDF ");
  EXPECT_EQ(column(4, 1, 48), std::string(38, ' ') + "\xDF\xDF\xDC\xDC\xDC\xDC\xDC\xDF\xDF ");
  for (const std::string& line : lines) EXPECT_LT(line.size(), 80u);
  for (int line = 1; line <= 4; line++) EXPECT_NE(lines[line - 1].substr(52), "") << line;
  EXPECT_NE(lines[1].substr(0, 40).find_first_not_of(' '), std::string::npos) << "notice left of the figure";
}

TEST(Run, MissingDescription) {
  Scoped_temp_dir dir;
  Run_result run = Run_program("nope.dat");
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(After_banner(run.output), "nope.dat\r\n\a FEHLER 8 - Dateifehler!  [1]\r\n");
  EXPECT_TRUE(List_dir().empty());
}

TEST(Run, DescriptionIsAFolder) {
  Scoped_temp_dir dir;
  ASSERT_TRUE(Make_dir("d.dat"));
  Run_result run = Run_program("d.dat");
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(After_banner(run.output), "d.dat\r\n\a FEHLER 8 - Dateifehler!  [1]\r\n");
  EXPECT_EQ(List_dir(), std::vector<std::string>{"d.dat"});
}

TEST(Run, SecondArgumentIgnoredAndStaleWorkFileReplaced) {
  Scoped_temp_dir dir;
  Write_file("d.dat", BALL);
  Write_file("ANIM.TMP", std::string(100000, 'x'));
  Run_result run = Run_program("d.dat other.dat");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(After_banner(run.output), READ + Trace({2, 3, 4}) + WRITE + Frames(3) + DONE);
  EXPECT_EQ(List_dir(), (std::vector<std::string>{"ANM0.DAT", "ANM1.DAT", "ANM2.DAT", "d.dat"}));
  EXPECT_EQ(Read_file("ANM1.DAT"), "object { sphere { <1.000 0.000 0.000> 1 } }\r\n");
}

// Frame files of an earlier, longer run are cut to the new frames.
TEST(Run, LongerOldFrameFilesReplacedExactly) {
  Scoped_temp_dir dir;
  Write_file("d.dat", BALL);
  for (const char* name : {"ANM0.DAT", "ANM1.DAT", "ANM2.DAT"}) Write_file(name, std::string(100000, 'x') + "\r\n");
  Run_result run = Run_program("d.dat");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(After_banner(run.output), READ + Trace({2, 3, 4}) + WRITE + Frames(3) + DONE);
  EXPECT_EQ(Read_file("ANM0.DAT"), BALL_FRAME0);
  EXPECT_EQ(Read_file("ANM1.DAT"), "object { sphere { <1.000 0.000 0.000> 1 } }\r\n");
  EXPECT_EQ(Read_file("ANM2.DAT"), "object { sphere { <2.000 0.000 0.000> 1 } }\r\n");
}

#ifndef _WIN32
// Waits until the process sleeps (for a program that reads a FIFO and
// writes into a pipe it does not fill, only a read that waits for data) or
// has ended (then `raw` is its status); true while it sleeps.
bool Sleeps(pid_t pid, int* raw) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  for (;;) {
    if (waitpid(pid, raw, WNOHANG) == pid) return false;
    std::string text = Read_file(stat);
    std::size_t name_end = text.rfind(')');  // the state follows the command name
    if (name_end != std::string::npos && name_end + 2 < text.size() && text[name_end + 2] == 'S') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A description on a FIFO whose writer pauses: the program has read the
// first part and waits for the rest, which arrives only then. The wait is a
// read that blocks, never a fault.
#endif

TEST(Run, DescriptionFromAFifoWhoseWriterPauses) {
  SKIP_WITHOUT_POSIX("named pipes");
#ifndef _WIN32
  if (!Exists("/proc/self/stat")) GTEST_SKIP() << "no /proc to see the program wait";
  Scoped_temp_dir dir;
  ASSERT_EQ(mkfifo("d.dat", 0644), 0);
  int fifo = open("d.dat", O_RDWR | O_CLOEXEC);  // a writer from the start: no early end of input
  ASSERT_GE(fifo, 0);
  const std::size_t pause = BALL.find("<2 0 0>");  // inside the MOVE definition
  ASSERT_EQ(write(fifo, BALL.data(), pause), static_cast<ssize_t>(pause));
  int out;
  pid_t pid = Start_process(Program_argv({"d.dat"}), &out);
  ASSERT_GT(pid, 0);
  int raw = 0;
  bool waited = Sleeps(pid, &raw);
  EXPECT_TRUE(waited) << "the program ended before the rest of the description arrived";
  const std::string rest = BALL.substr(pause);
  EXPECT_EQ(write(fifo, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  close(fifo);
  std::string output = Read_to_end(out);
  if (waited) waitpid(pid, &raw, 0);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "status " << raw;
  EXPECT_EQ(After_banner(output), READ + Trace({2, 3, 4}) + WRITE + Frames(3) + DONE);
  EXPECT_EQ(List_dir(), (std::vector<std::string>{"ANM0.DAT", "ANM1.DAT", "ANM2.DAT", "d.dat"}));
  EXPECT_EQ(Read_file("ANM0.DAT"), BALL_FRAME0);
  EXPECT_EQ(Read_file("ANM2.DAT"), "object { sphere { <2.000 0.000 0.000> 1 } }\r\n");
#endif
}

// A description on a FIFO that nobody writes yet: the program waits for its
// writer, as reading any file from a FIFO does, instead of reading an empty
// description.
TEST(Run, DescriptionFromAFifoWhoseWriterComesLater) {
  SKIP_WITHOUT_POSIX("named pipes");
#ifndef _WIN32
  if (!Exists("/proc/self/stat")) GTEST_SKIP() << "no /proc to see the program wait";
  Scoped_temp_dir dir;
  ASSERT_EQ(mkfifo("d.dat", 0644), 0);
  int out;
  pid_t pid = Start_process(Program_argv({"d.dat"}), &out);
  ASSERT_GT(pid, 0);
  int raw = 0;
  ASSERT_TRUE(Sleeps(pid, &raw)) << "the program ended before a writer came";
  int fifo = open("d.dat", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fifo, 0);
  EXPECT_EQ(write(fifo, BALL.data(), BALL.size()), static_cast<ssize_t>(BALL.size()));
  close(fifo);
  std::string output = Read_to_end(out);
  waitpid(pid, &raw, 0);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "status " << raw;
  EXPECT_EQ(After_banner(output), READ + Trace({2, 3, 4}) + WRITE + Frames(3) + DONE);
  EXPECT_EQ(Read_file("ANM0.DAT"), BALL_FRAME0);
#endif
}

TEST(Run, DescriptionThatIsTheWorkFileIsLeftAlone) {
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "work file links to the description" : "description named ANIM.TMP");
    Scoped_temp_dir dir;
    const char* name = link ? "d.dat" : "ANIM.TMP";
    Write_file(name, BALL);
    if (link && !Make_link("d.dat", "ANIM.TMP")) GTEST_SKIP() << "no symbolic links here for the linked work file";
    Run_result run = Run_program(name);
    EXPECT_EQ(run.status, 8);
    EXPECT_EQ(After_banner(run.output), std::string(name) + "\r\n\a FEHLER 8 - Dateifehler!  [1]\r\n");
    EXPECT_EQ(Read_file(name), BALL);
  }
}

TEST(Run, FrameFileInTheWay) {
  Scoped_temp_dir dir;
  Write_file("d.dat", BALL);
  ASSERT_TRUE(Make_dir("ANM1.DAT"));
  Run_result run = Run_program("d.dat");
  EXPECT_EQ(run.status, 11);
  EXPECT_EQ(After_banner(run.output),
            READ + Trace({2, 3, 4}) + WRITE + Frames(2) +
                Report(11, "Kann Scenendatei nicht \x94" "ffnen! (Disk voll ?) ", 4));
  EXPECT_EQ(Read_file("ANM0.DAT"), BALL_FRAME0);
  EXPECT_EQ(Read_file("ANIM.TMP"), BALL_TEMPLATE);
  EXPECT_FALSE(Exists("ANM2.DAT"));
}

TEST(Run, FrameFileNeverOverwritesTheDescription) {
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "frame name links to the description" : "description named ANM1.DAT");
    Scoped_temp_dir dir;
    const char* name = link ? "d.dat" : "ANM1.DAT";
    Write_file(name, BALL);
    if (link && !Make_link("d.dat", "ANM1.DAT")) GTEST_SKIP() << "no symbolic links here for the linked frame file";
    Run_result run = Run_program(name);
    EXPECT_EQ(run.status, 11);
    EXPECT_EQ(After_banner(run.output),
              Reading(name) + Trace({2, 3, 4}) +
                  WRITE + Frames(2) + Report(11, "Kann Scenendatei nicht \x94" "ffnen! (Disk voll ?) ", 4));
    EXPECT_EQ(Read_file(name), BALL);
    EXPECT_EQ(Read_file("ANM0.DAT"), BALL_FRAME0);
  }
}

TEST(Run, FrameFileNeverOverwritesTheWorkFile) {
  Scoped_temp_dir dir;
  Write_file("d.dat", BALL);
  if (!Make_link("ANIM.TMP", "ANM0.DAT")) GTEST_SKIP() << "no symbolic links here";
  Run_result run = Run_program("d.dat");
  EXPECT_EQ(run.status, 11);
  EXPECT_EQ(Read_file("ANIM.TMP"), BALL_TEMPLATE);
}

}  // namespace
