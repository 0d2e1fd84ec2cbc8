// A scene file being adapted: its significant tokens, where its blocks
// end, the words as the 1.0 tokenizer read them, and the edits that make
// the copy. Positions are indexes into the significant tokens (no blanks,
// no comments: what lies between two of them is copied as it is).
#ifndef ZELVORINK_ADAPT_EDIT_H
#define ZELVORINK_ADAPT_EDIT_H

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "adapt/scan.h"

// What one token gets: text in front of it, text after it, or another text
// in its place.
struct Token_edit {
  std::string before;
  std::string after;
  std::string replacement;
  bool replaced = false;
};

// A word the 1.0 tokenizer swallowed (a case switch), written as a comment.
struct Swallowed {
  std::size_t start;
  std::size_t length;
  std::string replacement;
};

// One file being adapted.
struct Scene_edit {
  const std::string* text;
  std::vector<Scene_token> sig;
  std::map<std::size_t, std::size_t> close;   // position of a "{" -> position of its "}" (or sig.size())
  std::map<std::size_t, std::string> folded;  // position -> the word as 1.0 read it, where that differs
  std::map<std::size_t, Token_edit> edits;
  std::vector<Swallowed> swallowed;
  std::string prefix;                         // goes in front (after a byte order mark)
  long case_switches = 0;                     // case_sensitive_... words
  long case_keywords = 0;                     // keywords they made read in lower case
  long case_names = 0;                        // names they made read as first written
};

/// Reads `text` (which must outlive the record) into `e`.
void Read_scene(Scene_edit* e, const std::string& text);

/// The copy: the text with every edit made.
std::string Write_copy(const Scene_edit& e);

std::size_t Size(const Scene_edit& e);
/// The bytes of the token at p.
std::string Token_text(const Scene_edit& e, std::size_t p);
/// The word at p as the language reads it, or "" when p holds no word (or
/// is out of range).
std::string Word(const Scene_edit& e, std::size_t p);
bool Is_mark(const Scene_edit& e, std::size_t p, char mark);
bool Is_kind(const Scene_edit& e, std::size_t p, Scene_token_kind kind);
/// The position of the "}" that closes the "{" at p (Size(e) if none does).
std::size_t Close_of(const Scene_edit& e, std::size_t p);

void Replace(Scene_edit* e, std::size_t p, const std::string& text);
bool Is_replaced(const Scene_edit& e, std::size_t p);
void Put_before(Scene_edit* e, std::size_t p, const std::string& text);
void Put_after(Scene_edit* e, std::size_t p, const std::string& text);

// The braces open around each position, worked out as a loop goes forward:
// call Step for every position in order; `depth` is then the depth at it.
struct Depth {
  std::size_t depth = 0;
  bool opens = false;  // the position before was a "{"
};

void Step(Depth* d, const Scene_edit& e, std::size_t p);

/// "declare NAME =" or "#declare NAME =" at p (the word declare), standing
/// as a statement (outside every block).
bool Is_declaration(const Scene_edit& e, std::size_t p, const Depth& d);

bool One_of(const std::string& word, std::initializer_list<const char*> list);

#endif
