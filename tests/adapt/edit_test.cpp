// adapt/edit.cpp: a scene file as its significant tokens, and the copy made
// of its edits: a text in place of a token, before or after it, tokens made
// comments; the blanks that keep an edit from running into its neighbours.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "adapt/edit.h"

namespace {

// The copy of `text` after `edit` on it.
template <typename Edit>
std::string Copy_after(const std::string& text, Edit edit) {
  Scene_edit e;
  Read_scene(&e, text);
  edit(&e);
  return Write_copy(e);
}

TEST(AdaptEdit, TokensBlanksAndComments) {
  Scene_edit e;
  const std::string text = "object { A; } // a\n/* b */ \"s\" 1.5";
  Read_scene(&e, text);
  // no blanks, comments or ";" among the positions
  std::vector<std::string> tokens;
  for (std::size_t p = 0; p < Size(e); p++) tokens.push_back(Token_text(e, p));
  EXPECT_EQ(tokens, (std::vector<std::string>{"object", "{", "A", "}", "\"s\"", "1.5"}));
  EXPECT_EQ(Close_of(e, 1), 3u);
  EXPECT_EQ(Word(e, 0), "object");
  EXPECT_EQ(Word(e, 4), "");
  EXPECT_EQ(Word(e, 99), "");
  EXPECT_TRUE(Is_kind(e, 4, SCENE_STRING));
  // the copy of a file without edits is the file, but for the ";" 1.0 skipped
  EXPECT_EQ(Write_copy(e), "object { A  } // a\n/* b */ \"s\" 1.5");
}

TEST(AdaptEdit, EditsAndTheBlanksBetween) {
  struct Edit_case {
    const char* name;
    std::string in;
    void (*edit)(Scene_edit*);
    std::string out;
  };
  const std::vector<Edit_case> cases = {
      {"Replaced", "composite { A }", [](Scene_edit* e) { Replace(e, 0, "union"); }, "union { A }"},
      {"Before", "{ A }", [](Scene_edit* e) { Put_before(e, 1, "object { "); }, "{ object { A }"},
      {"AfterInTurn", "{ A }",
       [](Scene_edit* e) {
         Put_after(e, 1, " first");
         Put_after(e, 1, " second");
       },
       "{ A second first }"},
      // a word never runs into a word, nor a "/" into "/*"
      {"WordBesideAWord", "a b", [](Scene_edit* e) { Put_after(e, 0, "x"); }, "a x b"},
      {"SlashBeforeAComment", "a / b", [](Scene_edit* e) { Comment_out(e, 2, 2); }, "a / /* b */"},
      {"OneComment", "texture { bozo frequency 2 }", [](Scene_edit* e) { Comment_out(e, 3, 4); },
       "texture { bozo /* frequency 2 */ }"},
      // a comment mark inside: each token a comment of its own
      {"CommentMarkInALineCommentBetween", "a // see */\nb c", [](Scene_edit* e) { Comment_out(e, 0, 1); },
       "/* a */ // see */\n/* b */ c"},
      {"StarBeforeASlash", "{*/}", [](Scene_edit* e) { Comment_out(e, 0, 3); }, "/* { */ /* * */ /* / */ /* } */"},
      // a string holding a comment mark cannot be made a comment: nothing changes
      {"StringWithACommentMark", "gif \"a/*b\" once", [](Scene_edit* e) { EXPECT_FALSE(Comment_out(e, 1, 2)); },
       "gif \"a/*b\" once"},
  };
  for (const Edit_case& c : cases) EXPECT_EQ(Copy_after(c.in, c.edit), c.out) << c.name;
}

}  // namespace
