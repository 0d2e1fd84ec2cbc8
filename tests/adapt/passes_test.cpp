// The passes of a run (adapt/passes.h): the command over files and
// Adapt_texts over the same texts in memory make the same copies and the
// same summary, the copies adapted again stay as they are, and the second
// pass hands the copies on one at a time.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "adapt/adapt.h"
#include "adapt/command.h"
#include "adapt/passes.h"
#include "tests/test_util.h"

namespace {

struct Scene_file {
  std::string name;
  std::string text;
};

struct Passes_case {
  const char* name;
  std::vector<Scene_file> files;  // in the run's order: the scenes given, then the include files they name
  std::size_t given;              // how many are given on the command line
  std::string lines;              // the summary's lines before the changes: the languages, the files
};

const std::vector<Passes_case> Passes_cases = {
    // a name POV-Ray 3.7 keeps, declared in an include file, renamed alike in the scene
    {"SceneIncludeAndDkb",
     {{"scene.pov", "include \"defs.inc\"\nobject { sphere { <0 0 0> width } texture { T } };\n"},
      {"old.dat", "DECLARE Ball = OBJECT SPHERE <0 0 0> 1 END_SPHERE END_OBJECT\n{ a ball }\nOBJECT Ball END_OBJECT\n"},
      {"defs.inc", "declare width = 2\r\ndeclare T = texture { color red 1 }\r\n"}},
     2,
     "2 files in POV-Ray 1.0: scene.pov, defs.inc\n1 file in DKB 2.12 (translated into POV-Ray 1.0): old.dat\n"
     "1 include file of the scenes adapted beside the copies\n"},
    {"DkbWithItsDefaults",
     {{"ball.dat", "OBJECT SPHERE <0 0 0> 1 END_SPHERE TEXTURE COLOUR RED 1.0 END_TEXTURE END_OBJECT\n"}},
     1,
     "1 file in DKB 2.12 (translated into POV-Ray 1.0)\n"},
    {"LaterVersions",
     {{"two.pov", "#declare count = 2\nsphere { <0, 0, 0>, count pigment { rgb <1, 0, 0> } }\n"},
      {"three.pov", "#local R = 1;\nsphere { 0, R interpolate 0 }\n"}},
     2,
     "1 file in POV-Ray 2.x: two.pov\n1 file in POV-Ray 3.x: three.pov\n"},
    // a string its line ends before it is closed: the object gets no copy without its texture, which would be
    // written on the same line, in the string (a fuzz finding)
    {"OpenStringInABound",
     {{"open.pov", "declare Ball = object { clipped_by { \"\nBall } texture { color red 1 } }\nobject { Ball }\n"}},
     1,
     "1 file in POV-Ray 1.0\n"},
};

void PrintTo(const Passes_case& c, std::ostream* os) { *os << c.name; }

class Passes_table : public testing::TestWithParam<Passes_case> {};

TEST_P(Passes_table, CommandAndMemoryAlike) {
  const Passes_case& c = GetParam();
  std::vector<std::string> texts;
  for (const Scene_file& f : c.files) texts.push_back(f.text);
  std::vector<Change_count> changes;
  std::vector<std::string> copies = Adapt_texts(texts, &changes);

  Scoped_temp_dir dir;
  ASSERT_TRUE(Make_dir("out"));
  std::vector<std::string> args = {"out"};
  for (std::size_t i = 0; i < c.files.size(); i++) {
    Write_file(c.files[i].name, c.files[i].text);
    if (i < c.given) args.push_back(c.files[i].name);
  }
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int status = Adapt_command(args);
  std::string summary = testing::internal::GetCapturedStdout();
  std::string errors = testing::internal::GetCapturedStderr();
  ASSERT_EQ(status, 0) << errors;
  EXPECT_EQ(errors, "");
  EXPECT_FALSE(changes.empty());
  EXPECT_EQ(summary, c.lines + Summary_text(changes));
  for (std::size_t i = 0; i < c.files.size(); i++) EXPECT_EQ(Read_file("out/" + c.files[i].name), copies[i]) << i;

  std::vector<Change_count> again;
  EXPECT_EQ(Adapt_texts(copies, &again), copies);
  EXPECT_EQ(Summary_text(again), "");
}

INSTANTIATE_TEST_SUITE_P(Runs, Passes_table, testing::ValuesIn(Passes_cases),
                         [](const testing::TestParamInfo<Passes_case>& param) { return std::string(param.param.name); });

// The command writes each copy as it is made and stops at a write that
// fails: the files after it are not adapted.
TEST(Passes, SecondPassHandsOnEachCopyAndStopsWhereTold) {
  const std::vector<std::string> texts = {"declare A = 1\n", "declare B = 2\n", "declare C = 3\n"};
  Adapt_run run;
  std::vector<Pass_file> files;
  for (const std::string& text : texts) {
    First_pass(text, LANGUAGE_POV10, &run, nullptr);
    files.push_back({&text, LANGUAGE_POV10, false, nullptr});
  }
  Choose_new_names(&run, {&texts[0], &texts[1], &texts[2]});
  std::vector<std::string> taken;
  Second_pass(&run, files, [&taken](std::size_t i, const std::string& copy) {
    EXPECT_EQ(i, taken.size());
    taken.push_back(copy);
    return i < 1;
  });
  EXPECT_EQ(taken, (std::vector<std::string>{"#version 1.0; #declare A = 1\n", "#version 1.0; #declare B = 2\n"}));
  EXPECT_EQ(Summary_text(Changes_made(run)), "2 declare -> #declare\n2 #version 1.0; put in front\n");
}

}  // namespace
