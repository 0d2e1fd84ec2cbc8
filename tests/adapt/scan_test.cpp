// adapt/scan.cpp: the tokens of the scene language.
#include <gtest/gtest.h>

#include <string>

#include "adapt/scan.h"
#include "tests/adapt/adapt_cases.h"

namespace {

TEST(AdaptScan, TokensGiveTheTextBack) {
  for (const Scene_case& c : Scene_cases("pov1")) {
    const std::string in = Case_file(c, "pov");
    std::string joined;
    for (const Scene_token& t : Scan_scene(in)) joined += in.substr(t.start, t.length);
    EXPECT_EQ(joined, in) << c.name;
  }
}

}  // namespace
