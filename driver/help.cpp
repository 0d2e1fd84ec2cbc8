// zelvorink --help.
#include "driver/help.h"

#include <string>

#include "foundation/console.h"
#include "foundation/file.h"
#include "foundation/platform.h"

static const char Usage[] =
    "Usage: zelvorink DESCRIPTION\n"
    "\n"
    "Turns an animation description (ANIMATION ... END_ANIMATION, then a scene\n"
    "template) into one scene file per frame, ANM0.DAT to ANMn.DAT, in the\n"
    "current folder, with the work file ANIM.TMP there while it runs.\n"
    "\n"
    "Progress and errors are shown in German on standard output; a diagnostic\n"
    "with the place of an error (FILE:LINE:COL) goes to standard error, and so\n"
    "do warnings of a complete run for what it almost surely did not mean.\n"
    "\n"
    "Exit status: 0 done; 1 no file name given, or error 1 (a malformed\n"
    "number: the console shows FEHLER 1); 2 to 15 the error code shown.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "Only as the sole argument; a description named --help is ./--help.\n"
    "\n";

static bool Is_file(const std::string& name) { return Kind_of_name(name.c_str()) == KIND_REGULAR; }

// The folder part of a name, without its last separator ("" when it has none).
static std::string Folder_of(const std::string& name) {
  std::size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : name.substr(0, cut);
}

// The source tree this file was compiled from: its absolute name with
// driver/help.cpp taken off. A build that maps the sources' folder away
// (-ffile-prefix-map, as a distribution's package build does) has none.
static std::string Source_tree() {
  std::string here = __FILE__;
  bool absolute = here[0] == '/' || (here.size() > 2 && here[1] == ':');
  const std::string tail = "driver/help.cpp";
  if (!absolute || here.size() <= tail.size() || here.compare(here.size() - tail.size(), tail.size(), tail) != 0)
    return std::string();
  return here.substr(0, here.size() - tail.size() - 1);
}

static std::string Places() {
  char program[4096];
  if (Program_file(program, sizeof program)) {
    std::string bin = Folder_of(program);
    std::string prefix = Folder_of(bin);
    std::string docs = prefix + "/share/doc/zelvorink";
    if (!bin.empty() && Is_file(docs + "/guide.md")) {
      std::string page = prefix + "/share/man/man1/zelvorink.1.gz";
      return "Manual: man zelvorink" + (Is_file(page) ? " (" + page + ")" : std::string()) + "\nGuide: " + docs +
             "/guide.md; examples: " + docs + "/examples\n";
    }
    if (!bin.empty() && Is_file(bin + "\\guide.txt"))
      return "Guide: " + bin + "\\guide.txt; examples: " + bin + "\\examples\n";
  }
  std::string source = Source_tree();
  if (!source.empty() && Is_file(source + "/docs/guide.md"))
    return "Manual: man -l " + source + "/docs/man/zelvorink.1\nGuide: " + source + "/docs/guide.md; examples: " +
           source + "/examples\n";
  return "Manual: man zelvorink; guide: docs/guide.md of zelvorink's sources\n";
}

void Print_usage() {
  Print_text(Usage);
  Print_text(Places().c_str());
}
