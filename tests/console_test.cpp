// The console on a terminal: code page 437 texts shown in UTF-8 where the
// locale asks for it, and the exact bytes everywhere else.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/test_util.h"

namespace {

// Runs the program on a pseudo-terminal (script from util-linux) with the
// given locale settings. The terminal turns every line feed into CR LF, so
// "\r\n" arrives as "\r\r\n".
Run_result Run_on_terminal(const std::pair<std::string, std::string>& locale, const std::string& arg) {
  Process_options options;
  options.unset_env = {"LC_ALL", "LC_CTYPE", "LANG"};
  options.set_env = {locale};
  std::string command = Program_command() + (arg.empty() ? "" : " " + Shell_quoted(arg));
  return Run_process({"script", "-qec", command, "/dev/null"}, options);
}

#define SKIP_WITHOUT_TERMINAL()                                          \
  SKIP_WITHOUT_POSIX("a pseudo-terminal (script from util-linux)");     \
  if (!On_path("script")) GTEST_SKIP() << "script (util-linux) is not installed"

const std::string Box_top_utf8 = "\xE2\x95\x92" + [] {
  std::string edge;
  for (int k = 0; k < 78; k++) edge += "\xE2\x95\x90";
  return edge;
}() + "\xE2\x95\x95";

TEST(Console, Utf8TerminalShowsTheSameCharactersInUtf8) {
  SKIP_WITHOUT_TERMINAL();
  Scoped_temp_dir dir;
  Write_file("b\xC3\xA4lle.dat", "ANIMATION\nEND_ANIMATION\n\x81\xDB #x\n");
  std::string out = Run_on_terminal({"LANG", "C.UTF-8"}, "b\xC3\xA4lle.dat").output;
  EXPECT_EQ(out.substr(0, 3), "\r\r\n");
  EXPECT_EQ(out.substr(3, Box_top_utf8.size() + 3), Box_top_utf8 + "\r\r\n") << "each box line on its own";
  EXPECT_NE(out.find("\xE2\x94\x82    ZELVORINK V 1.0b f\xC3\xBCr  DKB 2.12"), std::string::npos);
  EXPECT_NE(out.find("\xE2\x96\x84\xE2\x96\x84      \xE2\x96\x88\xE2\x96\x88"), std::string::npos);
  EXPECT_NE(out.find("\r\r\nb\xC3\xA4lle.dat\r\r\n"), std::string::npos) << "the name is the user's bytes";
  EXPECT_NE(out.find("\a FEHLER 14 - Variablenname unbekannt!  [2]\r\r\n"), std::string::npos);
  EXPECT_EQ(out.find('\xDB'), std::string::npos) << "no code page 437 byte left";
  EXPECT_EQ(Read_file("ANM0.DAT"), "\x81\xDB ") << "frame files keep their bytes";
  EXPECT_EQ(Read_file("ANIM.TMP"), "\x81\xDB #x\r\n");
}

TEST(Console, UmlautsInErrorTextsOnAUtf8Terminal) {
  SKIP_WITHOUT_TERMINAL();
  Scoped_temp_dir dir;
  Write_file("d.dat", "ANIMATION\nCOUNTS 99\n");
  std::string out = Run_on_terminal({"LC_ALL", "C.UTF-8"}, "d.dat").output;
  EXPECT_NE(out.find("\a FEHLER 10 - Bilderzahl zu hoch f\xC3\xBCr diese Version!  [2]\r\r\n"), std::string::npos);
}

TEST(Console, OtherTerminalsAndPipesGetCodePage437) {
  SKIP_WITHOUT_TERMINAL();
  Scoped_temp_dir dir;
  std::string out = Run_on_terminal({"LC_ALL", "C"}, "").output;
  EXPECT_EQ(out.substr(0, 6), "\r\r\n\xD5\xCD\xCD") << "a terminal whose locale is not UTF-8";
  EXPECT_NE(out.find("\xB8\xB3    ZELVORINK V 1.0b f\x81r"), std::string::npos);
  Process_options utf8;
  utf8.set_env = {{"LC_ALL", "C.UTF-8"}, {"LANG", "C.UTF-8"}};
  Run_result piped = Run_argv({}, utf8);
  EXPECT_EQ(piped.output.substr(0, 5), "\r\n\xD5\xCD\xCD") << "standard output is a file";
  EXPECT_EQ(piped.status, 1);
}

}  // namespace
