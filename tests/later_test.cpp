// zelvorink-adapt on scenes of POV-Ray 2.x and 3.x: the copies, the
// templates, and the frames of a template taken back into the scene's
// language with zelvorink's vectors read as 1.0 read them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "adapt/adapt.h"
#include "adapt/language.h"
#include "adapt/later.h"
#include "adapt/template.h"

namespace {

const std::string MARK2 = "/* zelvorink-adapt --template: a POV-Ray 2.x scene, % before each directive */ ";
const std::string MARK3 = "/* zelvorink-adapt --template: a POV-Ray 3.x scene, % before each directive */ ";
const std::string FRAME_HASH =
    " % -> # (a frame of a 2.x or 3.x template: its directives, comments and strings as in the scene)\n";
const std::string FRAME_VECTOR = " vector of numbers -> commas between them (zelvorink's <0.000 2.000 -5.000>: 2.0 and "
                                 "later read \"2.000 -5.000\" as a subtraction)\n";

const std::string V3 = "#version 3.62; ";
const std::string VERSION3 = "1 #version 3.62; put in front (what POV-Ray 3.7 takes a scene without #version for)\n";

struct Later_case {
  const char* name;
  std::string in;
  std::string out;
  std::string summary;
};

void PrintTo(const Later_case& c, std::ostream* os) { *os << c.name; }

// --- Copies ------------------------------------------------------------------

const std::vector<Later_case> Copy_cases = {
    // 2.x: read by POV-Ray 3.7 as 2.0 read it, what 3.7 refuses in every mode rewritten
    {"A2xScene",
     "declare R = 1.5\ncamera { location <0, 2, -6> look_at z*0 }\n"
     "sphere { <0, 1, 0>, R pigment { image_map { gif \"a.gif\" interpolate 0 } } };\n",
     "#version 2.0; #declare R = 1.5\ncamera { location <0, 2, -6> look_at z*0 }\n"
     "sphere { <0, 1, 0>, R pigment { image_map { gif \"a.gif\" /* interpolate 0 */ } } } \n",
     "1 declare -> #declare\n1 ; -> blank (1.0 ignored it)\n"
     "1 interpolate 0 -> comment (no interpolation: POV-Ray 3.7 refuses 0)\n1 #version 2.0; put in front\n"},
    {"A2xSceneWithItsVersion", "#version 2.2\ncylinder { <0, 0, 0>, y, 1 interpolate 2 }\n",
     "#version 2.2\ncylinder { <0, 0, 0>, y, 1 interpolate 2 }\n", ""},
    {"A2xNameThat3_7Reserves", "#declare count = 2\nsphere { <0, 0, 0>, count }\n",
     "#version 2.0; #declare count_ = 2\nsphere { <0, 0, 0>, count_ }\n",
     "2 name count -> count_ (a POV-Ray 3.7 keyword)\n1 #version 2.0; put in front\n"},
    // 3.x: the scene itself, its ";" and directives kept
    {"A3xScene",
     "#version 3.7;\n#declare N = 3;\n#macro Ball(P) sphere { P, 0.5 } #end\n#local I = 0;\n"
     "#while (I < N) Ball(<I, 0, 0>) #local I = I + 1; #end\n",
     "#version 3.7;\n#declare N = 3;\n#macro Ball(P) sphere { P, 0.5 } #end\n#local I = 0;\n"
     "#while (I < N) Ball(<I, 0, 0>) #local I = I + 1; #end\n",
     ""},
    {"A3xSceneWithoutAVersion", "global_settings { assumed_gamma 1 }\nsphere { 0, 1 pigment { rgbt <1, 0, 0, 0.5> } };\n",
     "#version 3.62; global_settings { assumed_gamma 1 }\nsphere { 0, 1 pigment { rgbt <1, 0, 0, 0.5> } };\n",
     VERSION3},
};

class Later_copy : public testing::TestWithParam<Later_case> {};

TEST_P(Later_copy, TextAndSummary) {
  const Later_case& c = GetParam();
  std::vector<Change_count> changes;
  std::string out = Adapt_text(c.in, &changes);
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(Summary_text(changes), c.summary);
  // a copy adapted again is the same copy
  EXPECT_EQ(Adapt_text(out, &changes), out);
  EXPECT_EQ(Summary_text(changes), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, Later_copy, testing::ValuesIn(Copy_cases),
                         [](const testing::TestParamInfo<Later_case>& param) { return std::string(param.param.name); });

// --- Templates ---------------------------------------------------------------

const std::string TEMPLATE_MARK = "1 template mark put in front (a comment: the scene's language, for zelvorink-adapt)\n";

const std::vector<Later_case> Template_cases = {
    {"A3xScene",
     "#version 3.7;\r\n// row #1, 50%\r\n#declare S = \"a#b\";\r\n#macro M(X) sphere { X, 1 } #end\r\n"
     "#if (version < 3.5) M(<0, 1, 0>) #else M(y) #end\r\n/* # */ #include \"colors.inc\"\r\n",
     MARK3 + "%version 3.7;\r\n// row %231, 50%25\r\n%declare S = \"a%23b\";\r\n%macro M(X) sphere { X, 1 } %end\r\n"
             "%if (version < 3.5) M(<0, 1, 0>) %else M(y) %end\r\n/* %23 */ %include \"colors.inc\"\r\n",
     TEMPLATE_MARK + "8 # of a directive -> % (zelvorink-adapt puts the # back)\n"
                     "4 # or % in a comment or string -> %23 or %25 (zelvorink-adapt puts them back)\n"},
    {"A2xSceneAfterAByteOrderMark", "\xEF\xBB\xBF#declare P = <1, 2, 3>\nsphere { P, 1 pigment { color Red } }\n",
     "\xEF\xBB\xBF" + MARK2 + "%declare P = <1, 2, 3>\nsphere { P, 1 pigment { color Red } }\n",
     TEMPLATE_MARK + "1 # of a directive -> % (zelvorink-adapt puts the # back)\n"},
    // a template already: only a "#" written into it since is made so
    // a "%" where the scene language has none comes back too (here after a string 3.x reads on, with its \")
    {"APercentOutsideStrings", "#version 3.7;\n#declare S = \"5\\\"%\";\n",
     MARK3 + "%version 3.7;\n%declare S = \"5\\\"%25\";\n",
     TEMPLATE_MARK + "2 # of a directive -> % (zelvorink-adapt puts the # back)\n"
                     "1 # or % in a comment or string -> %23 or %25 (zelvorink-adapt puts them back)\n"},
    {"ATemplateWithANewHash", MARK3 + "%declare A = 1; #declare B = 2; // 50%25 #\n",
     MARK3 + "%declare A = 1; %declare B = 2; // 50%25 %23\n",
     "1 # of a directive -> % (zelvorink-adapt puts the # back)\n"
     "1 # or % in a comment or string -> %23 or %25 (zelvorink-adapt puts them back)\n"},
};

class Later_template : public testing::TestWithParam<Later_case> {};

TEST_P(Later_template, CopyAndSummary) {
  const Later_case& c = GetParam();
  std::vector<Change_count> changes;
  std::vector<Template_problem> problems;
  std::string out = Template_text(c.in, &changes, &problems);
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(Summary_text(changes), c.summary);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(out.find('#'), std::string::npos) << "zelvorink would read a '#' as a mark";
  // a template made a template again is the same
  EXPECT_EQ(Template_text(out, &changes, &problems), out);
  EXPECT_TRUE(changes.empty());
  // its frames, where no mark was filled in, are adapted as the scene is
  EXPECT_EQ(Adapt_text(out, nullptr), Adapt_text(c.in, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Scenes, Later_template, testing::ValuesIn(Template_cases),
                         [](const testing::TestParamInfo<Later_case>& param) { return std::string(param.param.name); });

// --- Frames ------------------------------------------------------------------

const std::vector<Later_case> Frame_cases = {
    // zelvorink's vectors: commas between the numbers, so that 2.0 and later read what 1.0 read
    {"CameraAtANegativeZ", MARK3 + "camera { location <0.000 20.000 -100.000> look_at <0 0 0> }\r\n",
     V3 + "camera { location <0.000, 20.000, -100.000> look_at <0, 0, 0> }\r\n", "2" + FRAME_VECTOR + VERSION3},
    {"BlanksAndSigns", MARK2 + "translate < -1.500\t+2  -0.000 >\n",
     "#version 2.0; translate < -1.500,\t+2,  -0.000 >\n", "1" + FRAME_VECTOR + "1 #version 2.0; put in front\n"},
    // what is not a vector of numbers alone stays
    {"NotVectorsOfNumbers",
     MARK3 + "translate <1, -2, 3> <X -2 3> <1 2\n3> <5> x*-1 // <1 -2>\n%if (A < 1 -2 > 0) %end\n",
     V3 + "translate <1, -2, 3> <X -2 3> <1 2\n3> <5> x*-1 // <1 -2>\n#if (A < 1, -2 > 0) #end\n",
     "2" + FRAME_HASH + "1" + FRAME_VECTOR + VERSION3},
    // the template's own marks back as they were; a mark and the blank after it out
    {"HashesAndPercents", MARK3 + "%version 3.5; %declare S = \"%23%25%2\"; // %23 %25 50%\n",
     "#version 3.5; #declare S = \"#%%2\"; // # % 50%\n", "4" + FRAME_HASH},
    {"TwoMarks", MARK2 + MARK3 + "%declare S = \"%25\"\n", "#version 2.0; #declare S = \"%\"\n",
     "1" + FRAME_HASH + "1 #version 2.0; put in front\n"},
    {"AMarkElsewhere", "// made by hand\n" + MARK3 + "\n%include \"a.inc\"\n",
     V3 + "// made by hand\n\n#include \"a.inc\"\n", "1" + FRAME_HASH + VERSION3},
};

class Later_frame : public testing::TestWithParam<Later_case> {};

TEST_P(Later_frame, TextAndSummary) {
  const Later_case& c = GetParam();
  std::vector<Change_count> changes;
  EXPECT_EQ(Adapt_text(c.in, &changes), c.out);
  EXPECT_EQ(Summary_text(changes), c.summary);
}

INSTANTIATE_TEST_SUITE_P(Frames, Later_frame, testing::ValuesIn(Frame_cases),
                         [](const testing::TestParamInfo<Later_case>& param) { return std::string(param.param.name); });

TEST(Later_frame, TheLanguageOfTheMark) {
  EXPECT_EQ(Scene_language_of(MARK2 + "object { A }\n"), LANGUAGE_POV2);
  EXPECT_EQ(Scene_language_of(MARK3 + "object { A }\n"), LANGUAGE_POV3);
  // an include file takes its 2.x or 3.x includer's language unless it sets its own
  EXPECT_EQ(Included_language("declare P = sphere { <0 0 0> 1 }\n", LANGUAGE_POV3), LANGUAGE_POV3);
  EXPECT_EQ(Included_language("#declare P = sphere { <0, 0, 0>, 1 }\n", LANGUAGE_POV3), LANGUAGE_POV3);
  EXPECT_EQ(Included_language("#version 2.0;\n#declare P = 1\n", LANGUAGE_POV3), LANGUAGE_POV2);
  EXPECT_EQ(Included_language("DECLARE P = SPHERE <0 0 0> 1 END_SPHERE\n", LANGUAGE_POV3), LANGUAGE_DKB212);
  EXPECT_EQ(Included_language("#declare P = sphere { <0, 0, 0>, 1 }\n", LANGUAGE_POV10), LANGUAGE_POV2);
}

}  // namespace
