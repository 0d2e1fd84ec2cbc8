// adapt/find.cpp: finding the file a scene names: beside the scene first,
// then each -L folder in order, then POV-Ray's own include folder; a name
// of DOS (a drive, "\", a name from the root) or in other capitals; "%23"
// for "#"; the endings POV-Ray puts after a name; 1.0's stones.inc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapt/find.h"
#include "tests/adapt/adapt_cases.h"
#include "tests/test_util.h"

namespace {

// What Find_named_file says: the path found ("(library)" after one of
// POV-Ray's own), the places searched, or why not.
std::string Found(const std::string& written, const Search_places& places, const std::string& type = "") {
  Found_file found;
  std::vector<std::string> searched;
  std::string why;
  if (Find_named_file(written, "beside", places, &found, &searched, &why, Endings_of(type)))
    return found.path + (found.library ? " (library)" : "");
  if (!why.empty()) return "why: " + why;
  std::string list = "not there; searched:";
  for (const std::string& place : searched) list += " " + place;
  return list;
}

struct Find_case {
  const char* name;
  std::string written;
  std::string type;  // the word before the name, for its endings
  std::string found;
};

TEST(AdaptFind, PlacesInOrderAndFormsOfTheName) {
  Scoped_temp_dir dir;
  Make_files({{"beside/a.inc", ""}, {"beside/Parts.INC", ""}, {"beside/lib.inc", ""}, {"beside/Sub/Wheel.inc", ""},
              {"beside/hill#1.gif", ""}, {"beside/x.inc", ""}, {"beside/shapes.inc", ""}, {"one/a.inc", ""},
              {"one/b.inc", ""}, {"two/b.inc", ""}, {"two/c.inc", ""}, {"lib/c.inc", ""}, {"lib/d.inc", ""},
              {"lib/stones.inc", ""}, {"lib/stoneold.inc", ""}, {"lib/cyrvetic.ttf", ""}});
  const Search_places places{{"one", "two"}, "lib"};
  const std::vector<Find_case> cases = {
      {"BesideFirst", "a.inc", "", "beside/a.inc"},
      {"ThenTheFoldersInOrder", "b.inc", "", "one/b.inc"},
      {"TheFoldersBeforeTheLibrary", "c.inc", "", "two/c.inc"},
      {"TheLibrary", "d.inc", "", "lib/d.inc (library)"},
      {"NotThere", "e.inc", "", "not there; searched: beside one two lib"},
      {"OtherCapitals", "PARTS.inc", "", "beside/Parts.INC"},
      {"FoldersOfTheNameInOtherCapitals", "sub\\WHEEL.INC", "", "beside/Sub/Wheel.inc"},
      {"DriveAndBackslashes", "C:\\POV\\INCLUDE\\X.INC", "", "beside/x.inc"},
      // a name from the root of a Unix of the day: by its last part (no folder "dos" anywhere)
      {"TwoPartNameFromTheRoot", "/dos/lib.inc", "", "beside/lib.inc"},
      {"HashOfATemplate", "hill%231.gif", "gif", "beside/hill#1.gif"},
      {"EndingOfTheKind", "Shapes", "include", "beside/shapes.inc"},
      {"FontEnding", "cyrvetic", "ttf", "lib/cyrvetic.ttf (library)"},
      {"NoEndingForAnotherKind", "Shapes", "gif", "not there; searched: beside one two lib"},
      {"OldStonesInTheLibrary", "stones.inc", "", "lib/stoneold.inc (library)"},
      {"NoName", "C:\\", "", "why: \"C:\\\" names no file"},
  };
  for (const Find_case& c : cases) EXPECT_EQ(Found(c.written, places, c.type), c.found) << c.name;
  // 2.x and 3.x scenes mean POV-Ray 3.7's own stones.inc
  Search_places later = places;
  later.old_stones = false;
  EXPECT_EQ(Found("stones.inc", later), "lib/stones.inc (library)");
}

TEST(AdaptFind, ExactCapitalsBeforeOtherCapitals) {
  Scoped_temp_dir dir;
  if (Folder_folds_case()) GTEST_SKIP() << "needs a file system that tells capitals apart";
  Make_files({{"beside/Wheel.inc", ""}, {"beside/WHEEL.INC", ""}, {"beside/Lamp/a.inc", ""}, {"beside/LAMP/b.inc", ""}});
  const Search_places places{{}, ""};
  // the name as written wins over a name beside it that differs in capitals only
  EXPECT_EQ(Found("Wheel.inc", places), "beside/Wheel.inc");
  EXPECT_EQ(Found("WHEEL.INC", places), "beside/WHEEL.INC");
  EXPECT_EQ(Found("wheel.inc", places), "why: \"wheel.inc\" in beside could be any of WHEEL.INC Wheel.inc");
  // a folder of the name too
  EXPECT_EQ(Found("LAMP/b.inc", places), "beside/LAMP/b.inc");
  EXPECT_EQ(Found("lamp/a.inc", places), "why: \"lamp\" in beside could be any of LAMP Lamp");
}

}  // namespace
