// The reports of the definition reader and the frame values.
#include "variables/explain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "foundation/ascii.h"
#include "foundation/report.h"
#include "foundation/source.h"
#include "reader/classes.h"
#include "reader/explain.h"
#include "reader/number.h"
#include "reader/reader.h"
#include "variables/variables.h"

void Definition_form(int kind, int frame_count, char* form, std::size_t size) {
  switch (kind) {
    case TOKEN_SPIN:
      std::snprintf(form, size, "a SPIN definition reads: NAME = SPIN <centre> <radii> start-angle end-angle");
      break;
    case TOKEN_MOVE:
      std::snprintf(form, size, "a MOVE definition reads: NAME = MOVE <start> <end>");
      break;
    case TOKEN_POINTS:
      std::snprintf(form, size, "a POINTS definition reads: NAME = POINTS <frame 0> <frame 1> ...: COUNTS + 1 "
                    "vectors, here %d", frame_count + 1);
      break;
    default:
      std::snprintf(form, size, "a CREMENT definition reads: NAME = CREMENT start end");
      break;
  }
}

// The registered definition of that name, or -1.
static int Definition_of(const char* name) {
  for (int i = 0; i < Max_Var; i++)
    if (std::strcmp(Varnames[i], name) == 0) return i;
  return -1;
}

// A name as quoted, with "..." when the word was longer than what is kept.
static const char* Quoted_name_item(const Read_item& item) {
  if (item.length < WORD_SIZE) return Quoted_text(item.text);
  static char text[WORD_SIZE + 8];
  std::snprintf(text, sizeof text, "%s...", Quoted_text(item.text));
  return text;
}

// ---------------------------------------------------------------- 4, 5, 6, 15

void Explain_name(Error_code code, const char* name) {
  const Read_item& item = Item(1);  // the name; the "=" after it is the newest
  Place place = Place_of(item);
  if (code == ERROR_TOO_MANY) {
    Report_error(place, "too many definitions: %s would be the 11th", Quoted_text(name));
    Report_note("zelvorink holds at most 10 variables in all; names whose kind is not known count too");
  } else if (code == ERROR_NAME_TAKEN) {
    Report_error(place, "the name %s is defined a second time", Quoted_text(name));
    int first = Definition_of(name);
    if (first >= 0) Report_note_at(Span(Defined[first].name_at), "its first definition is here");
  } else {
    Report_error(place, "the name %s has %d characters; a name has at most 9", Quoted_name_item(item), item.length);
  }
  Note_causes(Item(2).at, item.at);
}

void Explain_no_frame_count(const char* name, const char* kind) {
  Report_error(Place_of(Item(0)), "the %s definition of %s needs a frame count above 0", kind, Quoted_text(name));
  Report_note(Read_facts.counted ? "COUNTS 0 is in force here; a definition divides by the frame count"
                                  : "COUNTS has not been read yet; a definition divides by the frame count");
  Report_note("put COUNTS with a count above 0 before the definitions; for a single frame that uses variables, "
              "write COUNTS 1, the definitions, then COUNTS 0");
}

// ---------------------------------------------------------------- 13

// The bytes of the description from `at` to `end`, the first 64 KiB of them
// at the most, read at once; their count in *n.
static const unsigned char* Source_span(long long at, long long end, std::size_t* n) {
  static unsigned char bytes[1 << 16];
  *n = 0;
  if (at < 0 || end <= at) return bytes;
  std::size_t want = end - at < static_cast<long long>(sizeof bytes) ? static_cast<std::size_t>(end - at) : sizeof bytes;
  *n = Source_read(at, bytes, want);
  return bytes;
}

// Where the bytes of `key` first stand between `at` and `end` of the
// description (in its first 64 KiB from `at`), or -1.
static long long Find_in_source(const char* key, long long at, long long end) {
  std::size_t n;
  const unsigned char* bytes = Source_span(at, end, &n);
  const unsigned char* k = reinterpret_cast<const unsigned char*>(key);
  const unsigned char* found = std::search(bytes, bytes + n, k, k + std::strlen(key));
  return found == bytes + n ? -1 : at + (found - bytes);
}

// The words that begin the lines of a scene, in DKB's capitals or POV-Ray's
// small letters (compared ignoring case), with or without a '#', and DKB's
// END_OBJECT and the like: no statement of the block begins so.
static bool Is_scene_word(const char* word) {
  static const char* const words[] = {
      "camera", "view_point", "object", "sphere", "plane", "light_source", "texture", "declare", "include",
      "composite", "union", "intersection", "difference", "merge", "box", "quadric", "quartic", "poly", "cubic",
      "triangle", "smooth_triangle", "height_field", "bicubic_patch", "blob", "torus", "cone", "cylinder", "disc",
      "polygon", "prism", "lathe", "sor", "superellipsoid", "text", "fog", "background", "global_settings",
      "default", "max_trace_level", "max_intersections", "version", "color", "colour", "pigment", "finish",
      "normal", "location", "look_at", "translate", "rotate", "scale", "bounded_by", "clipped_by", "sky_sphere",
      "mesh", "isosurface", "atmosphere", "rainbow"};
  if (word[0] == '#') word++;
  for (const char* w : words)
    if (Same_ignoring_case(word, w)) return true;
  return std::strlen(word) > 4 && std::strncmp(word, "END_", 4) == 0;
}

// Whether the word `name` (the item), which no '=' follows, begins scene
// text: a scene's word, a "//" or "/*" comment, a word with a string after
// it, or one with a brace pair behind it on its line that holds what scenes
// hold ('<', '"', '#', '{').
static bool Begins_scene(const char* name, const Read_item& item) {
  if (item.in_work_file || item.length == 0) return false;
  int kind = Get_token(Item(0).text);
  if (kind >= TOKEN_SPIN) return false;  // a definition without its '=': color MOVE ...
  if (Is_scene_word(name)) return true;
  if (Item(0).length > 0 && Item(0).text[0] == '"') return true;  // a string after it
  if (!std::strcmp(name, "/")) {
    int next = Source_byte(item.at + 1);
    return next == '/' || next == '*';
  }
  const Comment_fact& c = Read_facts.comment;
  if (c.at < item.end || c.end < 0 || c.in_work_file) return false;
  std::size_t n;
  const unsigned char* bytes = Source_span(item.end, c.end, &n);
  std::size_t open = static_cast<std::size_t>(c.at - item.end);
  if (open >= n || std::memchr(bytes, '\n', open)) return false;  // not on the name's line
  if (c.inner >= 0) return true;
  for (std::size_t i = open + 1; i < n; i++)
    if (bytes[i] == '<' || bytes[i] == '"' || bytes[i] == '#') return true;
  return false;
}

static bool Look_for_end(const unsigned char* p, std::size_t n, long long at, void* context) {
  const char* k = Token[TOKEN_END_ANIMATION];
  std::size_t length = std::strlen(k);
  if (n < length || std::memcmp(p, k, length) != 0 || (n > length && Is_word_char(p[length]))) return true;
  *static_cast<long long*>(context) = at;
  return false;
}

// A line that begins with END_ANIMATION after the one that holds `at`, or -1.
static long long End_animation_after(long long at) {
  Source_place l;
  long long end = -1;
  if (Source_locate(at, &l)) Each_line(l.line_start, Look_for_end, &end);
  return end;
}

// Scene text where a statement of the block is due: the scene follows the
// definitions with no END_ANIMATION between, or stands before it.
static void End_missing(const Read_item& name, const char* found) {
  long long end = End_animation_after(name.at);
  if (end < 0) {
    Report_error(Place_of(name), "END_ANIMATION is missing before this line: %s begins the scene, but it is read as "
                                 "the name of a definition, and no '=' follows it (found %s)",
                 Quoted_text(name.text), found);
    Report_note("the animation block ends with END_ANIMATION on a line of its own; put it between the definitions "
                "and the scene");
  } else if (!std::strcmp(name.text, "/")) {
    char comment[3] = {'/', static_cast<char>(Source_byte(name.at + 1)), '\0'};
    Report_error(Span(name.at, name.at + 2), "a %s comment of the scene language in the animation block, where "
                                             "comments are written in braces: { ... }", Quoted_text(comment));
  } else {
    Report_error(Place_of(name), "%s begins scene text inside the animation block: it is read as the name of a "
                                 "definition, and no '=' follows it (found %s)", Quoted_text(name.text), found);
    Report_note_at(Span(end), "the animation block ends here; the scene goes after this line");
  }
}

// The comment that hides an END_ANIMATION, read before `at`; null if none.
static const Comment_fact* Hiding_comment(long long at) {
  const Reader_facts& f = Read_facts;
  for (const Comment_fact* c : {&f.run_on, &f.comment})
    if (c->at >= 0 && c->end >= 0 && !c->in_work_file && c->hidden >= 0 && c->end <= at) return c;
  return nullptr;
}

static void Input_ends_in_block() {
  const Read_item& end = Item(0).length == 0 ? Item(0) : Item(1);
  const Comment_fact* hiding = Hiding_comment(end.at + 1);
  if (!hiding && Item(0).length == 0 && Begins_scene(Item(1).text, Item(1))) {
    End_missing(Item(1), "the end of the input");
    Note_causes(Item(2).at, Item(1).at);
    return;
  }
  Report_error(Place_of(end), "the input ends inside the animation block");
  const Comment_fact& last = Read_facts.comment;
  long long hidden = hiding ? hiding->hidden
                     : last.at >= 0 && last.end >= 0 && !last.in_work_file
                         ? Find_in_source(Token[TOKEN_END_ANIMATION], last.at, last.end)
                         : -1;
  if (hidden >= 0) {
    Report_note_at(Span(hidden), "this END_ANIMATION stands inside a comment, which began at the '{' before it and "
                                 "ends at the first '}'; the reader never sees it");
  } else {
    Report_note("END_ANIMATION was never read, so everything after the definitions is read as more of them; put "
                "END_ANIMATION on a line of its own between the definitions and the scene");
  }
  if (hiding) Note_comment_runs_on(*hiding);
  Note_causes(Item(2).at, end.at);
}

// The definition that ends where the name stands, read as the statement before it, or -1.
static int Definition_before_name() {
  if (Max_Var == 0) return -1;
  const Definition_facts& last = Defined[Max_Var - 1];
  const Read_item& before = Item(2);  // the item before the name
  return before.at >= last.name_at && before.at <= last.end ? Max_Var - 1 : -1;
}

// A name that is a piece of a number or vector, left over by the statement before it.
static bool Looks_left_over(const char* name) {
  return Begins_number(static_cast<unsigned char>(name[0])) || name[0] == '<' || name[0] == '>';
}

// A name that begins with a mark of ASCII punctuation (';', ',', ')'): no
// name is meant so.
static bool Begins_with_mark(const char* name) {
  unsigned char c = static_cast<unsigned char>(name[0]);
  return c > 32 && c < 127 && !Is_word_char(c) && c != '#';
}

// A word that the start of END_ANIMATION is (END, END_ANIM), of 3 characters or more.
static bool Begins_end_animation(const char* name) {
  std::size_t n = std::strlen(name);
  char part[WORD_SIZE];
  std::snprintf(part, sizeof part, "%.*s", static_cast<int>(n), Token[TOKEN_END_ANIMATION]);
  return n >= 3 && n < std::strlen(Token[TOKEN_END_ANIMATION]) && Same_ignoring_case(name, part);
}

// The kind that a word which is none is like: one edit away, a kind inside
// it (INCREMENT), or the kind that it and the word after it make (MO VE).
static const char* Kind_like(const char* word, const char* next, bool* pair) {
  *pair = false;
  if (const char* k = Keyword_like(word, TOKEN_SPIN, TOKEN_CREMENT)) return k;
  for (int k = TOKEN_SPIN; k <= TOKEN_CREMENT; k++) {
    char part[WORD_SIZE];
    std::size_t n = std::strlen(Token[k]);
    for (const char* p = word; std::strlen(p) >= n; p++) {
      std::snprintf(part, sizeof part, "%.*s", static_cast<int>(n), p);
      if (Same_ignoring_case(part, Token[k])) return Token[k];
    }
  }
  const char* k = Keyword_like_pair(word, next, TOKEN_SPIN, TOKEN_CREMENT);
  *pair = k != nullptr;
  return k;
}

// A kind word that is the name of a variable: c = b.
static void Note_kind_is_variable(const char* kind_word) {
  int other = Definition_of(kind_word);
  if (other >= 0)
    Report_note_at(Span(Defined[other].name_at), "%s is a variable, defined here, not a kind: a definition gives its "
                                                 "own kind and values, and copies no other", Quoted_text(kind_word));
}

// The word after "=" is no kind, so the definition ended there and the name
// (the item before the newest) is what came after it.
static void Unknown_kind(int index, const char* found) {
  const Definition_facts& d = Defined[index];
  const Read_item& name = Item(1);
  bool pair;
  const char* like = Kind_like(d.kind_word, name.text, &pair);
  char mean[40] = "";
  if (like) std::snprintf(mean, sizeof mean, "; did you mean %s?", like);
  Report_error(Span(d.kind_at, pair ? name.end : d.kind_at + static_cast<long long>(std::strlen(d.kind_word))),
               "%s is no kind (MOVE, SPIN, POINTS or CREMENT)%s", Quoted_text(d.kind_word), mean);
  Report_note_at(Place_of(name), "so the definition of %s ends before it, and %s is read as the name of a new "
                                 "definition, which no '=' follows (found %s)", Quoted_text(Varnames[index]),
                 Quoted_text(name.text), found);
  if (like && Same_ignoring_case(like, d.kind_word)) Report_note("keywords are written in capitals");
  Note_kind_is_variable(d.kind_word);
}

static void Left_over(const char* name, const char* found, int index) {
  const Definition_facts& last = Defined[index];
  char form[200];
  Definition_form(last.kind, last.frame_count, form, sizeof form);
  if (last.odd_at >= 0 && last.kind == TOKEN_CREMENT) {
    // The cause is the vector given for a number.
    char odd[WORD_SIZE] = "";
    long long n = last.odd_end - last.odd_at;
    if (n > 0 && n < WORD_SIZE) Source_read(last.odd_at, reinterpret_cast<unsigned char*>(odd), static_cast<std::size_t>(n));
    Report_error(Span(last.odd_at, last.odd_end), "a vector where CREMENT takes a number: %s is read as the number 0, "
                                                  "and the definition ends inside the vector", Quoted_text(odd));
    Report_note_at(Place_of(Item(1)), "%s is read as the name of a new definition, and no '=' follows it (found %s)",
                   Quoted_text(name), found);
    Report_note("CREMENT takes two numbers, not vectors (c = CREMENT 1 0); for a vector that moves, write MOVE");
    return;
  }
  Report_error(Place_of(Item(1)), "%s is read as the name of a new definition, and no '=' follows it (found %s)",
               Quoted_text(name), found);
  Report_note_at(Span(last.name_at), "the %s definition of %s ends before it; %s", Token[last.kind],
                 Quoted_text(Varnames[index]), form);
  if (last.odd_at >= 0) Report_note_at(Span(last.odd_at), "this is no number and was read as 0: a number was due here");
}

// A misspelt keyword read as a name: the caret on it.
static void Misspelt_keyword(const char* name, const char* found, const char* keyword, bool pair) {
  const Read_item& item = Item(1);
  if (pair) {
    Report_error(Span(Place_of(item).at, Place_of(Item(0)).end), "%s and %s are two words, and %s is read as the name "
                                                                 "of a definition, which no '=' follows; did you "
                                                                 "mean %s?", Quoted_text(name), found,
                 Quoted_text(name), keyword);
    Report_note("a keyword is one word, with '_' where %s has it", keyword);
    return;
  }
  Report_error(Place_of(item), "%s is read as the name of a definition, and no '=' follows it (found %s); did you "
                               "mean %s?", Quoted_text(name), found, keyword);
  if (Same_ignoring_case(name, keyword)) Report_note("keywords are written in capitals");
}

void Explain_missing_equals(const char* name) {
  const Read_item& word = Item(0);
  const Read_item& name_item = Item(1);
  if (word.length == 0 || name_item.length == 0) {
    Input_ends_in_block();
    return;
  }
  const char* found = Quoted_name_item(word);
  int before = Definition_before_name();
  const Comment_fact& last = Read_facts.comment;
  const char* keyword = nullptr;
  bool pair = false;
  if (!std::strcmp(name, "=")) {
    Report_error(Place_of(name_item), "a definition without a name: '=' stands where a statement begins");
    Report_note("a definition reads NAME = KIND ...: ball = MOVE <0 0 0> <1 0 0>");
  } else if (before >= 0 && Defined[before].kind < 0) {
    Unknown_kind(before, found);
  } else if ((keyword = Keyword_like(name, TOKEN_END_ANIMATION, TOKEN_CREMENT)) ||
             (pair = (keyword = Keyword_like_pair(name, word.text, TOKEN_END_ANIMATION, TOKEN_CREMENT)) != nullptr)) {
    Misspelt_keyword(name, found, keyword, pair);
  } else if (Begins_end_animation(name)) {
    Misspelt_keyword(name, found, Token[TOKEN_END_ANIMATION], false);
  } else if (last.at >= 0 && last.inner >= 0 && !last.in_work_file && last.at > Item(2).at &&
             last.end <= name_item.at) {
    // A brace inside a comment, which ended at the first '}'.
    Report_error(Span(last.end - 1), "the comment ends at this '}': comments do not nest, so %s after it is read as "
                                     "the name of a definition, and no '=' follows it (found %s)",
                 Quoted_text(name), found);
    Note_comment_nested(last);
    Report_note("write a comment without braces inside it: { the frames (0 to 4) }");
  } else if (!std::strcmp(name, "}")) {
    Report_error(Place_of(name_item), "this '}' closes no comment: it is read as the name of a definition, and no "
                                      "'=' follows it (found %s)", found);
    Report_note("a comment runs from '{' to the first '}'; comments do not nest");
  } else if (const Comment_fact* hiding = Hiding_comment(name_item.at)) {
    Report_error(Span(hiding->at), "this comment is not closed before END_ANIMATION: it %s, so the animation block "
                                   "does not end there", Comment_extent(*hiding));
    Report_note_at(Span(hiding->hidden), "this END_ANIMATION stands inside the comment, and the reader never sees it: "
                                         "%s, after the comment's end, is read as the name of a definition, and no "
                                         "'=' follows it (found %s)", Quoted_text(name), found);
    Comment_noted(hiding->at);
  } else if (Begins_scene(name, name_item)) {
    End_missing(name_item, found);
  } else if (name[0] == '#') {
    Report_error(Place_of(name_item), "%s is read as the name of a new definition, and no '=' follows it (found %s)",
                 Quoted_text(name), found);
    Report_note("a mark #name stands for a variable's value in the scene template only, after END_ANIMATION");
  } else if (before >= 0 && (Looks_left_over(name) || Begins_with_mark(name))) {
    Left_over(name, found, before);
  } else if (Looks_left_over(name) || Begins_with_mark(name)) {
    const Read_item& two_before = Item(2);
    int used;
    if (two_before.kind == ITEM_NUMBER && (Number_value(two_before.text, &used), used == 0) &&
        !std::strcmp(Item(3).text, Token[TOKEN_COUNTS])) {
      // COUNTS = 10, COUNTS: 10: the cause is the text before the number.
      Report_error(Place_of(two_before), "%s: this %s is read as the frame count (0), and %s after it as the name of "
                                         "a definition, which no '=' follows (found %s)",
                   !std::strcmp(two_before.text, "=") ? "COUNTS is written without '='" : "COUNTS takes a number",
                   Quoted_text(two_before.text), Quoted_text(name), found);
      Report_note("write COUNTS %s", name);
    } else {
      Report_error(Place_of(name_item), "%s is read as the name of a definition, and no '=' follows it (found %s)",
                   Quoted_text(name), found);
      if (Looks_left_over(name))
        Report_note("a number stands where a new statement should begin, and is read as a name");
      else
        Report_note("the statements of the block are written without marks between them (no ';' or ',')");
    }
  } else if (const int kind = Get_token(Item(2).text); kind >= TOKEN_SPIN && Item(2).kind == ITEM_WORD) {
    // MOVE b <...>: a kind before the name, which is skipped.
    Report_error(Place_of(Item(2)), "%s stands before the name: a kind standing alone is skipped, so %s is read as "
                                    "the name of a definition, and no '=' follows it (found %s)", Token[kind],
                 Quoted_text(name), found);
    Report_note("a definition reads NAME = KIND ...: %s = %s ...", Shown_name(name), Token[kind]);
  } else {
    Report_error(Place_of(word), "'=' was expected after %s, found %s", Quoted_text(name), found);
    if (word.text[0] == '=' && word.text[1]) {
      Report_note("'=' is joined to the word after it: write a blank after the '=' (b = MOVE, not b =MOVE)");
    } else {
      Report_note("a word that is no keyword begins a definition, NAME = KIND ..., so '=' must follow %s",
                  Quoted_text(name));
    }
  }
  Note_causes(Item(2).at, Item(1).at);
}

// ---------------------------------------------------------------- 14

// The directives zelvorink-adapt --template takes the '#' from (those of
// POV-Ray 1.0 and 2.0, where it was optional), and those of later versions,
// which always need it.
static bool Is_word_of(const char* name, const char* const* words, std::size_t n) {
  for (std::size_t i = 0; i < n; i++)
    if (!std::strcmp(name, words[i])) return true;
  return false;
}

static bool Is_old_directive(const char* name) {
  static const char* const words[] = {"include", "declare", "default", "version", "max_trace_level",
                                      "max_intersections"};
  return Is_word_of(name, words, sizeof words / sizeof *words);
}

static bool Is_later_directive(const char* name) {
  static const char* const words[] = {"local", "if", "ifdef", "ifndef", "else", "elseif", "end", "while", "for",
                                      "switch", "case", "range", "break", "macro", "undef", "debug", "warning",
                                      "error", "render", "fopen", "fclose", "read", "write", "statistics"};
  return Is_word_of(name, words, sizeof words / sizeof *words);
}

static void Note_definition_in_template(const char* name);

// Whether "name =" stands inside the comment (in its first 64 KiB): a
// definition it swallowed.
static bool Holds_definition_of(const char* name, const Comment_fact& c) {
  if (c.end < 0) return false;
  std::size_t n, length = std::strlen(name);
  const unsigned char* bytes = Source_span(c.at, c.end, &n);
  const unsigned char* k = reinterpret_cast<const unsigned char*>(name);
  for (const unsigned char* p = bytes; (p = std::search(p, bytes + n, k, k + length)) != bytes + n; p++) {
    const unsigned char* after = p + length;
    if (p == bytes || Is_word_char(p[-1]) || (after < bytes + n && Is_word_char(*after))) continue;
    while (after < bytes + n && Is_blank(*after)) after++;
    if (after < bytes + n && *after == '=') return true;
  }
  return false;
}

enum Scene_place { IN_CODE, IN_COMMENT, IN_STRING };

// Where the '#' at `at` stands in the scene: in a comment after "//" on its
// line, or after a "/*" there that is not closed before it; in a string
// after a '"' there that no other closes (a string ends with its line).
static Scene_place Place_in_scene(long long at) {
  Source_place l;
  if (!Source_locate(at, &l)) return IN_CODE;
  bool block = false, string = false;
  for (long long i = l.line_start; i < at; i++) {
    int a = Source_byte(i), b = i + 1 < at ? Source_byte(i + 1) : -1;
    if (block) {
      if (a == '*' && b == '/') block = false, i++;
    } else if (string) {
      string = a != '"';
    } else if (a == '"') {
      string = true;
    } else if (a == '/' && b == '/') {
      return IN_COMMENT;
    } else if (a == '/' && b == '*') {
      block = true;
      i++;
    }
  }
  return block ? IN_COMMENT : string ? IN_STRING : IN_CODE;
}

// A line of the template that reads "name = KIND": a definition after END_ANIMATION.
struct Definition_search {
  const char* name;
  long long at;  // where it stands, or -1
  int kind;
};

static bool Look_for_definition(const unsigned char* p, std::size_t n, long long at, void* context) {
  Definition_search& search = *static_cast<Definition_search*>(context);
  std::size_t length = std::strlen(search.name), i = length;
  if (n <= length || std::memcmp(p, search.name, length) != 0 || Is_word_char(p[i])) return true;
  while (i < n && (p[i] == ' ' || p[i] == '\t')) i++;
  if (i == n || p[i++] != '=') return true;
  while (i < n && (p[i] == ' ' || p[i] == '\t')) i++;
  for (int k = TOKEN_SPIN; k <= TOKEN_CREMENT; k++) {
    std::size_t m = std::strlen(Token[k]);
    if (n - i >= m && !std::memcmp(p + i, Token[k], m) && (n - i == m || !Is_word_char(p[i + m]))) {
      search.at = at;
      search.kind = k;
      return false;
    }
  }
  return true;
}

static void Note_definition_in_template(const char* name) {
  if (std::strlen(name) + 16 > LINE_LOOK) return;
  Definition_search search = {name, -1, -1};
  Each_template_line(Look_for_definition, &search);
  if (search.at < 0) return;
  Report_note_at(Span(search.at), "this definition of %s stands after END_ANIMATION, in the scene template: it is "
                                  "scene text, copied into every frame; move it into the animation block, before "
                                  "END_ANIMATION", Quoted_text(name));
}

static const char Template_tool[] =
    "zelvorink-adapt --template OUTDIR FILE... writes a copy of a scene that zelvorink takes as a template: its "
    "directives without their '#' (include \"colors.inc\", declare X = ...), which zelvorink-adapt puts back when "
    "it adapts the frames (zelvorink-render runs it), and a '#' in a comment or a string made harmless; then add "
    "the #name marks for the values and put the ANIMATION block in front";

void Explain_reference(const char* name, long long mark) {
  const Read_item& item = Item(0);
  long long at = Template_offset(mark);
  Place place = Span(at, Place_of(item).end);
  if (item.length == 0) {
    Report_error(Span(at), "'#' at the end of the template, with no name after it");
    Report_note("every '#' in the template marks a variable reference; the template cannot hold a plain '#'");
  } else {
    char mark_text[WORD_SIZE + 1];
    std::snprintf(mark_text, sizeof mark_text, "#%s", name);
    Report_error(place, "the reference %s names no variable", Quoted_text(mark_text));
    int exact = Definition_of(name);
    if (exact >= 0) {
      const Definition_facts& d = Defined[exact];
      bool pair;
      const char* kind = Kind_like(d.kind_word, "", &pair);
      char mean[40] = "";
      if (kind) std::snprintf(mean, sizeof mean, "; did you mean %s?", kind);
      Report_note_at(Span(d.name_at), "%s is defined here, but its kind %s is none of MOVE, SPIN, POINTS, CREMENT, "
                                      "so it has no value%s", Quoted_text(name), Quoted_text(d.kind_word), mean);
      Note_kind_is_variable(d.kind_word);
    }
    int like = -1, prefix = -1, hashed = -1;
    for (int i = 0; exact < 0 && i < Max_Var; i++) {
      if (Defined[i].kind < 0) continue;
      if (Varnames[i][0] == '#') {  // its mark would be ##name: no name like it is meant
        if (hashed < 0 && !std::strcmp(Varnames[i] + 1, name)) hashed = i;
        continue;
      }
      std::size_t n = std::strlen(Varnames[i]);
      if (like < 0 && Similar_names(name, Varnames[i])) like = i;
      if (prefix < 0 && n < std::strlen(name) && !std::strncmp(name, Varnames[i], n)) prefix = i;
    }
    if (hashed >= 0) {
      Report_note_at(Span(Defined[hashed].name_at), "%s is defined here, with the '#' as part of its name; write the "
                                                    "definition without it: %s = %s ...", Quoted_text(Varnames[hashed]),
                     Shown_name(name), Token[Defined[hashed].kind]);
    } else if (like >= 0) {
      Report_note_at(Span(Defined[like].name_at), "did you mean #%s? it is defined here%s", Shown_name(Varnames[like]),
                     Same_ignoring_case(name, Varnames[like]) ? "; names are case-sensitive" : "");
    } else if (prefix >= 0) {
      const char* rest = name + std::strlen(Varnames[prefix]);
      Report_note_at(Span(Defined[prefix].name_at), "did you mean #%s followed by %s? a name goes on through "
                                                    "letters, digits and '_', so put a blank or another character "
                                                    "after #%s", Shown_name(Varnames[prefix]), Quoted_text(rest),
                     Shown_name(Varnames[prefix]));
    }
    for (const char* k : Token)
      if (!std::strcmp(name, k)) Report_note("%s is a keyword of the animation block, not a variable", k);
    if (exact < 0) Note_definition_in_template(name);
    const Reader_facts& f = Read_facts;
    for (const Comment_fact* c : {&f.run_on, &f.nested, &f.comment}) {
      if (c->at < 0 || c->in_work_file || !Holds_definition_of(name, *c)) continue;
      Report_note_at(Span(c->at), "the definition of %s stands inside the comment that begins here, which %s%s",
                     Quoted_text(name), Comment_extent(*c), c->inner >= 0 ? " (comments do not nest)" : "");
      break;
    }
    Scene_place in = Place_in_scene(at);
    if (in != IN_CODE) {
      Report_note("this '#' stands in a %s of the scene: zelvorink does not read the scene's %s, and every '#' "
                  "in the template marks a reference", in == IN_COMMENT ? "comment" : "string",
                  in == IN_COMMENT ? "comments" : "strings");
      Report_note("%s", Template_tool);
    } else if (Is_old_directive(name)) {
      Report_note("every '#' in the template marks a variable reference, so the template cannot hold %s",
                  Quoted_text(mark_text));
      Report_note("%s", Template_tool);
    } else if (Is_later_directive(name)) {
      Report_note("%s is a directive of later POV-Ray versions (3.0 on), which always needs its '#': no "
                  "template can hold it, and zelvorink-adapt --template refuses it too; write the scene without it",
                  Quoted_text(mark_text));
    }
  }
  if (OUTPUT->fd >= 0 || OUTPUT->name[0])
    Report_note("%s is left incomplete: it holds this frame up to the '#'", Shown_name(OUTPUT->name));
  Source_place l;
  if (Source_locate(at, &l) && l.line != static_cast<long long>(Zeile))
    Report_note("the line in the console's report, [%u], is where the animation block ended (with the line feeds "
                "read after '#' marks); the reference stands on line %lld", static_cast<unsigned>(Zeile), l.line);
}

// ---------------------------------------------------------------- warnings

static Warning Hash_name, Degrees, Unused;

void Explain_hash_name(const char* name, long long name_at) {
  if (!Warn(&Hash_name, Span(name_at, name_at + static_cast<long long>(std::strlen(name))))) return;
  char mark[WORD_SIZE + 1];
  std::snprintf(mark, sizeof mark, "#%s", name);
  Warning_says(&Hash_name, "the name %s begins with '#', which is part of it: its mark in the template would be %s",
               Quoted_text(name), Quoted_text(mark));
  if (name[1])
    Warning_notes(&Hash_name, NO_PLACE, "a definition names its variable without the '#' (%s = ...); the template "
                                        "marks it %s", Shown_name(name + 1), Shown_name(name));
}

void Explain_spin_span(const char* name, double start, double end, int frames) {
  // Angles are radians. Between two frames a film shows a turn only while it
  // is less than half a turn (pi): a larger step looks like a turn the other
  // way, or none. So no SPIN in radians steps by more than pi a frame; one
  // written in degrees does, whenever its span is spread over 50 frames or
  // fewer (90 degrees over up to 28 frames, 360 over any count). A span of
  // two turns (4 pi) at the least, so that one turn in one frame (0 6.2832
  // with COUNTS 1) is not taken for degrees.
  const double pi = 3.141592653589793;
  double span = end - start;
  if (frames <= 0 || !(std::fabs(span) > 4 * pi) || !(std::fabs(span) / frames > pi)) return;
  const Read_item& to = Item(0);
  const Read_item& from = Item(1);
  if (!Warn(&Degrees, Span(Place_of(from).at, Place_of(to).end))) return;
  Warning_says(&Degrees, "the SPIN %s turns by %g radians, %.1f turns, %g a frame: angles are radians, and %g looks "
                         "like degrees", Quoted_text(name), span, span / (2 * pi), span / frames, span);
  Warning_notes(&Degrees, NO_PLACE, "a whole turn is 6.2832 radians (360 degrees); degrees times 0.017453 give "
                                    "radians: %g degrees is %.4f", span, span * pi / 180);
}

void Explain_unused() {
  for (int i = 0; i < Max_Var; i++) {
    const Definition_facts& d = Defined[i];
    if (d.used || Varnames[i][0] == '#') continue;  // a name with '#' is warned of where it stands
    const char* name = Varnames[i];
    if (!Warn(&Unused, Span(d.name_at, d.name_at + static_cast<long long>(std::strlen(name))))) continue;
    if (d.kind < 0)
      Warning_says(&Unused, "%s is defined but never used, and its kind %s is none of MOVE, SPIN, POINTS, CREMENT",
                   Quoted_text(name), Quoted_text(d.kind_word));
    else
      Warning_says(&Unused, "%s is defined but never used: the template holds no #%s", Quoted_text(name),
                   Shown_name(name));
    Warning_notes(&Unused, NO_PLACE, "a #name in the scene template puts the variable's value there; remove a "
                                     "definition that no frame needs");
  }
}
