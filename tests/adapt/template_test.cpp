// adapt/template.cpp: what a template copy cannot do without its "#", and
// the frames of a template adapted as the scene is. The template copies
// themselves are scenes of tests/adapt/cases/template/ (cases_test.cpp).
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "adapt/adapt.h"
#include "adapt/template.h"
#include "tests/adapt/adapt_cases.h"

namespace {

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
      {"VersionOfAFileThatDeclaresVersionInCapitals", "case_sensitive_no\ndEclare version = 1\n#version 1.0;\n", 38,
       "'#version' in a file that declares a name 'version': zelvorink-adapt could not tell the two apart"},
      {"VersionWithoutItsNumber", "#version V;\n", 0, "'#version' without its number: zelvorink-adapt could not put its '#' back"},
      {"HashOutsideADkbComment", "OBJECT { ball #1 } SPHERE <0 0 0> 1 END_SPHERE END_OBJECT #2\n", 58,
       "a '#' outside a comment, which DKB 2.12 does not read: zelvorink would read it as the mark of a value; a "
       "template holds no '#' but the marks zelvorink is to fill"},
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
