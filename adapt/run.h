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

#include "adapt/adapt.h"
#include "adapt/copies.h"
#include "adapt/find.h"
#include "adapt/language.h"

/// A file of the run: a scene given, or an include file found.
struct Run_file {
  std::string path;
  std::string folder;  // where the files it names are looked for first
  std::string name;    // its copy's
  Scene_language language;
  bool inherits = false;  // an include file read in its includer's 2.x or 3.x version
  std::string text;    // in the 1.0 language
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
  std::map<std::string, std::string> library_names;     // lower-case name -> the library file's path
  std::set<std::string> library_read;
};

/// The largest file a run reads.
extern const std::size_t Max_read;

/// The file's own name: what follows the last folder separator.
std::string Base_name(const std::string& path);

/// ASCII letters in lower case.
std::string Lower(std::string text);

/// Reads a file of the run (once) into the 1.0 language (a 2.x or 3.x file:
/// into its own) and learns it; false after saying why not. An include
/// file is read in its `includer`'s language where it sets none itself.
bool Add_file(Run_files* r, const std::string& path, const std::string& name,
              Scene_language includer = LANGUAGE_COUNT);

/// Finds every file named by a file of the run, the files found in turn
/// too; false after saying which are not there.
bool Resolve_all(Run_files* r);

/// No two files under one name in the output folder (capitals aside:
/// folders that fold case), none that hides an include file of POV-Ray's
/// own, and each name free to be written; false after saying why not.
bool Check_names(const Run_files& r);

#endif
