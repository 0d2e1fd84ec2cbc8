// The reports of the codes that the definition reader and the frame values
// raise (4, 5, 6, 13, 14, 15), built from the reader's facts
// (reader/facts.h) and the variables' own (Defined, variables.h). The caller
// then ends the run.
#ifndef ZELVORINK_VARIABLES_EXPLAIN_H
#define ZELVORINK_VARIABLES_EXPLAIN_H

#include <cstddef>

#include "foundation/error.h"

/// 13: no "=" after the new name `name` (the newest item is the word read instead).
void Explain_missing_equals(const char* name);

/// 4, 5, 6: the name of the definition being read.
void Explain_name(Error_code code, const char* name);

/// 15: the definition of `name`, of the kind `kind`, while the frame count is 0.
void Explain_no_frame_count(const char* name, const char* kind);

/// 14: the reference `name` after the "#" at `mark` in the work file.
void Explain_reference(const char* name, long long mark);

// Warnings.
/// The name of a definition, at `name_at`, begins with '#'.
void Explain_hash_name(const char* name, long long name_at);

/// The SPIN `name` turns from `start` to `end` over `frames` frames (the
/// angles the two newest items): a warning when only degrees explain it.
void Explain_spin_span(const char* name, double start, double end, int frames);

/// Every definition that no '#' of the template named (after frame 0 was written).
void Explain_unused();

/// How a definition of the kind (TOKEN_SPIN .. TOKEN_CREMENT) is written,
/// for a frame count: "a MOVE definition reads: NAME = MOVE <start> <end>".
void Definition_form(int kind, int frame_count, char* form, std::size_t size);

#endif
