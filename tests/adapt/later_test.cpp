// adapt/later.cpp: the frames of a template of a POV-Ray 2.x or 3.x scene
// taken back into the scene's language, with zelvorink's vectors read as
// 1.0 read them. The copies of such scenes and their templates are scenes
// of tests/adapt/cases/later/ and cases/template/ (cases_test.cpp).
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
