// adapt/dkb.cpp: DKB 2.12's scene language taken into POV-Ray 1.0's: what
// cannot be translated, with where and why; a byte order mark; names
// renamed alike in a scene and its include file. Every construct of the
// language, DKB text in and the copy and summary out, is a scene of
// tests/adapt/cases/dkb/ (cases_test.cpp).
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "adapt/adapt.h"
#include "adapt/dkb.h"
#include "adapt/language.h"
#include "tests/adapt/adapt_cases.h"

namespace {

// --- What cannot be translated -----------------------------------------------

struct Problem_case {
  const char* name;
  std::string in;
  std::vector<Dkb_problem> problems;
};

const std::string OUTSIDE_A_TEXTURE =
    " outside a TEXTURE: DKB 2.10 and later take the surface's items only inside TEXTURE ... END_TEXTURE (a scene for "
    "DKB 2.05 or older: DKB's 25to210.doc tells how to convert it)";

const std::vector<Problem_case> Problem_cases = {
    {"ClosedTooEarly", "OBJECT\n  SPHERE <0 0 0> 1 END_OBJECT\n",
     {{26, "END_OBJECT comes before the SPHERE of line 2 is closed (by END_SPHERE)"}}},
    {"NeverClosed", "{ a ball }\nOBJECT SPHERE <0 0 0> 1 END_SPHERE\n", {{11, "OBJECT is never closed (by END_OBJECT)"}}},
    {"ClosesNothing", "OBJECT Ball END_OBJECT END_OBJECT\n", {{23, "END_OBJECT closes nothing: no block is open here"}}},
    {"ClosesAnotherBlock", "OBJECT SPHERE <0 0 0> 1 END_PLANE END_OBJECT\n",
     {{24, "END_PLANE does not close the SPHERE of line 1 (END_SPHERE does)"},
      {34, "END_OBJECT comes before the SPHERE of line 1 is closed (by END_SPHERE)"}}},
    {"MisspeltEnd", "OBJECT SPHERE <0 0 0> 1 END_SPHERE END_OBJEKT\n",
     {{0, "OBJECT is never closed (by END_OBJECT)"},
      {35, "END_OBJEKT is no DKB 2.12 keyword (the OBJECT of line 1 ends with END_OBJECT)"}}},
    {"BraceOutsideAComment", "OBJECT Ball } END_OBJECT\n",
     {{12, "a } outside a comment: DKB 2.12's comments are in braces, its blocks end with END_ words"}}},
    {"MarkOfNoDkb", "OBJECT Ball SCALE 2 * 3 END_OBJECT // no\n",
     {{20, "a '*' outside a comment or string: DKB 2.12's language has no such mark"},
      {35, "a '/' outside a comment or string: DKB 2.12's language has no such mark"},
      {36, "a '/' outside a comment or string: DKB 2.12's language has no such mark"}}},
    {"ByteOutsideACommentOrString", "OBJECT Ball \xE4 END_OBJECT { \xE4 }\n",
     {{12, "a byte 0xE4 outside a comment or string"}}},
    {"StringNotClosed", "INCLUDE \"colors.dat\nOBJECT Ball END_OBJECT\n", {{8, "a string not closed on its line"}}},
    {"IncludeWithoutAFile", "INCLUDE colors\n", {{0, "INCLUDE needs a file name in double quotes"}}},
    {"DeclareWithoutAName", "DECLARE = 1\nDECLARE AMBIENT = 2\n",
     {{0, "DECLARE needs a name (one that is no DKB keyword)"}, {12, "DECLARE needs a name (one that is no DKB keyword)"}}},
    {"DeclareInsideABlock", "OBJECT DECLARE A = 1 Ball END_OBJECT\n",
     {{7, "DECLARE inside the OBJECT of line 1: DKB 2.12 declares outside every block"}}},
    {"ImageMapWithoutItsFile", "DECLARE T = TEXTURE IMAGEMAP \"x.gif\" END_TEXTURE\nDECLARE U = TEXTURE BUMPMAP GIF ONCE END_TEXTURE\n",
     {{20, "IMAGEMAP needs the kind of picture (GIF, IFF, DUMP or RAW) and its file name in double quotes"},
      {69, "BUMPMAP needs the kind of picture (GIF, IFF, DUMP or RAW) and its file name in double quotes"}}},
    {"LightSourceOutsideAnObject",
     "COMPOSITE OBJECT Ball END_OBJECT LIGHT_SOURCE END_COMPOSITE\nOBJECT SPHERE <0 0 0> 1 LIGHT_SOURCE END_SPHERE END_OBJECT\n",
     {{33, "LIGHT_SOURCE outside an OBJECT: DKB 2.12 makes an OBJECT a light source (not a shape, and not a COMPOSITE: "
           "it has no centre to shine from)"},
      {84, "LIGHT_SOURCE outside an OBJECT: DKB 2.12 makes an OBJECT a light source (not a shape, and not a COMPOSITE: "
           "it has no centre to shine from)"}}},
    {"SurfaceItemsOutsideATexture",  // the form of DKB 2.05 and older, which DKB 2.10 and later refuse
     "OBJECT Ball COLOUR Red AMBIENT 0.3 TEXTURE PHONG 1 END_TEXTURE END_OBJECT\n"
     "OBJECT SPHERE <0 0 0> 1 WOOD END_SPHERE IMAGEMAP GIF \"a.gif\" END_OBJECT\n"
     "COLOUR_MAP [0 1 COLOUR Red COLOUR Blue] END_COLOUR_MAP\n",
     {{23, "AMBIENT" + OUTSIDE_A_TEXTURE}, {98, "WOOD" + OUTSIDE_A_TEXTURE}, {114, "IMAGEMAP" + OUTSIDE_A_TEXTURE},
      {146, "COLOUR_MAP" + OUTSIDE_A_TEXTURE}}},
    {"CheckerTextureLayered",
     "OBJECT Ball TEXTURE CHECKER_TEXTURE TEXTURE Red END_TEXTURE TILE2 TEXTURE Blue END_TEXTURE END_CHECKER_TEXTURE "
     "END_TEXTURE\n TEXTURE COLOUR Clear END_TEXTURE END_OBJECT\n"
     "DECLARE T = TEXTURE Wood END_TEXTURE\nTEXTURE MATERIAL_MAP GIF \"m.gif\" TEXTURE Red END_TEXTURE END_MATERIAL_MAP "
     "END_TEXTURE\n",
     {{124, "layered textures with a CHECKER_TEXTURE or MATERIAL_MAP among them: POV-Ray 3.7 layers no texture over or "
            "under tiles or a material map"},
      {205, "layered textures with a CHECKER_TEXTURE or MATERIAL_MAP among them: POV-Ray 3.7 layers no texture over or "
            "under tiles or a material map"}}},
};

void PrintTo(const Problem_case& c, std::ostream* os) { *os << c.name; }

class Dkb_problems : public testing::TestWithParam<Problem_case> {};

TEST_P(Dkb_problems, WhereAndWhy) {
  const Problem_case& c = GetParam();
  ASSERT_EQ(Scene_language_of(c.in), LANGUAGE_DKB212);
  std::vector<Dkb_problem> problems;
  Version1_text(c.in, &problems);
  ASSERT_EQ(problems.size(), c.problems.size());
  for (std::size_t i = 0; i < problems.size(); i++) {
    EXPECT_EQ(problems[i].offset, c.problems[i].offset) << i;
    EXPECT_EQ(problems[i].message, c.problems[i].message) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Untranslatable, Dkb_problems, testing::ValuesIn(Problem_cases),
                         [](const testing::TestParamInfo<Problem_case>& param) { return std::string(param.param.name); });

TEST(Dkb, ProblemsListedUpToAHundred) {
  std::string text = "OBJECT Ball";
  for (int i = 0; i < 150; i++) text += " *";
  text += " END_OBJECT\n";
  Dkb_translation t = Translate_dkb(text);
  ASSERT_EQ(t.problems.size(), 101u);
  EXPECT_EQ(t.problems[99].offset, 12u + 2 * 99);
  EXPECT_EQ(t.problems[100].offset, 12u + 2 * 100);
  EXPECT_EQ(t.problems[100].message, "more problems from here on (the first 100 are listed)");
}

TEST(Dkb, ByteOrderMarkKept) {
  std::vector<Change_count> changes;
  EXPECT_EQ(Adapt_text("\xEF\xBB\xBFOBJECT{ball}Ball END_OBJECT\n", &changes),
            "\xEF\xBB\xBF" + VERSION + "object {/*ball*/Ball }\n");
  EXPECT_EQ(Summary_text(changes), VERSION_LINE);
}

TEST(Dkb, NamesRenamedAlikeInEveryFile) {
  // a DKB scene and its own include file, which declares the names
  std::vector<Change_count> changes;
  std::vector<std::string> copies = Adapt_texts(
      {"INCLUDE \"mine.dat\"\nOBJECT QUADRIC box END_QUADRIC SCALE <x 1 1> END_OBJECT\n",
       "DECLARE box = QUADRIC <1 1 1> <0 0 0> <0 0 0> -1 END_QUADRIC\nDECLARE x = 2\n"},
      &changes);
  EXPECT_EQ(copies[0], VERSION + "#include \"mine.dat\"\nobject { object { box_ } scale <x_ 1 1> }\n");
  EXPECT_EQ(copies[1], VERSION + "#declare box_ = quadric { <1 1 1> <0 0 0> <0 0 0> -1 }\n#declare x_ = 2\n");
  EXPECT_EQ(Summary_text(changes), "2 name box -> box_ (a POV-Ray 1.0 keyword)\n"
                                   "2 declare -> #declare\n1 include -> #include\n"
                                   "2 name x -> x_ (a POV-Ray 3.7 keyword)\n"
                                   "1 shape { name } -> object { name }\n2 #version 1.0; put in front\n");
}

}  // namespace
