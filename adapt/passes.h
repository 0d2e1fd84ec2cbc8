// The two passes of a run over its files, and what each does with one
// file. The command (adapt/command.h), the runs in memory (adapt/adapt.h)
// and the fuzz target all go through First_pass, Choose_new_names and
// Second_pass, in that order:
//
// - first, every file is read for the names it declares and the files it
//   names (First_pass, with the file's language told once by the caller),
//   so that a name that must change is renamed alike in all of them (a
//   scene and the include files it reads are adapted together);
// - between the passes, the new names are chosen (Choose_new_names);
// - then each file is adapted (Second_pass), and its copy handed on as
//   soon as it is made: only one file's tokens and one copy are held at a
//   time.
//
// The rewrites themselves are in adapt/rules.h and adapt/later.h.
#ifndef ZELVORINK_ADAPT_PASSES_H
#define ZELVORINK_ADAPT_PASSES_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "adapt/dkb.h"
#include "adapt/language.h"
#include "adapt/record.h"

/// A file's text as both passes read it: a DKB 2.12 text translated into
/// the 1.0 language (what cannot be translated goes into `problems`), a
/// frame of a 2.x or 3.x template taken back into its scene's language
/// (adapt/later.h), any other as it is. `language` is the file's
/// (LANGUAGE_COUNT: as Scene_language_of finds it). With a `run`, the
/// summary counts what was done.
std::string Version1_text(const std::string& text, std::vector<Dkb_problem>* problems, Adapt_run* run = nullptr,
                          Scene_language language = LANGUAGE_COUNT);

/// A file that a scene file names: an include file ("include") or a
/// picture or height field ("gif", "iff", ...), as written, and where its
/// string starts in the text.
struct File_name_use {
  std::string type;
  std::string name;
  std::uint32_t offset;
};

/// First pass, for every file: its declared names, whether it has fog, and
/// (where `uses` is given) the files it names, in order.
void Learn_names(const std::string& text, Adapt_run* run, std::vector<File_name_use>* uses = nullptr);

/// For an include file of POV-Ray 3.7's own: the names it declares and
/// their kinds (pigment, finish, texture, ...), which the copies need where
/// 1.0's files declared textures.
void Learn_library(const std::string& text, Adapt_run* run);

/// The first pass over one file's `text` in its `language`: the text both
/// passes read (Version1_text), learned into `run` (Learn_names; the files
/// it names into *uses where given). With `problems`, what cannot be
/// translated goes there, and a text that has any is not learned (its run
/// stops).
std::string First_pass(const std::string& text, Scene_language language, Adapt_run* run,
                       std::vector<Dkb_problem>* problems, std::vector<File_name_use>* uses = nullptr);

/// Between the passes: the new names of declared names that POV-Ray 3.7
/// keeps for itself, none of them a word of any of the texts.
void Choose_new_names(Adapt_run* run, const std::vector<const std::string*>& texts);

/// Second pass, for every file: its copy, by the rules of its `language`
/// (LANGUAGE_COUNT: as Scene_language_of finds it; a DKB file's text is
/// 1.0's by now). Only tokens change: comments, strings, blanks and line
/// ends stay as they are (but for the file names of run->targets), and no
/// line is added or removed. The changes are counted in `run`. A 2.x or 3.x
/// file `included` in its includer's version gets no version line; any
/// other copy is read again in its file's language (Read_as_its_language).
std::string Adapt_file(const std::string& text, Adapt_run* run, Scene_language language = LANGUAGE_COUNT,
                       bool included = false);

/// A file of the second pass.
struct Pass_file {
  const std::string* text;   // as the first pass gave it
  Scene_language language;   // as told for the first pass
  bool included;             // a 2.x or 3.x include file read in its includer's version
  const std::map<std::string, Reference_target>* targets;  // its file names -> the files found (none: nullptr)
};

/// The second pass over `files`, in order: each copy (Adapt_file, with the
/// file's targets as run->targets) handed to `take` with the file's index
/// as soon as it is made, and given up after; where `take` answers false,
/// the pass stops there.
void Second_pass(Adapt_run* run, const std::vector<Pass_file>& files,
                 const std::function<bool(std::size_t, const std::string&)>& take);

/// The kinds of change made so far, in summary order, with their counts.
std::vector<Change_count> Changes_made(const Adapt_run& run);

/// The summary: a line "<count> <what>" for every kind of change.
std::string Summary_text(const std::vector<Change_count>& changes);

#endif
