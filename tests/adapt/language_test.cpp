// adapt/language.cpp: which scene language a file is written in, and an
// include file's, which may be its includer's.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "adapt/language.h"
#include "tests/adapt/adapt_cases.h"

namespace {

struct Language_case {
  const char* name;
  std::string text;
  Scene_language language;
};

const std::vector<Language_case> Language_cases = {
    {"DkbScene", "OBJECT SPHERE <0 0 0> 1 END_SPHERE END_OBJECT\n", LANGUAGE_DKB212},
    {"DkbColoursOnly", "DECLARE Red = COLOUR RED 1.0\nDECLARE Green = COLOUR GREEN 1.0\n", LANGUAGE_DKB212},
    {"DkbNamingItsColoursInLowerCase", "DECLARE red = 1.0\n", LANGUAGE_DKB212},
    {"DkbWithWordsOf1_0InComments", "{ object { sphere } declare red blue }\nOBJECT Ball END_OBJECT\n", LANGUAGE_DKB212},
    {"Version1Scene", "object { sphere { <0 0 0> 1 } }\n", LANGUAGE_POV10},
    {"Version1Colours", "declare Red = color red 1.0\ndeclare RED = color red 1.0\n", LANGUAGE_POV10},
    {"Version1WithDkbWordsInComments", "// OBJECT ... END_OBJECT\n/* { DECLARE */ object { A }\n", LANGUAGE_POV10},
    {"Version1InCapitals", "case_sensitive_opt\nOBJECT { SPHERE { <0 0 0> 1 } }\n", LANGUAGE_POV10},
    {"CopyOfA1_0Scene", "#version 1.0; #declare Red = colour red 1.0\n", LANGUAGE_POV10},
    {"CopyOfADkbScene", "#version 1.0; /* DKB */\nunion { object { Ball } light_source { <0 0 0> colour White } }\n",
     LANGUAGE_POV10},
    {"Neither", "Ball 1 2 <3 4 5>\n", LANGUAGE_NONE},
    {"Empty", "", LANGUAGE_EMPTY},
    {"OnlyBlanksAndComments", " \r\n/* 1.0 */ // 1.0\n", LANGUAGE_EMPTY},
    {"OnlyDkbComments", "{ nothing declared yet }\r\n", LANGUAGE_DKB212},
    // the later versions: a #version line outside the blocks, else what each version added
    {"Pov2ByItsVersionLine", "#version 2.0\nobject { A }\n", LANGUAGE_POV2},
    {"Pov3ByItsVersionLine", "// a scene\n#version 3.7;\nobject { A }\n", LANGUAGE_POV3},
    {"Pov1ByItsVersionLineWhateverFollows", "#version 1.0;\nsphere { <0, 0, 0>, 1 pigment { P } }\n", LANGUAGE_POV10},
    {"VersionInsideABlockNotRead", "object { #version 3.0 A }\n", LANGUAGE_POV10},
    {"Pov2ByAPigment", "sphere { <0 0 0> 1 pigment { color Red } }\n", LANGUAGE_POV2},
    {"Pov2ByAFinish", "object { A texture { finish { phong 1 } } }\n", LANGUAGE_POV2},
    {"Pov2ByRgb", "light_source { <0 0 0> color rgb <1 1 1> }\n", LANGUAGE_POV2},
    {"Pov2ByCommas", "sphere { <0, 0, 0> 1 texture { T } }\n", LANGUAGE_POV2},
    {"Pov2ByAnExpression", "camera { location <0 0 -5> look_at z*0 right <4/3 0 0> }\n", LANGUAGE_POV2},
    {"Pov2ByItsShapes", "cone { <0 0 0> 1 <0 1 0> 0 }\ntorus { 1 0.2 }\n", LANGUAGE_POV2},
    {"Pov3ByAMacro", "#macro Ball() sphere { <0 0 0> 1 } #end\n", LANGUAGE_POV3},
    {"Pov3ByALoop", "#declare I = 0\n#while (I < 3) #declare I = I + 1 #end\n", LANGUAGE_POV3},
    {"Pov3ByGlobalSettings", "global_settings { assumed_gamma 1 }\nobject { A }\n", LANGUAGE_POV3},
    {"Pov3ByAText", "text { ttf \"timrom.ttf\" \"A\" 1 0 }\n", LANGUAGE_POV3},
    {"Pov3ByALocal", "#local R = 1;\n", LANGUAGE_POV3},
    {"VersionZero", "texture { bozo scale pi }\n#version 0.0;\n", LANGUAGE_POV10},
    {"VersionAfterAnEquals", "texture { bozo scale pi }\n# = version 1.0;\n", LANGUAGE_POV10},
    {"VersionADeclaredName", "declare version = 1\nobject { A }\nversion 2.0\n", LANGUAGE_POV10},
    {"Version1NameLikeALaterWord", "declare finish = texture { T }\nobject { A texture { finish } }\n", LANGUAGE_POV10},
    {"DkbWithLaterWordsInItsComments", "{ #macro pigment { } , }\nOBJECT Ball END_OBJECT\n", LANGUAGE_DKB212},
    // a version line, which DKB never had, beside a word of DKB's
    {"VersionLineBesideADkbWord", "RED version 3\n", LANGUAGE_POV3},
    // "declare" declares only before "NAME =", and a version line only outside the blocks
    {"DeclareWithoutAName", "declare version 1.0;\nx / y\n", LANGUAGE_POV10},
    {"VersionDeclaredInsideABlock", "version 0\n#version 2\nobject { declare version = 1 }\n", LANGUAGE_POV10},
    {"VersionDeclaredInCapitals", "case_sensitive_no\nDECLARE version = version 2\n", LANGUAGE_POV10},
};

void PrintTo(const Language_case& c, std::ostream* os) { *os << c.name; }

class Language_table : public testing::TestWithParam<Language_case> {};

TEST_P(Language_table, Found) { EXPECT_EQ(Scene_language_of(GetParam().text), GetParam().language); }

INSTANTIATE_TEST_SUITE_P(Files, Language_table, testing::ValuesIn(Language_cases),
                         [](const testing::TestParamInfo<Language_case>& param) { return std::string(param.param.name); });


TEST(AdaptLanguage, TheLanguageOfTheMark) {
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
