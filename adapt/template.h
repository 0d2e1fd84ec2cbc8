// A copy of a scene that zelvorink takes as the template of a description:
// zelvorink reads every "#" of a template as the mark of a value, so the
// copy has none. The directives lose theirs ("include", "declare": before
// POV-Ray 3.0 the "#" was optional, and zelvorink-adapt puts it back when
// the frames are rendered); a "#" in a comment becomes a blank and one in a
// string "%23" (zelvorink-adapt finds such a file under its own name).
// Nothing else changes: a DKB 2.12 file stays in DKB's language (its frames
// are translated when they are adapted), cut by DKB's rules. A scene of
// POV-Ray 2.x or 3.x keeps all its directives: each "#" becomes "%", and
// the frames are taken back into the scene's language (adapt/later.h).
#ifndef ZELVORINK_ADAPT_TEMPLATE_H
#define ZELVORINK_ADAPT_TEMPLATE_H

#include <cstddef>
#include <string>
#include <vector>

#include "adapt/language.h"
#include "adapt/record.h"

/// A "#" the copy cannot do without: where it stands and why.
struct Template_problem {
  std::size_t offset;
  std::string message;
};

/// The template copy of a scene file in its `language` (any; LANGUAGE_COUNT:
/// as Scene_language_of finds it), the changes made, and what could not be
/// done (the copy is not to be written then).
std::string Template_text(const std::string& text, std::vector<Change_count>* changes,
                          std::vector<Template_problem>* problems, Scene_language language = LANGUAGE_COUNT);

/// Adds one file's changes to the run's, in the summary's order.
void Add_template_changes(const std::vector<Change_count>& changes, std::vector<Change_count>* total);

#endif
