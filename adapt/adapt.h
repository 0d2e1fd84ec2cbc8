// zelvorink-adapt on texts held in memory, for the tests and the fuzz
// target: both passes of a run (adapt/passes.h, whose steps their callers
// use too) over the texts, as the command makes them over its files, and
// the summary of what was rewritten.
#ifndef ZELVORINK_ADAPT_ADAPT_H
#define ZELVORINK_ADAPT_ADAPT_H

#include <string>
#include <vector>

#include "adapt/language.h"
#include "adapt/passes.h"
#include "adapt/record.h"

/// Both passes over texts held in memory (each taken into 1.0 first), all
/// read in `language` (LANGUAGE_COUNT: each in the one Scene_language_of
/// finds): the copies, in order.
std::vector<std::string> Adapt_texts(const std::vector<std::string>& texts, std::vector<Change_count>* changes,
                                     Scene_language language = LANGUAGE_COUNT);

/// Adapts one text on its own.
std::string Adapt_text(const std::string& text, std::vector<Change_count>* changes,
                       Scene_language language = LANGUAGE_COUNT);

#endif
