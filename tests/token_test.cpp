// The token reader: words, keywords, numbers, vectors, blanks and comments.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <unistd.h>

#include "driver/run.h"
#include "reader/reader.h"
#include "tests/test_util.h"

namespace {

struct Tokens : ::testing::Test {
  Scoped_temp_dir dir;
  void SetUp() override { Reset_run(); }
  void TearDown() override { Close_all(); }
  std::string Rest() {
    std::string text;
    for (int c; (c = Get_char(INPUT)) != END_OF_INPUT;) text += static_cast<char>(c);
    return text;
  }
};

TEST_F(Tokens, GetString) {
  struct Row {
    std::string text, word, rest;
  } rows[] = {
      {"= MOVE", "=", " MOVE"},
      {"ball=MOVE", "ball", "=MOVE"},
      {"=MOVE x", "=MOVE", " x"},
      {"  {c}\n a_1b,", "a_1b", ","},
      {"<3 0", "<3", " 0"},
      {"\xE4x", "\xE4x", ""},
      {"", "\xFF", ""},
      {std::string(200, 'w') + " next", std::string(79, 'w'), " next"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Open_text(INPUT, row.text);
    char word[WORD_SIZE];
    Get_string(INPUT, word);
    EXPECT_EQ(std::string(word), row.word);
    EXPECT_EQ(Rest(), row.rest);
    Close_stream(INPUT);
  }
}

TEST_F(Tokens, GetToken) {
  const char* keywords[] = {"ANIMATION", "END_ANIMATION", "COUNTS", "SPIN", "MOVE", "POINTS", "CREMENT"};
  for (int i = 0; i < 7; i++) EXPECT_EQ(Get_token(keywords[i]), i) << keywords[i];
  for (const char* word : {"counts", "Counts", "MOVES", "", "\xFF", "ANIMATIO"})
    EXPECT_EQ(Get_token(word), -1) << word;
}

TEST_F(Tokens, GetFloat) {
  struct Row {
    std::string text;
    double value;
    std::string rest;
  } rows[] = {
      {"-2.5 ", -2.5, " "},  {"+7 ", 7, " "},           {".5 ", 0.5, " "},
      {"1E-3 ", 0.001, " "}, {"1.2.3 ", 1.2, " "},       {"5-3 ", 5, " "},
      {"1E3 ", 1000, " "},   {"{c} 4>", 4, ">"},         {"\n\n 3\t", 3, "\t"},
      {"x12 ", 0, " "},      {"1E999 ", DBL_MAX, " "},   {"-1E999 ", -DBL_MAX, " "},
      {"E5 ", 0, " "},       {"> ", 0, " "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Open_text(INPUT, row.text);
    EXPECT_EQ(Get_float(INPUT), row.value);
    EXPECT_EQ(Rest(), row.rest);
    Close_stream(INPUT);
  }
}

TEST_F(Tokens, NumbersThatConvertToNothingAreZeroWithTheirSign) {
  for (const char* text : {"- ", "-. ", "-E "}) {
    Open_text(INPUT, text);
    double value = Get_float(INPUT);
    EXPECT_EQ(value, 0.0) << text;
    EXPECT_TRUE(std::signbit(value)) << text;
    Close_stream(INPUT);
  }
  Open_text(INPUT, "+ ");
  EXPECT_FALSE(std::signbit(Get_float(INPUT)));
}

TEST_F(Tokens, GetVector) {
  struct Row {
    std::string text;
    Vector_Struct v;
    std::string rest;
  } rows[] = {
      {"<1 2 3>x", {1, 2, 3}, "x"},
      {"< 1 2 3 >", {1, 2, 3}, ""},
      {"\n<1\n{ y }\n2 {z} 3\n>\n", {1, 2, 3}, "\n"},
      {"<1 2>\n>", {1, 2, 0}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Open_text(INPUT, row.text);
    Vector_Struct v = Get_vector(INPUT);
    EXPECT_EQ(v.x, row.v.x);
    EXPECT_EQ(v.y, row.v.y);
    EXPECT_EQ(v.z, row.v.z);
    EXPECT_EQ(Rest(), row.rest);
    Close_stream(INPUT);
  }
}

TEST_F(Tokens, ParseBlanksCountsLineFeeds) {
  struct Row {
    std::string text;
    unsigned line;
    std::string rest;
  } rows[] = {
      {"\n{ one\ntwo\nthree }\n x", 5, "x"},
      {"{ a { b } c }", 1, "c }"},
      {"\r\n\r\n}", 3, "}"},
      {"\t\v\f ", 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Zeile = 1;
    Open_text(INPUT, row.text);
    Parse_blanks(INPUT);
    EXPECT_EQ(Zeile, row.line);
    EXPECT_EQ(Rest(), row.rest);
    Close_stream(INPUT);
  }
}

// The reader's faults end the process with their code and report line.
struct Token_faults {
  const char* text;
  int which;  // 0 string, 1 float, 2 vector
  int code;
  const char* report;
} const Faults[] = {
    {"1,5", 1, 1, "FEHLER 1 "},
    {"1e3 ", 1, 1, "FEHLER 1 "},
    {"7", 1, 1, "FEHLER 1 "},
    {"1 2 3>", 2, 2, "FEHLER 2 "},
    {"<1 2 3 4>", 2, 3, "FEHLER 3 "},
    {"\n\n{ open\n", 0, 8, "FEHLER 8 - Dateifehler!  \\[4\\]"},
};

TEST(TokensDeathTest, FaultsEndTheRun) {
  for (const Token_faults& f : Faults) {
    SCOPED_TRACE(f.text);
    Scoped_temp_dir dir;
    Reset_run();
    Open_text(INPUT, f.text);
    auto read = [&] {
      dup2(2, 1);  // the report goes to standard output
      char word[WORD_SIZE];
      if (f.which == 0) Get_string(INPUT, word);
      if (f.which == 1) Get_float(INPUT);
      if (f.which == 2) Get_vector(INPUT);
    };
    EXPECT_EXIT(read(), ::testing::ExitedWithCode(f.code), f.report);
    Close_all();
  }
}

}  // namespace
