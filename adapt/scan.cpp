// Cutting a scene file into tokens, by the lexical rules of the 1.0 language.
#include "adapt/scan.h"

#include "foundation/ascii.h"

// The end of a block comment opened at `at` ("/*"); comments nest.
static std::size_t Block_comment_end(const std::string& text, std::size_t at) {
  std::size_t depth = 0;
  std::size_t i = at;
  while (i < text.size()) {
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      depth++;
      i += 2;
    } else if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/') {
      i += 2;
      if (--depth == 0) return i;
    } else {
      i++;
    }
  }
  return text.size();
}

// The end of a number starting at `at` (a digit, or "." before a digit).
static std::size_t Number_end(const std::string& text, std::size_t at) {
  std::size_t i = at;
  while (i < text.size() && Is_digit(text[i])) i++;
  if (i < text.size() && text[i] == '.') {
    i++;
    while (i < text.size() && Is_digit(text[i])) i++;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) j++;
    if (j < text.size() && Is_digit(text[j])) {
      while (j < text.size() && Is_digit(text[j])) j++;
      i = j;
    }
  }
  return i;
}

static std::size_t Token_end(const std::string& text, std::size_t at, Scene_token_kind* kind) {
  const std::size_t size = text.size();
  unsigned char c = text[at];
  unsigned char next = at + 1 < size ? text[at + 1] : 0;
  if (Is_blank(c) || c == 0) {
    *kind = SCENE_BLANK;
    std::size_t i = at + 1;
    while (i < size && (Is_blank(text[i]) || text[i] == 0)) i++;
    return i;
  }
  if (c == '/' && next == '/') {
    *kind = SCENE_COMMENT;  // a file with lone CR line ends has its comments end there too
    std::size_t end = text.find_first_of("\r\n", at);
    return end == std::string::npos ? size : end;
  }
  if (c == '/' && next == '*') {
    *kind = SCENE_COMMENT;
    return Block_comment_end(text, at);
  }
  if (c == '"') {
    *kind = SCENE_STRING;
    for (std::size_t i = at + 1; i < size; i++) {
      if (text[i] == '"') return i + 1;
      if (text[i] == '\n' || text[i] == '\r') return i;
    }
    return size;
  }
  if (Is_letter(c) || c == '_') {
    *kind = SCENE_WORD;
    std::size_t i = at + 1;
    while (i < size && Is_word_char(text[i])) i++;
    return i;
  }
  if (Is_digit(c) || (c == '.' && Is_digit(next))) {
    *kind = SCENE_NUMBER;
    return Number_end(text, at);
  }
  *kind = SCENE_MARK;
  return at + 1;
}

Scene_token Next_scene_token(const std::string& text, std::size_t at) {
  Scene_token token;
  std::size_t end = Token_end(text, at, &token.kind);
  token.start = static_cast<std::uint32_t>(at);
  token.length = static_cast<std::uint32_t>(end - at);
  return token;
}

std::vector<Scene_token> Scan_scene(const std::string& text) {
  std::size_t count = 0;  // first the count, so that the table is made once at its size
  for (std::size_t at = 0; at < text.size(); count++) at += Next_scene_token(text, at).length;
  std::vector<Scene_token> tokens;
  tokens.reserve(count);
  for (std::size_t at = 0; at < text.size(); at += tokens.back().length) tokens.push_back(Next_scene_token(text, at));
  return tokens;
}

bool Is_trivia(const Scene_token& token) { return token.kind == SCENE_BLANK || token.kind == SCENE_COMMENT; }

int Open_comments(const std::string& text, const Scene_token& token) {
  if (token.kind != SCENE_COMMENT || token.length < 2 || text[token.start + 1] != '*') return 0;
  int depth = 0;
  for (std::size_t i = token.start; i + 1 < token.start + token.length; i++) {
    if (text[i] == '/' && text[i + 1] == '*') {
      depth++;
      i++;
    } else if (text[i] == '*' && text[i + 1] == '/') {
      depth--;
      i++;
    }
  }
  return depth;
}

std::size_t Byte_order_mark_size(const std::string& text) { return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }
