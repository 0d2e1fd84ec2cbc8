// The rewrites that make a 1.0 scene render on POV-Ray 3.7, on one file
// being adapted, with what they need of the run's record (adapt/record.h).
#ifndef ZELVORINK_ADAPT_RULES_H
#define ZELVORINK_ADAPT_RULES_H

#include <cstddef>
#include <string>
#include <vector>

#include "adapt/edit.h"
#include "adapt/record.h"

// ORDER CHANGE: the order of the summary lines (renamed names come after
// CHANGE_INCLUDE, one line each).
enum Change {
  CHANGE_DECLARE, CHANGE_INCLUDE, CHANGE_VERSION_HASH, CHANGE_SEMICOLON, CHANGE_ALPHA, CHANGE_COMPOSITE,
  CHANGE_SHAPE_NAME, CHANGE_MEMBER_NAME, CHANGE_DIFFERENCE_NAME, CHANGE_FOG, CHANGE_HOLLOW,
  CHANGE_KIND, CHANGE_BOUND_TEXTURE, CHANGE_BOUND_TWIN, CHANGE_COLOUR_ORDER, CHANGE_TILES, CHANGE_WAVE_ALONE, CHANGE_ONCE,
  CHANGE_MAP_AXES, CHANGE_TRIANGLE_WAVE, CHANGE_GRADIENT, CHANGE_TURBULENCE,
  CHANGE_CASE_SWITCH, CHANGE_CASE_KEYWORD, CHANGE_CASE_NAME, CHANGE_FILE_NAME, CHANGE_STONES,
  CHANGE_IFF, CHANGE_DUMP, CHANGE_OPEN_COMMENT, CHANGE_VERSION,
  CHANGE_COUNT
};

/// The summary text of each kind of change.
extern const char* const Change_text[CHANGE_COUNT];

/// First pass: the declared objects of a file, and the names in its bounds.
void Learn_bounds(const Scene_edit& e, Adapt_run* run);

/// Between the passes: the copies without textures that the bounds need
/// (a declared object with a texture in a bounded_by or clipped_by: 1.0
/// never used the texture, 3.7 stops), named so that no file has the name.
void Choose_bound_twins(Adapt_run* run, const std::vector<const std::string*>& texts);

/// Second pass, first of all: after each such declaration its copy without
/// textures, and in the bounds the copy's name; true when something changed.
bool Adapt_bound_twins(Scene_edit* e, Adapt_run* run);

/// Where the block at p stands for one declared name alone, which the copy
/// has as object { name } (a shape, union, ... or object block holding only
/// that name): the name's position; else 0.
std::size_t Lone_name_of(const Scene_edit& e, const Adapt_run& run, std::size_t p);

/// What a declared value that is such a lone name is declared as: the
/// name's own kind where it is a shape's, else "object" (as the copy has it).
std::string Lone_name_kind(const Adapt_run& run, const std::string& name);

/// Counts one change of a kind.
void Count(Adapt_run* run, int change, long times = 1);

/// First what 1.0 read and ignored and 3.7 refuses becomes comments (in
/// textures, in bounded_by and clipped_by): true when something did. The
/// other rules then work on the text without it, so that a second run
/// over a copy sees what the first one saw.
bool Adapt_ignored(Scene_edit* e, Adapt_run* run);

/// The rewrites of blocks and the ones of single tokens (after the blocks).
void Adapt_blocks(Scene_edit* e, Adapt_run* run);
void Adapt_tokens(Scene_edit* e, Adapt_run* run);

/// The copy with a block comment that the file never closes closed at its
/// end, before its last line end (1.0 read the rest of the file as part of
/// it, 3.7 stops at the end).
std::string Close_open_comment(std::string copy, Adapt_run* run);

/// "#version 1.0;" in front, unless the file sets a version itself.
void Put_version(Scene_edit* e, Adapt_run* run);

/// A file name at p (a string after include, gif, ...) becomes the name of
/// the file found for it (run->targets).
void Adapt_file_name(Scene_edit* e, Adapt_run* run, std::size_t p);

/// Where the string at p names a file (an include file, a picture or a
/// height field): whether it does, and the word before it ("include",
/// "gif", "iff", ...) in *type.
bool Is_file_name(const Scene_edit& e, std::size_t p, std::string* type);

/// The text between the quotes of a string token ("" if it is not closed).
std::string String_contents(const std::string& token);

#endif
