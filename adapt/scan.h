// The scene language's tokens: the text of a scene file cut into blanks,
// comments, strings, words, numbers and marks, every byte in exactly one
// token, so that the tokens laid end to end give the file back.
#ifndef ZELVORINK_ADAPT_SCAN_H
#define ZELVORINK_ADAPT_SCAN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum Scene_token_kind {
  SCENE_BLANK,    // spaces, tabs, CR, LF and other control bytes
  SCENE_COMMENT,  // "//" up to the line end (LF or CR, not included), or "/* */", nested
  SCENE_STRING,   // '"' up to the next '"' on the same line (no escapes)
  SCENE_WORD,     // a letter or "_", then letters, digits and "_"
  SCENE_NUMBER,   // digits, an optional "." and digits, an optional exponent
  SCENE_MARK      // any other single byte: { } < > = ; # + - ...
};

// Offsets are 32 bits: the adapter takes files below 4 GiB (Max_scene_size),
// and a token record is 12 bytes.
struct Scene_token {
  Scene_token_kind kind;
  std::uint32_t start;
  std::uint32_t length;
};

/// The largest text the tokens can describe.
constexpr std::size_t Max_scene_size = 0xFFFFFFFEu;

/// The token that starts at `at` (< text.size()). Never fails: a comment
/// that is not closed runs to the end of the text, a string to the end of
/// its line.
Scene_token Next_scene_token(const std::string& text, std::size_t at);

/// Cuts the whole of `text` (at most Max_scene_size bytes) into tokens.
std::vector<Scene_token> Scan_scene(const std::string& text);

/// How many block comments the comment `token` leaves open at its end
/// ("/*" and "*/" nest): 0 for one closed, and for a line comment.
int Open_comments(const std::string& text, const Scene_token& token);

/// Blanks and comments: what the scene language skips between tokens.
bool Is_trivia(const Scene_token& token);

/// The size of the UTF-8 byte order mark `text` starts with (3), or 0: a
/// copy keeps it in front of anything it puts there.
std::size_t Byte_order_mark_size(const std::string& text);

#endif
