// Adapting scene files written in the 1.0 scene language (DKB 2.12 era)
// into copies that POV-Ray 3.7 renders the way 1.0 did: the rewrites, and
// the summary of what was rewritten.
#ifndef ZELVORINK_ADAPT_ADAPT_H
#define ZELVORINK_ADAPT_ADAPT_H

#include <string>
#include <vector>

struct Scene_file {
  std::string text;     // the file as read, bytes
  std::string adapted;  // the copy for POV-Ray 3.7, bytes
};

/// One kind of change and how often it was made.
struct Change_count {
  std::string what;  // e.g. "declare -> #declare"
  long count;
};

/// Adapts every file. Names that must change are renamed alike in all the
/// files (a scene and the include files it reads may be adapted together).
/// Only tokens change: comments, strings, blanks and line ends stay as they
/// are, and no line is added or removed. Returns the kinds of change made,
/// in summary order, each with its count summed over the files.
std::vector<Change_count> Adapt_scenes(std::vector<Scene_file>* files);

/// Adapts one text on its own (a convenience for a single file).
std::string Adapt_text(const std::string& text, std::vector<Change_count>* changes);

/// The summary: a line "<count> <what>" for every kind of change.
std::string Summary_text(const std::vector<Change_count>& changes);

#endif
