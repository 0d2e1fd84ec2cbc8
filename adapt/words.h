// The word lists of the scene languages, for telling keywords from names.
#ifndef ZELVORINK_ADAPT_WORDS_H
#define ZELVORINK_ADAPT_WORDS_H

#include <string>

/// A reserved word of the 1.0 scene language ("sphere", "declare", ...).
bool Is_version1_keyword(const std::string& word);

/// A word that POV-Ray 3.7 does not take as a declared name, even in its
/// 1.0 mode ("x", "pi", "rgb", "cylinder", ...), 1.0 keywords among them.
bool Is_povray37_word(const std::string& word);

/// The switches of the 1.0 tokenizer, which it swallows: what each makes of
/// the words after it.
enum Case_switch {
  CASE_SWITCH_NONE,  // no switch
  CASE_SWITCH_YES,   // case_sensitive_yes: keywords and names as written
  CASE_SWITCH_NO,    // case_sensitive_no: keywords and names in any capitals
  CASE_SWITCH_OPT,   // case_sensitive_opt: keywords in any capitals, names as written
};

/// Which switch a word is, in any capitals; CASE_SWITCH_NONE for any other word.
Case_switch Case_switch_of(const std::string& word);

/// Both lists are in strcmp order (the lookups depend on it).
bool Words_sorted();

#endif
