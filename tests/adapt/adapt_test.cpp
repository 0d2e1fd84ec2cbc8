// adapt/adapt.cpp: both passes over the files of a run, held in memory: a
// name renamed alike in every file, the kinds of the names POV-Ray 3.7's own
// include files declare, and any byte anywhere.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "adapt/adapt.h"
#include "tests/adapt/adapt_cases.h"
#include "tests/test_util.h"

namespace {

TEST(Adapt, DeclaredVersionKeepsTheDirective) {
  std::vector<Change_count> changes;
  std::vector<std::string> copies =
      Adapt_texts({"declare version = 1\nobject { A scale version }\n", "#version 1.0;\nobject { B }\n"}, &changes);
  EXPECT_EQ(copies[0], VERSION + "#declare version_ = 1\nobject { A scale version_ }\n");
  EXPECT_EQ(copies[1], "#version 1.0;\nobject { B }\n");
  EXPECT_EQ(Summary_text(changes), "1 declare -> #declare\n2 name version -> version_ (a POV-Ray 3.7 keyword)\n" + VERSION_LINE);
}

TEST(Adapt, NamesRenamedAlikeInEveryFile) {
  std::vector<Change_count> changes;
  std::vector<std::string> copies =
      Adapt_texts({"object { box { <0 0 0> <1 1 1> } scale width }\r\n", "declare width = 2\r\n"}, &changes);
  EXPECT_EQ(copies[0], VERSION + "object { box { <0 0 0> <1 1 1> } scale width_ }\r\n");
  EXPECT_EQ(copies[1], VERSION + "#declare width_ = 2\r\n");
  EXPECT_EQ(Summary_text(changes),
            "1 declare -> #declare\n2 name width -> width_ (a POV-Ray 3.7 keyword)\n2 #version 1.0; put in front\n");
}

TEST(Adapt, EveryByteValueAnywhere) {
  // A byte of each value put into a scene at each position: never a crash,
  // and the copy keeps the lines.
  const std::string scene = "declare T = texture { color red 1 alpha 0.5 } // c\nfog { color T 20 };\n";
  for (int b = 0; b < 256; b++) {
    for (std::size_t at = 0; at <= scene.size(); at += 7) {
      std::string text = scene;
      text.insert(at, 1, static_cast<char>(b));
      std::string out = Adapt_text(text, nullptr);
      EXPECT_EQ(Lines(out), Lines(text));
    }
  }
}

// --- Names POV-Ray 3.7's own include files declare ---------------------------

// POV-Ray 1.0's textures.inc declared textures; 3.7's declares many of the
// same names as pigments, finishes or normals (a small file of that kind).
const std::string LIBRARY =
    "#declare Shiny = finish { phong 1 }\n#declare Jade =\n  pigment { marble }\n#declare Bumpy = normal { bumps 0.4 }\n"
    "#declare Stone = texture { pigment { Jade } }\n#declare Gloss = Shiny\n#declare Red = rgb <1, 0, 0>;\n";

const std::vector<Adapt_case> Library_cases = {
    {"AfterAColour", "texture { color Red Shiny }\n", "texture { color Red finish { Shiny } }\n", "1"},
    {"AfterANumber", "texture { ambient 0.3 Jade }\n", "texture { ambient 0.3 pigment { Jade } }\n", "1"},
    {"FirstInTheTexture", "texture { Bumpy scale 2 }\n", "texture { normal { Bumpy } scale 2 }\n", "1"},
    {"ANameOfAName", "texture { Gloss Jade }\n", "texture { finish { Gloss } pigment { Jade } }\n", "2"},
    {"ATextureStays", "texture { Stone }\n", "texture { Stone }\n", ""},
    {"AValueStays", "texture { color Red ambient Shiny }\n", "texture { color Red ambient Shiny }\n", ""},
    {"TheScenesOwnDeclarationWins", "declare Shiny = texture { phong 1 }\ntexture { Shiny }\n",
     "#declare Shiny = texture { phong 1 }\ntexture { Shiny }\n", ""},
};

class Library_table : public testing::TestWithParam<Adapt_case> {};

TEST_P(Library_table, KindOfTheName) {
  const Adapt_case& c = GetParam();
  Adapt_run run;
  Learn_library(LIBRARY, &run);
  Learn_names(c.in, &run);
  Choose_new_names(&run, {&c.in});
  EXPECT_EQ(Adapt_file(c.in, &run), VERSION + c.out);
  long wrapped = 0;
  for (const Change_count& change : Changes_made(run))
    if (change.what.compare(0, 12, "texture name") == 0) wrapped = change.count;
  EXPECT_EQ(std::to_string(wrapped), c.summary.empty() ? "0" : c.summary);
}

INSTANTIATE_TEST_SUITE_P(Names, Library_table, testing::ValuesIn(Library_cases),
                         [](const testing::TestParamInfo<Adapt_case>& param) { return std::string(param.param.name); });

}  // namespace
