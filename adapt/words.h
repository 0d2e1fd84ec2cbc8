// The word lists of the scene languages, for telling keywords from names.
#ifndef ZELVORINK_ADAPT_WORDS_H
#define ZELVORINK_ADAPT_WORDS_H

#include <string>

/// A reserved word of the 1.0 scene language ("sphere", "declare", ...).
bool Is_version1_keyword(const std::string& word);

/// A word that POV-Ray 3.7 does not take as a declared name, even in its
/// 1.0 mode ("x", "pi", "rgb", "cylinder", ...), 1.0 keywords among them.
bool Is_povray37_word(const std::string& word);

/// Both lists are in strcmp order (the lookups depend on it).
bool Words_sorted();

#endif
