// adapt/words.cpp: the word lists of the scene languages.
#include <gtest/gtest.h>

#include "adapt/words.h"

namespace {

TEST(AdaptWords, WordListsAreSorted) {
  EXPECT_TRUE(Words_sorted());
  EXPECT_TRUE(Is_version1_keyword("composite"));
  EXPECT_FALSE(Is_version1_keyword("cylinder"));
  EXPECT_TRUE(Is_povray37_word("cylinder"));
  EXPECT_FALSE(Is_povray37_word("Cylinder_Y"));
}

}  // namespace
