// Writing the copies of a run into the output folder without ever writing
// an input or through a link: each copy is first written as a new file of
// its own there (Create_new_file), and only when every copy is whole are
// they put in place under their names, each in one rename; a failure
// removes the new files and leaves the folder as it was.
#ifndef ZELVORINK_ADAPT_COPIES_H
#define ZELVORINK_ADAPT_COPIES_H

#include <set>
#include <string>
#include <vector>

/// Why OUTDIR/name may not be written, or "": it is a link (never replaced
/// or followed), a folder, or one of the files `inputs` (the files the run
/// reads, compared by identity, links resolved).
std::string Target_problem(const std::string& folder, const std::string& name, const std::vector<std::string>& inputs);

/// Why `file`, which a run writes beside its copies (what = "report" for
/// --report, "list" for --inputs), may not be written, or "": it is a link
/// (never replaced or followed), a folder, one of `inputs`, or the place of
/// one of the copies in the folder `out` (`copies`: their names in lower case).
std::string Side_file_problem(const std::string& file, const char* what, const std::vector<std::string>& inputs,
                              const std::string& out, const std::set<std::string>& copies);

struct New_file {
  std::string path;  // the new file in the folder
  std::string name;  // the name it is to have, "" for a file of the work's own
};

/// The new files of a run, not yet in place.
struct New_files {
  std::string folder;
  std::vector<New_file> files;
};

/// A new file that is to become folder/name, holding `bytes`.
bool Write_new(New_files* n, const std::string& name, const std::string& bytes, std::string* why);

/// The pictures of a run: copied as they are, or (those POV-Ray 3.7 cannot
/// read) made PNG pictures by netpbm.
enum Picture_kind { PICTURE_AS_IS, PICTURE_IFF, PICTURE_DUMP };

/// A new file that is to become folder/name: the picture `source` as a PNG
/// picture, made by netpbm (ilbmtoppm for IFF, qrttoppm for DKB's and
/// POV-Ray 1.0's dump pictures, which are QRT's; then pnmtopng).
bool Convert_to_png_new(New_files* n, const std::string& name, const std::string& source, Picture_kind kind,
                        std::string* why);

/// Renames every new file onto its name; the name of the one that failed
/// and why, if one does (the ones before it are in place then).
bool Put_in_place(New_files* n, std::string* failed, std::string* why);

/// Removes every new file not in place. Allocates nothing: safe when
/// memory has run out.
void Remove_new(New_files* n);

#endif
