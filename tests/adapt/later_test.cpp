// adapt/later.cpp: scenes of POV-Ray 2.x and 3.x: their templates, and the
// frames of a template taken back into the scene's language with
// zelvorink's vectors read as 1.0 read them. Their copies are scenes of
// tests/adapt/cases/later/ (cases_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapt/adapt.h"
#include "adapt/template.h"
#include "tests/adapt/adapt_cases.h"

namespace {

const std::string FRAME_HASH =
    " % -> # (a frame of a 2.x or 3.x template: its directives, comments and strings as in the scene)\n";
const std::string FRAME_VECTOR = " vector of numbers -> commas between them (zelvorink's <0.000 2.000 -5.000>: 2.0 and "
                                 "later read \"2.000 -5.000\" as a subtraction)\n";

const std::string V3 = "#version 3.62; ";
const std::string VERSION3 = "1 #version 3.62; put in front (what POV-Ray 3.7 takes a scene without #version for)\n";

// --- Templates ---------------------------------------------------------------

const std::string TEMPLATE_MARK = "1 template mark put in front (a comment: the scene's language, for zelvorink-adapt)\n";

const std::vector<Adapt_case> Template_cases = {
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

class Later_template : public testing::TestWithParam<Adapt_case> {};

TEST_P(Later_template, CopyAndSummary) {
  const Adapt_case& c = GetParam();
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
                         [](const testing::TestParamInfo<Adapt_case>& param) { return std::string(param.param.name); });

// --- Frames ------------------------------------------------------------------

const std::vector<Adapt_case> Frame_cases = {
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

class Later_frame : public testing::TestWithParam<Adapt_case> {};

TEST_P(Later_frame, TextAndSummary) {
  const Adapt_case& c = GetParam();
  std::vector<Change_count> changes;
  EXPECT_EQ(Adapt_text(c.in, &changes), c.out);
  EXPECT_EQ(Summary_text(changes), c.summary);
}

INSTANTIATE_TEST_SUITE_P(Frames, Later_frame, testing::ValuesIn(Frame_cases),
                         [](const testing::TestParamInfo<Adapt_case>& param) { return std::string(param.param.name); });

}  // namespace
