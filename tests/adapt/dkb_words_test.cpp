// adapt/dkb_words.cpp: DKB 2.12's keywords and which END_ word closes which block.
#include <gtest/gtest.h>

#include "adapt/dkb_words.h"

namespace {

TEST(Dkb, KeywordTableIsSorted) {
  EXPECT_TRUE(Dkb_words_sorted());
  ASSERT_NE(Dkb_keyword("END_TRIANGLE"), nullptr);
  EXPECT_TRUE(Dkb_closes(*Dkb_keyword("END_TRIANGLE"), *Dkb_keyword("SMOOTH_TRIANGLE")));
  EXPECT_FALSE(Dkb_closes(*Dkb_keyword("END_SMOOTH_TRIANGLE"), *Dkb_keyword("TRIANGLE")));
  EXPECT_EQ(Dkb_keyword("object"), nullptr);
}


}  // namespace
