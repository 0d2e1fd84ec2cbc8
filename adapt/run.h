// The files of a run of zelvorink-adapt: the scene files given, each read
// once and taken into the 1.0 language, the include files, pictures and
// height fields they name, found in turn (adapt/find.h), and the checks on
// the names they are to have in the output folder, all before anything is
// written.
#ifndef ZELVORINK_ADAPT_RUN_H
#define ZELVORINK_ADAPT_RUN_H

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "adapt/copies.h"
#include "adapt/find.h"
#include "adapt/language.h"
#include "adapt/passes.h"
#include "adapt/record.h"

/// A file of the run: a scene given, or an include file found.
struct Run_file {
  std::string path;
  std::string folder;  // where the files it names are looked for first
  std::string name;    // its copy's
  Scene_language language;
  bool inherits = false;  // an include file read in its includer's 2.x or 3.x version
  std::string text;    // in the 1.0 language
  std::string original;  // a DKB file's own text, for its messages (else empty)
  std::vector<File_name_use> uses;
  std::map<std::string, Reference_target> targets;
};

/// A picture or height field found: copied, or made a PNG picture.
struct Data_file {
  std::string path;
  std::string name;
  Picture_kind kind;
};

struct Run_files {
  std::string out;  // the output folder
  Search_places places;
  Adapt_run adapt;
  std::vector<Run_file> files;
  std::vector<Data_file> data;
  std::map<std::string, std::size_t> file_of, data_of;  // identity -> index
  std::vector<std::size_t> included_by;                  // per file: the file that first named it, or none
  std::map<std::string, std::string> library_names;     // lower-case name -> the library file's path
  std::set<std::string> library_read;
};

/// No file of the run.
constexpr std::size_t NO_RUN_FILE = static_cast<std::size_t>(-1);

/// The largest file a run reads.
extern const std::size_t Max_read;

/// Whether a file's text can be a scene at all; its language, told here
/// once for the file (Scene_language_of), into *language. False after
/// saying why not (a binary file).
bool Is_scene_text(const std::string& path, const std::string& text, Scene_language* language);

/// Says what is wrong at `offset` of the 1.0 text of file f, showing the
/// line of the file as it was written.
void Report_in(const Run_file& f, std::size_t offset, const std::string& message,
               const std::vector<std::string>& notes = {});

/// The same as a warning.
void Report_in_as_warning(const Run_file& f, std::size_t offset, const std::string& message,
                          const std::vector<std::string>& notes = {});

/// Warns of a block comment or a block of file f not closed at its end.
void Warn_of_open_ends(const Run_file& f);

/// Warns where the include file g that file f names (`use`) is f itself,
/// or one from which the includes lead to f.
void Warn_of_self_include(const Run_files& r, std::size_t f, std::size_t g, const File_name_use& use);

/// Reads a file of the run (once) into the 1.0 language (a 2.x or 3.x file:
/// into its own) and learns it (`included_by`: the file that names it, none
/// for a file given; an include file is read in its includer's language
/// where it sets none itself); false after saying why not.
bool Add_file(Run_files* r, const std::string& path, const std::string& name, std::size_t included_by = NO_RUN_FILE);

/// Finds every file named by a file of the run, the files found in turn
/// too; false after saying which are not there.
bool Resolve_all(Run_files* r);

/// No two files under one name in the output folder (capitals aside:
/// folders that fold case), none that hides an include file of POV-Ray's
/// own, and each name free to be written; false after saying why not.
bool Check_names(const Run_files& r);

#endif
