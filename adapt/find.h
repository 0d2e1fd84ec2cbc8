// Finding the files a scene names: include files, pictures and height
// fields, written as the scene's author wrote them on DOS, the Amiga or a
// Unix of the day.
//
// A name is looked for beside the file that names it, then in each -L
// folder in order, then in POV-Ray's own include folder (which POV-Ray 3.7
// searches itself). "\" counts as a folder separator and a drive letter is
// dropped; a name with folders in it is looked for under each place with
// its folders, a name from the root ("C:\POV\INCLUDE\X.INC", "/x.inc") by
// its last part only. Where the name is not there as written, a name that
// differs from it only in the capitals of its letters is taken (one such,
// else the name is said to be ambiguous), and "%23" (a "#" in a template's
// string) is read as "#". "stones.inc" that is found neither beside the
// file nor in a -L folder is POV-Ray 3.7's stoneold.inc, which holds the
// stones of 1.0's stones.inc (3.7's stones.inc names them otherwise).
#ifndef ZELVORINK_ADAPT_FIND_H
#define ZELVORINK_ADAPT_FIND_H

#include <string>
#include <vector>

/// Where names are looked for: the -L folders, in order, and POV-Ray's own
/// include folder ("" when there is none).
struct Search_places {
  std::vector<std::string> folders;
  std::string library;
  bool old_stones = true;  // 1.0's stones.inc is found as the library's stoneold.inc (not for 2.x and 3.x)
};

/// POV-Ray 3.7's own include folder on this machine: the environment's
/// ZELVORINK_POVRAY_INCLUDE when it is set (empty: none), else the first of
/// the usual places that holds colors.inc; "" when none does.
std::string Povray_include_folder();

struct Found_file {
  std::string path;      // where it is
  std::string name;      // its own name (the last part of path)
  bool library = false;  // in POV-Ray's own folder
};

/// The endings POV-Ray 3.7 puts after a name of the kind `type` (the word
/// before it: "include", "ttf", "gif", ...) that names no file as written:
/// "cyrvetic" is the font cyrvetic.ttf, "colors" the include file colors.inc.
std::vector<std::string> Endings_of(const std::string& type);

/// Looks for the file `written` names, beside `beside` (the folder of the
/// file that names it) first; in each place as written, then with each of
/// `endings` after it. True when found; else false with the places
/// searched in *searched, or the reason in *why (an ambiguous name).
bool Find_named_file(const std::string& written, const std::string& beside, const Search_places& places,
                     Found_file* found, std::vector<std::string>* searched, std::string* why,
                     const std::vector<std::string>& endings = {});

#endif
