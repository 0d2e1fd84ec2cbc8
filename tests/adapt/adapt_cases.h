// Helpers shared by the adapter's tests: texts of the adapter's that several
// tests expect, a row of a table of texts, the scenes of cases/ (a scene, its
// copy and its summary in three files), and runs of the built
// zelvorink-adapt in a test's folder.
#ifndef ZELVORINK_TESTS_ADAPT_ADAPT_CASES_H
#define ZELVORINK_TESTS_ADAPT_ADAPT_CASES_H

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/process.h"

// Inline, so that they are made before the tables of cases that use them.
inline const std::string VERSION = "#version 1.0; ";
inline const std::string VERSION_LINE = "1 #version 1.0; put in front\n";
// What a template copy's summary says of a directive that lost its "#".
inline const std::string KEPT_HASH = "(zelvorink-adapt puts the # back)\n";
// The marks in front of a template of a 2.x and of a 3.x scene.
inline const std::string MARK2 = "/* zelvorink-adapt --template: a POV-Ray 2.x scene, % before each directive */ ";
inline const std::string MARK3 = "/* zelvorink-adapt --template: a POV-Ray 3.x scene, % before each directive */ ";
// Why a template cannot hold a directive of POV-Ray 2.x or 3.x.
inline const std::string LATER = " is a directive of later POV-Ray versions, which always needs its '#': a template "
                                 "cannot hold it (zelvorink reads every '#' as the mark of a value); write the scene "
                                 "without it";

/// A row of a table of texts: in, out (a copy) and the summary.
struct Adapt_case {
  const char* name;
  std::string in;
  std::string out;
  std::string summary;
};

void PrintTo(const Adapt_case& c, std::ostream* os);

/// The line ends of a text (LF).
long Lines(const std::string& text);

// --- The scenes of tests/adapt/cases/ ----------------------------------------

/// A scene of cases/FOLDER/: NAME.pov in, NAME.copy the copy, NAME.summary
/// the summary, each read byte for byte.
struct Scene_case {
  std::string folder;
  std::string name;
};

/// The scenes of cases/`folder`/, by name (listed when the tests start).
std::vector<Scene_case> Scene_cases(const std::string& folder);

/// A case shown by its folder and name in the test's output.
void PrintTo(const Scene_case& c, std::ostream* os);

/// The bytes of one of its files: `ending` "pov", "copy" or "summary".
std::string Case_file(const Scene_case& c, const std::string& ending);

// --- Runs of the command -----------------------------------------------------

struct Command_result {
  int status;
  std::string out;
  std::string err;
};

/// POV-Ray's own include folder, for the command's runs: a folder of the
/// test's (it need not exist), never the machine's.
inline const char POVRAY_INCLUDE[] = "povray-include";

/// Runs zelvorink-adapt in the current folder with an argument string (words
/// as test_util.h's Words), POV-Ray's include folder POVRAY_INCLUDE unless
/// `options` choose another.
Command_result Adapt_command(const std::string& args, Process_options options = {});

/// The names in a folder, sorted ("" for none).
std::string Names_in(const std::string& folder);

/// Files by path (their folders made) and bytes.
using Named_files = std::vector<std::pair<std::string, std::string>>;
void Make_files(const Named_files& files);

/// out/ holds exactly `copies` (names in out/ and bytes), for the case `name`.
void Expect_copies(const Named_files& copies, const std::string& name);

/// A run that must write nothing: what it is given, and all of standard
/// error, where USAGE stands for the usage text.
struct Bad_case {
  const char* name;
  void (*setup)();  // run first
  std::string args;
  std::string err;
};

inline const std::string USAGE = "(the usage text)\n";

/// Each case in a fresh folder: status 2, nothing on standard output, its
/// standard error, and out/ as it was.
void Expect_refused(const std::vector<Bad_case>& cases);

#endif
