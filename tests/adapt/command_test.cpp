// adapt/command.cpp: zelvorink-adapt's command line and its runs, as a user
// starts them: the copies and the summary, --help and --version, --inputs,
// template copies, bad usage, a scene on a FIFO, and a run out of memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/adapt/adapt_cases.h"
#include "tests/test_util.h"

namespace {

bool Starts_with(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

TEST(AdaptCommand, WritesACopyOfEveryFileAndTheSummary) {
  Scoped_temp_dir dir;
  for (const char* folder : {"scenes", "scenes/a", "scenes/b", "out"}) Make_dir(folder);
  Write_file("scenes/a/ANM0.DAT", "declare R = 1\r\nobject { sphere { <0 0 0> R } };\r\n");
  Write_file("scenes/b/ANM1.DAT", "declare R = 2\r\ncomposite { object { A } }\r\n");
  Command_result r = Adapt_command("out scenes/a/ANM0.DAT scenes/b/ANM1.DAT");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "2 files in POV-Ray 1.0\n2 declare -> #declare\n1 ; -> blank (1.0 ignored it)\n1 composite -> union\n"
            "2 #version 1.0; put in front\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Read_file("out/ANM0.DAT"), VERSION + "#declare R = 1\r\nobject { sphere { <0 0 0> R } } \r\n");
  EXPECT_EQ(Read_file("out/ANM1.DAT"), VERSION + "#declare R = 2\r\nunion { object { A } }\r\n");
  EXPECT_EQ(Read_file("scenes/a/ANM0.DAT"), "declare R = 1\r\nobject { sphere { <0 0 0> R } };\r\n");
  EXPECT_EQ(Names_in("out"), "ANM0.DAT ANM1.DAT");
}

TEST(AdaptCommand, NothingToChangeButTheVersion) {
  // the summary says which language each file was read in
  Scoped_temp_dir dir;
  Make_dir("out");
  Write_file("plain.pov", "object { sphere { <0 0 0> 1 } }\n");
  Write_file("empty.inc", "");
  Write_file("words.inc", "Ball 1 2\n");
  Command_result r = Adapt_command("out plain.pov empty.inc words.inc");
  EXPECT_EQ(r.status, 0);
  // (by name where they differ; a file of comments only is in any language)
  EXPECT_EQ(r.out, "1 file in POV-Ray 1.0: plain.pov\n1 file in no known scene language (neither DKB 2.12 nor POV-Ray "
                   "1.0, 2.x or 3.x: taken as POV-Ray 1.0): words.inc\n"
                   "1 file of blanks and comments only: empty.inc\n3 #version 1.0; put in front\n");
  EXPECT_EQ(Read_file("out/plain.pov"), VERSION + "object { sphere { <0 0 0> 1 } }\n");
  EXPECT_EQ(Read_file("out/words.inc"), VERSION + "Ball 1 2\n");
}

TEST(AdaptCommand, Help) {
  Scoped_temp_dir dir;
  for (const char* option : {"-h", "--help"}) {
    Command_result r = Adapt_command(option);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Starts_with(r.out, "usage: zelvorink-adapt [-L DIR]... [--inputs LIST] [--report FILE] OUTDIR FILE...\n"
                                   "       zelvorink-adapt --template [--report FILE] OUTDIR FILE...\n"
                                   "       zelvorink-adapt --version\nWrites"))
        << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST(AdaptCommand, VersionOfTheProject) {
  Scoped_temp_dir dir;
  Command_result r = Adapt_command("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "zelvorink-adapt " ZELVORINK_PROJECT_VERSION "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(List_dir().empty()) << "nothing is written";
}

TEST(AdaptCommand, InputsListsEveryFileReadOrNamed) {
  Scoped_temp_dir dir;
  Make_dir("out");
  Make_dir(std::string(POVRAY_INCLUDE));
  Make_files({{"s/scene.pov", "include \"parts.inc\"\ninclude \"colors.inc\"\nobject { Ball }\n"},
              {"s/parts.inc", "declare Ball = sphere { <0 0 0> 1 texture { image_map { gif \"Map.GIF\" } } }\n"},
              {"s/map.gif", "GIF89a"},
              {std::string(POVRAY_INCLUDE) + "/colors.inc", "#declare Red = color red 1\n"}});
  Command_result r = Adapt_command("--inputs list out s/scene.pov");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string nul(1, '\0');
  EXPECT_EQ(Read_file("list"), "scene s/scene.pov" + nul + "include s/parts.inc" + nul + "picture s/map.gif" + nul +
                                   "library " +
                                   std::filesystem::canonical(std::filesystem::path(POVRAY_INCLUDE) / "colors.inc").u8string() +
                                   nul);  // the file's own name, links resolved (all "\\" on Windows)
  EXPECT_EQ(Names_in("out"), "map.gif parts.inc scene.pov");
  EXPECT_EQ(Adapt_command("--inputs").status, 2);
  EXPECT_EQ(Adapt_command("--template --inputs list out s/scene.pov").err,
            "zelvorink-adapt: error: --template takes no --inputs: a template reads the scene file alone\n" +
                Adapt_command("--help").out);
}

TEST(AdaptCommand, TemplateCopies) {
  // the files a template names are not looked for: zelvorink-adapt finds them when the frames are adapted
  Scoped_temp_dir dir;
  Make_dir("out");
  Make_files({{"s/scene.pov", "#include \"parts.inc\"\r\n#declare R = 2;\r\nobject { Part scale R }\r\n"},
              {"s/other.pov", "// Row #1\nobject { sphere { <0 0 0> 1 } }\n"},
              {"s/ball.dat", "{ ball #1 }\nOBJECT SPHERE <0 0 0> 1 END_SPHERE END_OBJECT\n"}});
  Command_result r = Adapt_command("--template out s/other.pov s/scene.pov s/ball.dat");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // a DKB scene's template is still DKB's: its frames are translated when they are adapted
  EXPECT_EQ(r.out, "2 files in POV-Ray 1.0: other.pov, scene.pov\n1 file in DKB 2.12 (left in DKB's language: "
                   "zelvorink-adapt translates its frames): ball.dat\n1 #include -> include " + KEPT_HASH + "1 #declare -> declare " + KEPT_HASH +
                       "2 # in a comment -> blank\n");
  EXPECT_EQ(Read_file("out/scene.pov"), "include \"parts.inc\"\r\ndeclare R = 2;\r\nobject { Part scale R }\r\n");
  EXPECT_EQ(Read_file("out/other.pov"), "// Row  1\nobject { sphere { <0 0 0> 1 } }\n");
  EXPECT_EQ(Read_file("out/ball.dat"), "{ ball  1 }\nOBJECT SPHERE <0 0 0> 1 END_SPHERE END_OBJECT\n");
  EXPECT_EQ(Names_in("out"), "ball.dat other.pov scene.pov");
}

// --- What makes a run write nothing ------------------------------------------------

// The system's text for a missing file.
const char NO_FILE[] = "No such file or directory";

TEST(AdaptCommand, BadUsageAndFilesThatCannotBeUsed) {
  Expect_refused({
      {"NoArguments", [] {}, "", "zelvorink-adapt: error: an output folder and at least one scene file are needed\n" + USAGE},
      {"NoFile", [] { Make_dir("out"); }, "out", "zelvorink-adapt: error: an output folder and at least one scene file are needed\n" + USAGE},
      {"NoFolder", [] { Write_file("a.pov", "x\n"); }, "missing a.pov",
       "zelvorink-adapt: missing: error: OUTDIR, the folder the copies go into, is not there: it must exist\n"
       "zelvorink-adapt: note: make it first (mkdir missing); zelvorink-adapt makes no folder\n"},
      {"FolderIsAFile", [] { Write_file("a.pov", "x\n"); }, "a.pov a.pov",
       "zelvorink-adapt: a.pov: error: OUTDIR, the folder the copies go into, is not a folder\n"
       "zelvorink-adapt: note: the first name after the options is OUTDIR, then the scene files\n"},
      {"MissingFile", [] { Make_dir("out"); Write_file("a.pov", "x\n"); }, "out a.pov b.pov",
       "zelvorink-adapt: b.pov: error: " + std::string(NO_FILE) + "\n"},
      {"FileIsAFolder", [] { Make_dir("out"); Make_dir("d"); }, "out d", "zelvorink-adapt: d: error: is a folder\n"},
      {"TwoFilesOfOneName",
       [] {
         for (const char* folder : {"out", "a", "b"}) Make_dir(folder);
         Write_file("a/s.pov", "x\n");
         Write_file("b/S.POV", "y\n");
       },
       "out a/s.pov b/S.POV", "zelvorink-adapt: b/S.POV: error: a second file named S.POV (the copies would overwrite each other)\n"},
      {"CopyOverTheFile", [] { Make_dir("out"); Write_file("out/s.pov", "x\n"); }, "out out/s.pov",
       "zelvorink-adapt: out/s.pov: error: is out/s.pov, which this run reads: its copy would overwrite it\n"},
      {"CopyOverAFolder", [] { Make_dir("out"); Make_dir("out/s.pov"); Write_file("s.pov", "x\n"); }, "out s.pov",
       "zelvorink-adapt: out/s.pov: error: is a folder\n"},
      {"NoNameInThePath", [] { Make_dir("out"); }, "out scenes/", "zelvorink-adapt: scenes/: error: names no file\n"},
      {"UnknownOption", [] { Make_dir("out"); }, "-x out s.pov", "zelvorink-adapt: error: unknown option -x\n" + USAGE},
      {"FolderOptionWithoutAFolder", [] {}, "-L", "zelvorink-adapt: error: -L needs a folder\n" + USAGE},
      {"FolderOptionOfAFile", [] { Make_dir("out"); Write_file("s.pov", "x\n"); }, "-L s.pov out s.pov",
       "zelvorink-adapt: s.pov: error: not a folder (-L names folders to look for files in)\n"},
      {"TemplateWithFolders", [] { Make_dir("out"); Make_dir("lib"); }, "--template -L lib out s.pov",
       "zelvorink-adapt: error: --template takes no -L: a template is a copy of the scene file alone\n" + USAGE},
      {"TemplateOfALaterDirective",
       [] {
         Make_dir("out");
         Write_file("s.pov", "#version 1.0;\r\nobject { A }\r\n  #while (1)\r\n");
       },
       "--template out s.pov", "zelvorink-adapt: s.pov:3:3: error: '#while'" + LATER + "\n  #while (1)\n  ^\n"},
      {"BinaryFileForATemplate",
       [] {
         Make_dir("out");
         Write_file("s.pov", std::string("\0", 1));
       },
       "--template out s.pov",
       "zelvorink-adapt: s.pov: error: a binary file, not a scene: its byte at offset 0 is a NUL\n"
       "zelvorink-adapt: note: scene files are text; a NUL byte stands in none\n"},
  });
}

#ifndef _WIN32
TEST(AdaptCommand, SceneOnAFifoReadOnce) {
  Scoped_temp_dir dir;
  Make_dir("out");
  ASSERT_EQ(mkfifo("scene.pov", 0600), 0);
  const std::string scene = "declare A = 1\nobject { sphere { <0 0 0> A } };\n";
  std::thread writer([&scene] {
    int fd = open("scene.pov", O_WRONLY);  // waits for the program to open it
    if (fd < 0) return;
    ssize_t ignored = write(fd, scene.data(), scene.size());
    static_cast<void>(ignored);
    close(fd);
  });
  Process_options options;
  options.timeout_seconds = 60;  // a run that waits for a second writer fails instead of hanging the suite
  Command_result r = Adapt_command("out scene.pov", options);
  if (r.status == -1) {  // let the writer go
    int fd = open("scene.pov", O_RDONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  }
  writer.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read_file("out/scene.pov"), VERSION + "#declare A = 1\nobject { sphere { <0 0 0> A } } \n");
}
#endif


TEST(AdaptCommand, OutOfMemory) {
  // 4 MiB of "{" (after a word: a POV-Ray scene) in an address space of 32 MiB: status 2 and a message, no
  // copy (the run needs about 80 MiB; --help runs in 8 MiB).
  SKIP_WITHOUT_POSIX("an address space limit (prlimit)");
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs far more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer needs far more address space than the limit";
#endif
#endif
  if (!On_path("prlimit")) GTEST_SKIP() << "needs prlimit (util-linux)";
  if (!Target_emulator().empty()) GTEST_SKIP() << "the limit would hold the emulator, not the program";
  Scoped_temp_dir dir;
  Make_dir("out");
  Write_file("braces.pov", "object " + std::string(4 << 20, '{'));
  static const std::string adapt = Built_path(ZELVORINK_ADAPT_BINARY);
  std::vector<std::string> argv = {"prlimit", "--as=33554432", "--"};
  for (const std::string& word : Built_argv(adapt, {"out", "braces.pov"})) argv.push_back(word);
  Process_options options;
  options.set_env.emplace_back("ZELVORINK_POVRAY_INCLUDE", POVRAY_INCLUDE);
  Run_result r = Run_process(argv, options);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, "zelvorink-adapt: error: out of memory: the files are too large for the memory this run may use\n");
  EXPECT_EQ(Names_in("out"), "");
}

}  // namespace
