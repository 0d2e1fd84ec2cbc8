// The text streams: byte rules of reading and writing, push-back, rewind, copying.
#include <gtest/gtest.h>

#include <string>

#include "driver/run.h"
#include "reader/stream.h"
#include "tests/test_util.h"

namespace {

struct Streams : ::testing::Test {
  Scoped_temp_dir dir;
  void SetUp() override { Reset_run(); }
  void TearDown() override { Close_all(); }
};

std::string Read_all(Stream* s) {
  std::string text;
  for (int c; (c = Get_char(s)) != END_OF_INPUT;) text += static_cast<char>(c);
  return text;
}

TEST_F(Streams, ReadingDropsCarriageReturnsAndStopsAtCtrlZ) {
  struct Row {
    const char* name;
    std::string bytes, read;
  } rows[] = {
      {"CR LF", "a\r\nb\r\n", "a\nb\n"},
      {"lone CR anywhere", "\ra\r\rb\r", "ab"},
      {"Ctrl-Z ends for good", "ab\x1A" "cd\x1A" "ef", "ab"},
      {"NUL and 255 pass", std::string("\0\xFF\x80", 3), std::string("\0\xFF\x80", 3)},
      {"empty", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open_text(INPUT, row.bytes);
    EXPECT_EQ(Read_all(INPUT), row.read);
    EXPECT_EQ(Get_char(INPUT), END_OF_INPUT) << "end of input stays";
    Close_stream(INPUT);
  }
}

TEST_F(Streams, ReadingAcrossBufferEdges) {
  // A CR LF pair, a Ctrl-Z and a mark each straddling or touching the 64 KiB edge.
  std::string text(STREAM_BUFFER - 1, 'x');
  Open_text(INPUT, text + "\r\n" + "y\x1Az");
  EXPECT_EQ(Read_all(INPUT), text + "\ny");
  Close_stream(INPUT);
  Open_text(INPUT, std::string(STREAM_BUFFER, 'x') + "\x1A" "z");
  EXPECT_EQ(Read_all(INPUT).size(), static_cast<std::size_t>(STREAM_BUFFER));
}

TEST_F(Streams, PushBack) {
  Open_text(INPUT, "ab");
  int a = Get_char(INPUT);
  Unget_char(INPUT, a);
  EXPECT_EQ(Get_char(INPUT), 'a');
  EXPECT_EQ(Get_char(INPUT), 'b');
  Unget_char(INPUT, END_OF_INPUT);  // leaves the slot empty
  EXPECT_EQ(Get_char(INPUT), END_OF_INPUT);
}

TEST_F(Streams, WritingTurnsLineFeedsIntoCrLf) {
  ASSERT_EQ(Create_stream(OUTPUT, "out.txt", false, 11, nullptr, nullptr), OPEN_OK);
  Put_char(OUTPUT, 'a');
  Put_char(OUTPUT, '\n');
  Put_char(OUTPUT, 255);
  Put_char(OUTPUT, '\r');
  Put_text(OUTPUT, "b\nc\n\n", 5);
  ASSERT_TRUE(Close_stream(OUTPUT));
  EXPECT_EQ(Read_file("out.txt"), "a\r\n\xFF\rb\r\nc\r\n\r\n");
}

TEST_F(Streams, CreateTruncatesAndRewindRereads) {
  Write_file("work.tmp", "old contents that are longer");
  ASSERT_EQ(Create_stream(TEMP, "work.tmp", true, 8, nullptr, nullptr), OPEN_OK);
  Put_text(TEMP, "one\ntwo", 7);
  ASSERT_TRUE(Rewind_stream(TEMP));
  EXPECT_EQ(Read_file("work.tmp"), "one\r\ntwo") << "rewind writes out what is buffered";
  for (int pass = 0; pass < 2; pass++) {
    EXPECT_EQ(Read_all(TEMP), "one\ntwo");
    ASSERT_TRUE(Rewind_stream(TEMP));
  }
}

TEST_F(Streams, CopyUntilMark) {
  std::string big(3 * STREAM_BUFFER + 17, 'p');
  struct Row {
    const char* name;
    std::string bytes;
    std::string first, rest;  // bytes written before the mark, and after it to the end
  } rows[] = {
      {"mark inside", "ab\r\ncd#ef\n", "ab\r\ncd", "ef\r\n"},
      {"no mark", "ab\ncd", "ab\r\ncd", ""},
      {"mark first", "#x", "", "x"},
      {"CR LF pair across the buffer edge", std::string(STREAM_BUFFER - 1, 'q') + "\r\n#", std::string(STREAM_BUFFER - 1, 'q') + "\r\n", ""},
      {"mark at the buffer edge", std::string(STREAM_BUFFER - 1, 'q') + "#z", std::string(STREAM_BUFFER - 1, 'q'), "z"},
      {"Ctrl-Z at the buffer edge", std::string(STREAM_BUFFER, 'q') + "\x1A#", std::string(STREAM_BUFFER, 'q'), ""},
      {"long run", big + "#" + big, big, big},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open_text(INPUT, row.bytes);
    ASSERT_EQ(Create_stream(OUTPUT, "first.txt", false, 11, nullptr, nullptr), OPEN_OK);
    int got = Copy_until(INPUT, OUTPUT, '#');
    ASSERT_TRUE(Close_stream(OUTPUT));
    EXPECT_EQ(Read_file("first.txt"), row.first);
    ASSERT_EQ(Create_stream(OUTPUT, "rest.txt", false, 11, nullptr, nullptr), OPEN_OK);
    if (got == '#') {
      EXPECT_EQ(Copy_until(INPUT, OUTPUT, END_OF_INPUT), END_OF_INPUT);
    }
    ASSERT_TRUE(Close_stream(OUTPUT));
    EXPECT_EQ(Read_file("rest.txt"), row.rest);
    Close_stream(INPUT);
  }
}

TEST_F(Streams, CopyTakesThePushedBackCharacterFirst) {
  Open_text(INPUT, "a#b");
  Unget_char(INPUT, Get_char(INPUT));
  ASSERT_EQ(Create_stream(OUTPUT, "out.txt", false, 11, nullptr, nullptr), OPEN_OK);
  EXPECT_EQ(Copy_until(INPUT, OUTPUT, '#'), '#');
  ASSERT_TRUE(Close_stream(OUTPUT));
  EXPECT_EQ(Read_file("out.txt"), "a");
}

TEST_F(Streams, ProtectedFileIsLeftUntouched) {
  Open_text(INPUT, "keep me");
  EXPECT_EQ(Create_stream(OUTPUT, "input.txt", false, 11, INPUT, nullptr), OPEN_PROTECTED);
  EXPECT_EQ(Read_file("input.txt"), "keep me");
}

}  // namespace
