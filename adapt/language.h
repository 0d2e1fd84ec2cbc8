// Which scene language a file is written in: DKB 2.12's own (upper-case
// keywords closed by END_..., comments in braces), POV-Ray 1.0's (lower
// case, blocks in braces), or that of POV-Ray 2.x or 3.x, which grew out of
// 1.0's: told by a #version line, and otherwise by what each version added
// (see language.cpp). A copy the adapter wrote is in the language of the
// file it copies (a 1.0 copy starts with #version 1.0;, a 2.x one with
// #version 2.0;); a template of a 2.x or 3.x scene says its language in a
// comment of its own (adapt/later.h).
#ifndef ZELVORINK_ADAPT_LANGUAGE_H
#define ZELVORINK_ADAPT_LANGUAGE_H

#include <string>

enum Scene_language {
  LANGUAGE_POV10,   // POV-Ray 1.0 (and the copies made from it)
  LANGUAGE_DKB212,  // DKB 2.12
  LANGUAGE_POV2,    // POV-Ray 2.0 to 2.2
  LANGUAGE_POV3,    // POV-Ray 3.0 to 3.7
  LANGUAGE_NONE,    // words, numbers or marks, but no keyword of either language
  LANGUAGE_EMPTY,   // nothing but blanks and comments
  LANGUAGE_COUNT
};

/// The language of a whole file's text.
Scene_language Scene_language_of(const std::string& text);

/// The language of an include file read by a file in `includer`: POV-Ray
/// reads it in the version in force where it is included, so a file with
/// no #version of its own that is not DKB's takes a 2.x or 3.x includer's.
/// `own` is the file's own (LANGUAGE_COUNT: as Scene_language_of finds it).
Scene_language Included_language(const std::string& text, Scene_language includer,
                                 Scene_language own = LANGUAGE_COUNT);

/// The version the text's first #version line gives, e.g. 3.7 (also
/// "version" and a number as a statement, as a 1.0 template writes it); -1
/// without one.
double Version_in(const std::string& text);

/// The comment that a template of a 2.x or 3.x scene starts with, which
/// says its language to the adapter of its frames ("" for other languages).
std::string Template_mark(Scene_language language);

/// The language a template's mark says, or LANGUAGE_COUNT where the text
/// holds no such comment.
Scene_language Template_language(const std::string& text);

/// "DKB 2.12", "POV-Ray 1.0", "POV-Ray 2.x", "POV-Ray 3.x".
std::string Language_name(Scene_language language);

#endif
