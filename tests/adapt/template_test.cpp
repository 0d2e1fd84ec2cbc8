// adapt/template.cpp: template copies, which hold no "#" but the marks
// zelvorink fills, and what cannot lose its "#".
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "adapt/adapt.h"
#include "adapt/template.h"
#include "tests/adapt/adapt_cases.h"

namespace {

const std::vector<Adapt_case> Template_cases = {
    {"Directives", "#include \"colors.inc\"\n#declare R = 1;\n# declare S = texture { T }\nobject { A }\n",
     "include \"colors.inc\"\ndeclare R = 1;\n declare S = texture { T }\nobject { A }\n",
     "1 #include -> include " + KEPT_HASH + "2 #declare -> declare " + KEPT_HASH},
    // a word right before a directive stays apart from it
    {"DirectiveRightAfterAWord", "object { A } Ball#include \"b.inc\"\n", "object { A } Ball include \"b.inc\"\n",
     "1 #include -> include " + KEPT_HASH},
    {"IncludeInsideABlock", "object { #include \"part.inc\" }\n", "object { include \"part.inc\" }\n",
     "1 #include -> include " + KEPT_HASH},
    {"OlderDirectives", "#version 1.0;\n#default { texture { T } }\n#max_trace_level 5\n",
     "version 1.0;\ndefault { texture { T } }\nmax_trace_level 5\n",
     "3 #version, #default or #max_trace_level -> without # (as before POV-Ray 3.0)\n"},
    {"HashInComments", "// Row #1\r\n/* #2 /* #3 */ */ object { A }\r\n", "// Row  1\r\n/*  2 /*  3 */ */ object { A }\r\n",
     "3 # in a comment -> blank\n"},
    {"HashInAString", "object { height_field { gif \"hf#2.gif\" } }\n", "object { height_field { gif \"hf%232.gif\" } }\n",
     "1 # in a string -> %23 (zelvorink-adapt finds the file by its own name)\n"},
    {"DkbScene", "{ ball #1 }\nOBJECT\n  SPHERE <0 0 0> 1 END_SPHERE { see #2 }\nEND_OBJECT\n",
     "{ ball  1 }\nOBJECT\n  SPHERE <0 0 0> 1 END_SPHERE { see  2 }\nEND_OBJECT\n", "2 # in a comment -> blank\n"},
    // DKB's own comments, whatever they hold: a "/*" in braces opens no comment that would hide the string
    {"DkbCommentHoldingASlashStar",
     "{ map /* from the BBS }\nOBJECT SPHERE <0 0 0> 1 END_SPHERE\n  TEXTURE IMAGEMAP GIF \"map#2.gif\" END_TEXTURE\nEND_OBJECT\n",
     "{ map /* from the BBS }\nOBJECT SPHERE <0 0 0> 1 END_SPHERE\n  TEXTURE IMAGEMAP GIF \"map%232.gif\" END_TEXTURE\nEND_OBJECT\n",
     "1 # in a string -> %23 (zelvorink-adapt finds the file by its own name)\n"},
    // "declare" without "NAME =" declares nothing: the copy's version line still says 1.0
    {"VersionRightAfterDeclare", "declare#version 1.0;\nobject { A }\n#declare H = 1/2;\n",
     "declare version 1.0;\nobject { A }\ndeclare H = 1/2;\n",
     "1 #declare -> declare " + KEPT_HASH +
         "1 #version, #default or #max_trace_level -> without # (as before POV-Ray 3.0)\n"},
    {"NothingToChange", "object { sphere { <0 0 0> 1 } }\n", "object { sphere { <0 0 0> 1 } }\n", ""},
};

class Template_table : public testing::TestWithParam<Adapt_case> {};

TEST_P(Template_table, CopyAndSummary) {
  const Adapt_case& c = GetParam();
  std::vector<Change_count> changes;
  std::vector<Template_problem> problems;
  std::string out = Template_text(c.in, &changes, &problems);
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(Summary_text(changes), c.summary);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(out.find('#'), std::string::npos);
  EXPECT_EQ(Template_text(out, &changes, &problems), out);
  EXPECT_TRUE(changes.empty());
}

INSTANTIATE_TEST_SUITE_P(Scenes, Template_table, testing::ValuesIn(Template_cases),
                         [](const testing::TestParamInfo<Adapt_case>& param) { return std::string(param.param.name); });

struct Template_problem_case {
  const char* name;
  std::string in;
  std::size_t offset;   // of the only problem
  std::string message;
};

TEST(Template, WhatCannotLoseItsHash) {
  const std::vector<Template_problem_case> cases = {
      // a 3.x scene keeps its directives; one that says it is 1.0's cannot
      {"LaterDirective", "#version 1.0;\nobject { A }\n#local X = 1;\n", 27, "'#local'" + LATER},
      {"DeclareInABlock", "object { #declare X = 1; }\n", 9,
       "'#declare' inside a block: zelvorink-adapt puts the '#' back only where a statement stands"},
      {"DeclareWithoutAName", "#declare = 1\n", 0, "'#declare' without 'NAME =': zelvorink-adapt could not put its '#' back"},
      {"IncludeOfAName", "#include Name\n", 0,
       "'#include' without a file name in quotes: zelvorink-adapt could not put its '#' back"},
      {"VersionOfAFileThatDeclaresVersion", "declare version = 1\n#version 1.0;\n", 20,
       "'#version' in a file that declares a name 'version': zelvorink-adapt could not tell the two apart"},
      {"VersionWithoutItsNumber", "#version V;\n", 0, "'#version' without its number: zelvorink-adapt could not put its '#' back"},
      {"HashAlone", "object { A } # 1\n", 13,
       "a '#' that marks no directive: zelvorink would read it as the mark of a value; a template holds no '#' but "
       "the marks zelvorink is to fill"},
      {"HashAtTheEnd", "object { A } #", 13,
       "a '#' that marks no directive: zelvorink would read it as the mark of a value; a template holds no '#' but "
       "the marks zelvorink is to fill"},
  };
  for (const Template_problem_case& c : cases) {
    std::vector<Template_problem> problems;
    Template_text(c.in, nullptr, &problems);
    ASSERT_EQ(problems.size(), 1u) << c.name;
    EXPECT_EQ(problems[0].offset, c.offset) << c.name;
    EXPECT_EQ(problems[0].message, c.message) << c.name;
  }
}

TEST(Template, AdaptedItGivesTheDirectivesBack) {
  // The frames of a template render as the scene does: the copy of the
  // template is the copy of the scene.
  const std::string scene =
      "#version 1.0;\n#include \"colors.inc\"\r\n#declare R = 1;\n#declare T = texture { color Red }\n"
      "object { sphere { <0 0 0> R } texture { T } }\n";
  std::string from_template = Adapt_text(Template_text(scene, nullptr, nullptr), nullptr);
  EXPECT_EQ(from_template, Adapt_text(scene, nullptr));
  EXPECT_EQ(from_template, "#version 1.0;\n#include \"colors.inc\"\r\n#declare R = 1;\n#declare T = texture { color Red }\n"
                           "object { sphere { <0 0 0> R } texture { T } }\n");
}

}  // namespace
