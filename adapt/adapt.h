// Adapting scene files written in the 1.0 scene language (DKB 2.12 era)
// into copies that POV-Ray 3.7 renders the way 1.0 did: a run over the
// files and the summary of what was rewritten (the rewrites themselves are
// in rules.h).
//
// A run goes over its files twice: first every file is read for the names
// it declares and the files it names (Learn_names), then each file is
// adapted (Adapt_file), so that a name that must change is renamed alike in
// all of them (a scene and the include files it reads are adapted
// together). Only one file's tokens are held at a time.
#ifndef ZELVORINK_ADAPT_ADAPT_H
#define ZELVORINK_ADAPT_ADAPT_H

#include <cstdint>
#include <string>
#include <vector>

#include "adapt/dkb.h"
#include "adapt/language.h"
#include "adapt/rules.h"

/// One kind of change and how often it was made.
struct Change_count {
  std::string what;  // e.g. "declare -> #declare"
  long count;
};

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

/// Between the passes: the new names of declared names that POV-Ray 3.7
/// keeps for itself, none of them a word of any of the texts.
void Choose_new_names(Adapt_run* run, const std::vector<const std::string*>& texts);

/// Second pass, for every file: its copy, by the rules of its `language`
/// (LANGUAGE_COUNT: as Scene_language_of finds it; a DKB file's text is
/// 1.0's by now). Only tokens change: comments, strings, blanks and line
/// ends stay as they are (but for the file names of run->targets), and no
/// line is added or removed. The changes are counted in `run`. A 2.x or 3.x
/// file `included` in its includer's version gets no version line.
std::string Adapt_file(const std::string& text, Adapt_run* run, Scene_language language = LANGUAGE_COUNT,
                       bool included = false);

/// The kinds of change made so far, in summary order, with their counts.
std::vector<Change_count> Changes_made(const Adapt_run& run);

/// The summary: a line "<count> <what>" for every kind of change.
std::string Summary_text(const std::vector<Change_count>& changes);

/// Both passes over texts held in memory (each taken into 1.0 first), all
/// read in `language` (LANGUAGE_COUNT: each in the one Scene_language_of
/// finds): the copies, in order.
std::vector<std::string> Adapt_texts(const std::vector<std::string>& texts, std::vector<Change_count>* changes,
                                     Scene_language language = LANGUAGE_COUNT);

/// Adapts one text on its own.
std::string Adapt_text(const std::string& text, std::vector<Change_count>* changes,
                       Scene_language language = LANGUAGE_COUNT);

#endif
