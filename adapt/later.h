// Scenes of POV-Ray 2.x and 3.x: their copies, and the frames of their
// templates.
//
// A 2.x copy renders as 2.x did: "#version 2.0;" in front (unless the file
// sets its version or takes its includer's), the directives' optional "#" put back, the ";" 2.x
// skipped made blanks, names that 3.7 reserves renamed, and what POV-Ray 3.7
// refuses in every mode rewritten (interpolate 0). A 3.x copy is the scene
// itself, only its file names made those of the files found (and a version
// line where it has none).
//
// A template of a 2.x or 3.x scene (template.h) has a mark in front, a
// comment that says its language, every "#" of a directive written "%", and
// in its comments and strings "#" written "%23" and "%" "%25". zelvorink
// copies all that into its frames as it is, and writes its values as 1.0
// read them: <0.000 20.000 -100.000>, which POV-Ray 2.0 and later read as
// <0, 20 - 100>. The frame's text is taken back before it is adapted: the
// mark out, "%" "#" again, and every vector of numbers alone, with blanks
// between them, written with commas, its 1.0 meaning.
#ifndef ZELVORINK_ADAPT_LATER_H
#define ZELVORINK_ADAPT_LATER_H

#include <string>

#include "adapt/language.h"
#include "adapt/record.h"

// ORDER LATER: the order of their summary lines.
enum Later_change {
  LATER_FRAME_HASH, LATER_FRAME_VECTOR, LATER_INTERPOLATE, LATER_VERSION2, LATER_VERSION3,
  LATER_COUNT
};

/// The summary text of each kind of change.
extern const char* const Later_change_text[LATER_COUNT];

/// A frame of a 2.x or 3.x template (Template_language says which) in its
/// scene's language; the changes counted in `run` where one is given.
std::string Later_frame_text(const std::string& text, Adapt_run* run);

/// The copy of a file in `language` (LANGUAGE_POV2 or LANGUAGE_POV3). One
/// that sets no version gets one in front ("#version 2.0;", or for 3.x
/// "#version 3.62;", what POV-Ray 3.7 takes a scene without one for, so
/// that it renders the same under +MV1.0, which zelvorink-render gives),
/// unless it is `included`: read in the version of the file that includes it.
std::string Adapt_later_file(const std::string& text, Scene_language language, bool included, Adapt_run* run);

/// The copy of a file in `language`, read again in that language (a DKB
/// file's copy, and one of a file in no known language, as 1.0's): where
/// the copy alone would read as another (a rule made a version line of a
/// word, a comment the copy closes reads as a template's mark, ...), that
/// language's version line in front, after a byte order mark.
std::string Read_as_its_language(std::string copy, Scene_language language, Adapt_run* run);

#endif
