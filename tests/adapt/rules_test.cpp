// adapt/rules.cpp: the rewrites of a 1.0 scene, whose table is the scenes of
// tests/adapt/cases/ (cases_test.cpp); here the version line in front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapt/adapt.h"
#include "tests/adapt/adapt_cases.h"

namespace {

TEST(AdaptRules, VersionDirective) {
  std::vector<Change_count> changes;
  // none in front of a file that sets its own version
  EXPECT_EQ(Adapt_text("#version 3.1;\nobject { A }\n", &changes), "#version 3.1;\nobject { A }\n");
  EXPECT_EQ(Summary_text(changes), "");
  // after a byte order mark, and alone for an empty file
  EXPECT_EQ(Adapt_text("\xEF\xBB\xBFobject { A }", &changes), "\xEF\xBB\xBF#version 1.0; object { A }");
  EXPECT_EQ(Adapt_text("\xEF\xBB\xBF", &changes), "\xEF\xBB\xBF#version 1.0; ");
  EXPECT_EQ(Adapt_text("", &changes), "#version 1.0; ");
  EXPECT_EQ(Summary_text(changes), VERSION_LINE);
  // a version without its "#" (as a template writes it) gets it back, and keeps its ";"
  EXPECT_EQ(Adapt_text("version 2.0;\nobject { A };\n", &changes), "#version 2.0;\nobject { A } \n");
  EXPECT_EQ(Summary_text(changes), "1 version -> #version\n1 ; -> blank (1.0 ignored it)\n");
}

}  // namespace
