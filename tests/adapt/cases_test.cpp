// The rewrite tables of zelvorink-adapt, as files (tests/adapt/cases/,
// whose README says what each folder holds): every scene (NAME.pov) adapted,
// its copy byte for byte (NAME.copy), its summary (NAME.summary), and the
// copy adapted again unchanged; cases/template/ the same for template
// copies. A case is added by adding its three files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapt/adapt.h"
#include "adapt/dkb_scan.h"
#include "adapt/language.h"
#include "adapt/template.h"
#include "tests/adapt/adapt_cases.h"
#include "tests/test_util.h"

namespace {

// The comments (their text), strings and numbers of a DKB text, in order.
std::vector<std::string> Kept_items(const std::string& dkb) {
  std::vector<std::string> items;
  for (std::size_t at = 0; at < dkb.size();) {
    Dkb_token t = Next_dkb_token(dkb, at, false);
    at += t.length;
    if (t.kind == DKB_COMMENT) {
      // the text of a comment never closed: without its last line ends, which stay line ends
      std::string inside = dkb.substr(t.start + 1, t.length - (t.closed ? 2 : 1));
      items.push_back(t.closed ? inside : inside.substr(0, inside.find_last_not_of("\r\n") + 1));
    }
    if (t.kind == DKB_STRING || t.kind == DKB_NUMBER) items.push_back(dkb.substr(t.start, t.length));
  }
  return items;
}

// Where the first item of `items` that the copy lacks (in order) is, or "".
std::string First_lost(const std::vector<std::string>& items, const std::string& copy) {
  std::size_t at = 0;
  for (const std::string& item : items) {
    std::size_t found = copy.find(item, at);
    if (found == std::string::npos) return item;
    at = found + item.size();
  }
  return "";
}

class Case_table : public testing::TestWithParam<Scene_case> {};

TEST_P(Case_table, CopyAndSummary) {
  const Scene_case& c = GetParam();
  const std::string in = Case_file(c, "pov");
  Scene_language language = LANGUAGE_COUNT;
  if (c.folder == "pov1") language = LANGUAGE_POV10;
  if (c.folder == "dkb") {
    ASSERT_EQ(Scene_language_of(in), LANGUAGE_DKB212);
  }
  std::vector<Change_count> changes;
  std::string out = Adapt_text(in, &changes, language);
  EXPECT_EQ(out, Case_file(c, "copy"));
  EXPECT_EQ(Summary_text(changes), Case_file(c, "summary"));
  EXPECT_EQ(Lines(out), Lines(in)) << "a line added or removed";
  if (c.folder == "dkb") {
    EXPECT_EQ(First_lost(Kept_items(in), out), "") << "a comment, string or number lost or moved";
  }
  // a copy adapted again is the same copy (a 1.0 copy is read as 1.0's)
  std::vector<Change_count> again;
  EXPECT_EQ(Adapt_text(out, &again), out) << "the copy changes when adapted again";
  EXPECT_EQ(Summary_text(again), "");
}

std::string Case_name(const testing::TestParamInfo<Scene_case>& info) { return Test_name(info.param.name.c_str()); }

INSTANTIATE_TEST_SUITE_P(Pov1, Case_table, testing::ValuesIn(Scene_cases("pov1")), Case_name);
INSTANTIATE_TEST_SUITE_P(Dkb, Case_table, testing::ValuesIn(Scene_cases("dkb")), Case_name);
INSTANTIATE_TEST_SUITE_P(Later, Case_table, testing::ValuesIn(Scene_cases("later")), Case_name);

class Template_case_table : public testing::TestWithParam<Scene_case> {};

TEST_P(Template_case_table, CopyAndSummary) {
  const Scene_case& c = GetParam();
  const std::string in = Case_file(c, "pov");
  std::vector<Change_count> changes;
  std::vector<Template_problem> problems;
  std::string out = Template_text(in, &changes, &problems);
  EXPECT_EQ(out, Case_file(c, "copy"));
  EXPECT_EQ(Summary_text(changes), Case_file(c, "summary"));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(out.find('#'), std::string::npos) << "zelvorink would read a '#' as a mark";
  // a template made a template again is the same
  EXPECT_EQ(Template_text(out, &changes, &problems), out);
  EXPECT_TRUE(changes.empty());
  // the frames of a 2.x or 3.x scene's template, where no mark was filled in, are adapted as the scene is
  Scene_language language = Scene_language_of(in);
  if (language == LANGUAGE_POV2 || language == LANGUAGE_POV3) {
    EXPECT_EQ(Adapt_text(out, nullptr), Adapt_text(in, nullptr));
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Template_case_table, testing::ValuesIn(Scene_cases("template")), Case_name);

}  // namespace
