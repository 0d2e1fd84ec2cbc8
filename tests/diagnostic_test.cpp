// Diagnostics on standard error: for each mistake, the status and standard
// output stay exactly as they were, and standard error names the place
// (FILE:LINE:COL), what stands there and what to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error.h"
#include "tests/test_util.h"

namespace {

struct Mistake {
  const char* name;
  std::string description;  // written to d.dat
  int status;
  std::vector<int> trace;   // the "Zeile" lines on standard output
  unsigned line;            // the line in the report on standard output
  std::vector<std::string> pieces;  // each must stand on standard error
  int frames = 0;           // frame lines printed before the error (writing phase)
};

std::string Expected_output(const Mistake& m) {
  std::string out = READ;
  for (int line : m.trace) out += Trace({line});
  if (m.frames) out += WRITE + Frames(m.frames);
  return out + Report(m.status, Error_text(m.status), m.line);
}

const std::string Utf16 = std::string("\xFF\xFE" "A\0N\0I\0", 8);

const Mistake Mistakes[] = {
    {"comma in a number", "ANIMATION\nCOUNTS 1,5\n", 1, {2}, 2,
     {"d.dat:2:9: error: a comma after the number '1'", "COUNTS 1,5\n        ^\n", "decimal mark is a point"}},
    {"small e", "ANIMATION\nCOUNTS 1e3 \n", 1, {2}, 2, {"d.dat:2:9: error:", "only a capital E"}},
    {"number of 20 characters", "ANIMATION\nCOUNTS 12345678901234567890 \n", 1, {2}, 2,
     {"d.dat:2:8: error:", "'1234567890123456789'", "at most 19 characters"}},
    {"number ends the input", "ANIMATION\nCOUNTS 1", 1, {2}, 2, {"d.dat:2:9: error:", "ends the input"}},
    {"comment behind a number", "ANIMATION\nCOUNTS 1\nc = CREMENT 0{x} 1\n", 1, {2, 3}, 3,
     {"d.dat:3:14: error: a comment right behind the number '0'", "in the CREMENT definition of 'c'"}},
    {"word for a number", "ANIMATION\nCOUNTS ten\n", 1, {2}, 2, {"d.dat:2:8: error: a number was expected, found 'ten'"}},
    {"vector without <", "ANIMATION\nCOUNTS 1\nb = MOVE 0 0 0\n", 2, {2, 3}, 3,
     {"d.dat:3:10: error: a vector '<x y z>' was expected, found '0'", "NAME = MOVE <start> <end>"}},
    {"POINTS one vector short", "ANIMATION\nCOUNTS 2\np = POINTS <0 0 0> <1 1 1>\nEND_ANIMATION\n", 2, {2, 3}, 4,
     {"d.dat:4:1: error: a vector '<x y z>' was expected, found 'END_ANIMATION'", "COUNTS + 1 vectors, here 3"}},
    {"four numbers in a vector", "ANIMATION\nCOUNTS 1\nb = MOVE\n<0 0 0 0>", 3, {2, 3}, 4,
     {"d.dat:4:8: error: '>' was expected", "this is a fourth", "d.dat:4:1: note: the vector begins here"}},
    {"eleven definitions",
     "ANIMATION\nCOUNTS 1\na0 = X\na1 = X\na2 = X\na3 = X\na4 = X\na5 = X\na6 = X\na7 = X\na8 = X\na9 = X\nb = X\n", 4,
     {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 13, {"d.dat:13:1: error: too many definitions: 'b'", "at most 10"}},
    {"a name twice", "ANIMATION\nCOUNTS 1\nball = MOVE <0 0 0> <1 1 1>\n  ball = CREMENT 0 1\n", 5, {2, 3, 4}, 4,
     {"d.dat:4:3: error: the name 'ball' is defined a second time", "d.dat:3:1: note: its first definition"}},
    {"name of ten characters", "ANIMATION\nCOUNTS 1\nabcdefghij = CREMENT 0 1\n", 6, {2, 3}, 3,
     {"d.dat:3:1: error: the name 'abcdefghij' has 10 characters", "at most 9"}},
    {"UTF-8 byte order mark", "\xEF\xBB\xBF" "ANIMATION\n", 7, {}, 1,
     {"d.dat:1:1: error: the file begins with a UTF-8 byte order mark", "without a byte order mark"}},
    {"UTF-16", Utf16, 7, {}, 1, {"d.dat:1:1: error: the file is saved as UTF-16 (little-endian)"}},
    {"UTF-16 big-endian", std::string("\0A\0N", 4), 7, {}, 1, {"UTF-16 (big-endian)"}},
    {"lower-case animation", "{ c }\n\nanimation\n", 7, {}, 3,
     {"d.dat:3:1: error: the description must begin with ANIMATION, found 'animation'", "capitals: ANIMATION"}},
    {"empty description", "", 7, {}, 1, {"d.dat:1:1: error: the description is empty"}},
    {"comment never closed", "ANIMATION\nCOUNTS 1 { open\n\n", 8, {2}, 4,
     {"d.dat:2:10: error: this comment is never closed", "comments do not nest"}},
    {"comment never closed after a #", "ANIMATION\nEND_ANIMATION\nT\n# { open", 8, {2}, 2,
     {"d.dat:4:3: error: this comment is never closed"}, 1},
    {"ANIMATION twice", "ANIMATION\nCOUNTS 1\nANIMATION\n", 9, {2, 3}, 3, {"d.dat:3:1: error: ANIMATION a second time"}},
    {"count of 51", "ANIMATION\nCOUNTS 51\n", 10, {2}, 2,
     {"d.dat:2:8: error: the frame count 51 is above 50", "ANM0.DAT to ANM50.DAT", "several descriptions", "zelvorink-render a.dat b.dat"}},
    {"kind misspelt", "ANIMATION\nCOUNTS 2\nmond = SPINN <0 0 0> <1 1 0> 0 6\nEND_ANIMATION\n#mond\n", 13, {2, 3, 3}, 3,
     {"d.dat:3:17: error: '=' was expected after '<0', found '0'", "d.dat:3:8: note: 'SPINN' is no kind",
      "did you mean SPIN"}},
    {"keyword in lower case", "ANIMATION\ncounts 20\nEND_ANIMATION\n", 13, {2}, 2,
     {"d.dat:2:8: error: '=' was expected after 'counts', found '20'", "not the keyword COUNTS"}},
    {"= joined to the kind", "ANIMATION\nCOUNTS 1\nb =MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\n", 13, {2, 3}, 3,
     {"d.dat:3:3: error: '=' was expected after 'b', found '=MOVE'", "write a blank after the '='"}},
    {"END_ANIMATION missing", "ANIMATION\nCOUNTS 2\nb = MOVE <0 0 0> <1 0 0>\nobject { #b }\n", 13, {2, 3, 4}, 5,
     {"d.dat:4:14: error: the input ends inside the animation block", "no END_ANIMATION line"}},
    {"COUNTS = 10", "ANIMATION\nCOUNTS = 10\nEND_ANIMATION\n", 13, {2, 2}, 3,
     {"d.dat:3:1: error: '=' was expected after '10'", "COUNTS is written without '='"}},
    {"a fourth POINTS vector", "ANIMATION\nCOUNTS 2\np = POINTS <0 0 0> <1 1 1> <2 2 2> <3 3 3>\nEND_ANIMATION\n",
     13, {2, 3, 3}, 3, {"d.dat:3:39: error:", "reads COUNTS + 1 = 3 vectors"}},
    {"reference in another case", "ANIMATION\nCOUNTS 1\nball = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\nx\nsphere { #Ball 1 }\n",
     14, {2, 3, 4}, 4, {"d.dat:6:10: error: the reference #Ball names no variable", "sphere { #Ball 1 }\n         ^\n",
                        "d.dat:3:1: note: did you mean #ball?"}, 1},
    {"reference one letter off", "ANIMATION\nCOUNTS 1\nball = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\n#bal\n", 14,
     {2, 3, 4}, 4, {"d.dat:5:1: error: the reference #bal names no variable", "did you mean #ball?"}, 1},
    {"#include", "ANIMATION\nEND_ANIMATION\n#include \"colors.inc\"\n", 14, {2}, 2,
     {"d.dat:3:1: error: the reference #include names no variable", "cannot hold #include"}, 1},
    {"# at the end", "ANIMATION\nEND_ANIMATION\r\nabc\r\nd#", 14, {2}, 2,
     {"d.dat:4:2: error: '#' at the end of the template"}, 1},
    {"name of no kind", "ANIMATION\nCOUNTS 1\nq = FOO\nEND_ANIMATION\n#q\n", 14, {2, 3, 4}, 4,
     {"d.dat:5:1: error:", "d.dat:3:1: note: 'q' is defined here, but its kind 'FOO'"}, 1},
    {"POINTS before COUNTS", "ANIMATION\np = POINTS <0 0 0>\n", 15, {2}, 2,
     {"d.dat:2:5: error: the POINTS definition of 'p' needs a frame count above 0", "COUNTS has not been read",
      "COUNTS 1, the definitions, then COUNTS 0"}},
    {"COUNTS 0 then MOVE", "ANIMATION\nCOUNTS 0\nb = MOVE <0 0 0> <1 0 0>\n", 15, {2, 3}, 3,
     {"d.dat:3:5: error:", "COUNTS 0 is in force"}},
    {"Ctrl-Z inside the block", "ANIMATION\nCOUNTS 1\n\x1A" "b = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\n", 13, {2, 3}, 3,
     {"the input ends inside the animation block", "d.dat:3:1: note: the description ends at this Ctrl-Z",
      "the 39 bytes after it were never read"}},
};

TEST(Diagnostics, EachMistakeSaysWhatAndWhere) {
  for (const Mistake& m : Mistakes) {
    SCOPED_TRACE(m.name);
    Scoped_temp_dir dir;
    Write_file("d.dat", m.description);
    Run_result run = Run_program("d.dat");
    EXPECT_EQ(run.status, m.status);
    EXPECT_EQ(After_banner(run.output), Expected_output(m));
    EXPECT_EQ(Error_diagnostics(run.errors), 1) << run.errors;
    EXPECT_EQ(run.errors.compare(0, 17, "zelvorink: d.dat:"), 0) << run.errors;
    for (const std::string& piece : m.pieces) EXPECT_NE(run.errors.find(piece), std::string::npos) << piece << "\n" << run.errors;
  }
}

TEST(Diagnostics, CleanRunWritesNothing) {
  Scoped_temp_dir dir;
  Write_file("d.dat", BALL);
  Run_result run = Run_program("d.dat");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
}

TEST(Diagnostics, CtrlZBeforeTheEndIsAWarning) {
  Scoped_temp_dir dir;
  const std::string description = "ANIMATION\nEND_ANIMATION\nkeep\nkeep\x1Alost\n";
  Write_file("d.dat", description);
  Run_result run = Run_program("d.dat");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(After_banner(run.output), READ + Trace({2}) + WRITE + Frames(1) + DONE);
  EXPECT_NE(run.errors.find("zelvorink: d.dat:4:5: warning: the description ends at a Ctrl-Z byte (26); "
                            "the 5 bytes after it were ignored"), std::string::npos) << run.errors;
  Write_file("d.dat", "ANIMATION\nEND_ANIMATION\nkeep\n\x1A");
  EXPECT_EQ(Run_program("d.dat").errors, "") << "a Ctrl-Z as the last byte is the old end-of-file mark";
}

TEST(Diagnostics, FilesThatCannotBeOpenedOrMade) {
  {
    SCOPED_TRACE("a name in another case");
    Scoped_temp_dir dir;
    Write_file("WALK.ANM", BALL);
    if (Folder_folds_case()) {
      EXPECT_EQ(Run_program("walk.anm").status, 0) << "names fold case here: walk.anm is WALK.ANM";
    } else {
      Run_result run = Run_program("walk.anm");
      EXPECT_EQ(run.status, 8);
      EXPECT_EQ(After_banner(run.output), "walk.anm\r\n" + Report(8, "Dateifehler! ", 1));
      EXPECT_NE(run.errors.find("zelvorink: walk.anm: error: cannot open the description 'walk.anm': "
                                "No such file or directory"), std::string::npos) << run.errors;
      EXPECT_NE(run.errors.find("there is 'WALK.ANM'"), std::string::npos) << run.errors;
    }
  }
  {
    SCOPED_TRACE("a folder");
    Scoped_temp_dir dir;
    ASSERT_TRUE(Make_dir("d.dat"));
    EXPECT_NE(Run_program("d.dat").errors.find("'d.dat': it is a folder"), std::string::npos);
  }
  {
    SCOPED_TRACE("the work file is the description");
    Scoped_temp_dir dir;
    Write_file("ANIM.TMP", BALL);
    Run_result run = Run_program("ANIM.TMP");
    EXPECT_EQ(run.status, 8);
    EXPECT_NE(run.errors.find("the work file 'ANIM.TMP' would overwrite the description"), std::string::npos)
        << run.errors;
  }
  {
    SCOPED_TRACE("a folder where a frame file goes");
    Scoped_temp_dir dir;
    Write_file("d.dat", BALL);
    ASSERT_TRUE(Make_dir("ANM1.DAT"));
    Run_result run = Run_program("d.dat");
    EXPECT_EQ(run.status, 11);
    EXPECT_NE(run.errors.find("zelvorink: ANM1.DAT: error: cannot create the frame file 'ANM1.DAT': it is a folder"),
              std::string::npos) << run.errors;
  }
  {
    SCOPED_TRACE("a frame file limited in size");
    SKIP_WITHOUT_POSIX("a file size limit (RLIMIT_FSIZE)");
    Scoped_temp_dir dir;
    std::string references;
    for (int k = 0; k < 500; k++) references += "#h ";  // 1.5 KB of template, 150 KB of frame
    Write_file("d.dat", "ANIMATION\nCOUNTS 1\nh = CREMENT 1E300 1E300\nEND_ANIMATION\n" + references);
    Process_options limit;
    limit.file_size_limit = 100 * 1024;
    Run_result run = Run_argv({"d.dat"}, limit);
    EXPECT_EQ(run.status, 11);
    EXPECT_NE(run.errors.find("zelvorink: ANM0.DAT: error: cannot"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("File too large"), std::string::npos) << run.errors;
  }
}

}  // namespace
