// Reading a scene file into its significant tokens and writing its copy
// with the edits made.
#include "adapt/edit.h"

#include <algorithm>
#include <numeric>

#include "adapt/words.h"
#include "foundation/ascii.h"

namespace {

std::uint32_t Text_id(Scene_edit* e, const std::string& text) {
  if (e->texts.empty()) {
    e->texts.emplace_back();
    e->text_index.emplace(std::string(), 0);
  }
  auto found = e->text_index.find(text);
  if (found != e->text_index.end()) return found->second;
  std::uint32_t id = static_cast<std::uint32_t>(e->texts.size());
  e->texts.push_back(text);
  e->text_index.emplace(text, id);
  return id;
}

void Add_edit(Scene_edit* e, std::size_t p, Edit_place place, const std::string& text) {
  e->edits.push_back({static_cast<std::uint32_t>(p), Text_id(e, text), place});
}

// Whether `next` written right after `last` would make one token of two,
// or open a comment: a word into a word, "/" into "/" or "/*", "*" into "/".
bool Would_join(char last, char next) {
  return (Is_word_char(last) && Is_word_char(next)) || (last == '/' && (next == '/' || next == '*')) ||
         (last == '*' && next == '/');
}

// Appends bytes to the copy; where `check` is set and they would run into
// what the copy ends with, a blank first.
void Append(std::string* out, const char* bytes, std::size_t n, bool check) {
  if (n == 0) return;
  if (check && !out->empty() && Would_join(out->back(), bytes[0])) *out += ' ';
  out->append(bytes, n);
}

void Append(std::string* out, const std::string& bytes, bool check) { Append(out, bytes.data(), bytes.size(), check); }

// Writing a copy: where the text has been copied to, the next swallowed
// word and semicolon, and whether the last bytes written were an edit's.
struct Writer {
  const Scene_edit& e;
  std::string out;
  std::size_t at = 0;
  std::size_t next_swallowed = 0;
  std::size_t next_semicolon = 0;
  std::size_t next_kept = 0;
  bool after_edit = false;
};

// The text up to `to` as it is, but for the swallowed words and the
// semicolons in it.
void Copy_to(Writer* w, std::size_t to) {
  const std::string& text = *w->e.text;
  for (;;) {
    std::size_t swallowed = w->next_swallowed < w->e.swallowed.size() ? w->e.swallowed[w->next_swallowed].start : to;
    std::size_t semicolon = w->next_semicolon < w->e.semicolons.size() ? w->e.semicolons[w->next_semicolon] : to;
    std::size_t event = std::min(std::min(swallowed, semicolon), to);
    Append(&w->out, text.data() + w->at, event - w->at, w->after_edit);
    if (event > w->at) w->after_edit = false;
    w->at = event;
    if (event == to) return;
    if (event == swallowed) {
      const Swallowed& s = w->e.swallowed[w->next_swallowed++];
      Append(&w->out, s.replacement, true);
      w->at = s.start + s.length;
      w->after_edit = true;
    } else {
      bool kept = w->next_kept < w->e.kept.size() && w->e.kept[w->next_kept] == w->next_semicolon;
      if (kept) w->next_kept++;
      w->next_semicolon++;
      w->out += kept ? ';' : ' ';
      w->at = event + 1;
    }
  }
}

}  // namespace

std::size_t Size(const Scene_edit& e) { return e.sig.size(); }

std::uint32_t Start(const Scene_edit& e, std::size_t p) { return e.sig[p]; }

Scene_token Token_at(const Scene_edit& e, std::size_t p) { return Next_scene_token(*e.text, e.sig[p]); }

std::string Token_text(const Scene_edit& e, std::size_t p) {
  Scene_token t = Token_at(e, p);
  return e.text->substr(t.start, t.length);
}

namespace {

// The kind of a significant token, from its first bytes (what Next_scene_token would say).
Scene_token_kind Kind_at(const Scene_edit& e, std::size_t p) {
  const std::string& text = *e.text;
  std::size_t at = e.sig[p];
  unsigned char c = static_cast<unsigned char>(text[at]);
  if (Is_letter(c) || c == '_') return SCENE_WORD;
  if (Is_digit(c) || (c == '.' && at + 1 < text.size() && Is_digit(text[at + 1])))
    return SCENE_NUMBER;
  return c == '"' ? SCENE_STRING : SCENE_MARK;
}

}  // namespace

std::string Word(const Scene_edit& e, std::size_t p) {
  if (p >= Size(e) || Kind_at(e, p) != SCENE_WORD) return std::string();
  if (e.flags[p] & TOKEN_FOLDED) {
    auto f = std::lower_bound(e.folded.begin(), e.folded.end(), std::make_pair(static_cast<std::uint32_t>(p), 0u));
    return e.texts[f->second];
  }
  return Token_text(e, p);
}

bool Is_mark(const Scene_edit& e, std::size_t p, char mark) {
  return p < Size(e) && (*e.text)[e.sig[p]] == mark && Kind_at(e, p) == SCENE_MARK;
}

bool Is_kind(const Scene_edit& e, std::size_t p, Scene_token_kind kind) { return p < Size(e) && Kind_at(e, p) == kind; }

std::size_t Close_of(const Scene_edit& e, std::size_t p) {
  auto c = std::lower_bound(e.close.begin(), e.close.end(), std::make_pair(static_cast<std::uint32_t>(p), 0u));
  return c != e.close.end() && c->first == p ? c->second : Size(e);
}

void Replace(Scene_edit* e, std::size_t p, const std::string& text) {
  Add_edit(e, p, EDIT_REPLACE, text);
  e->flags[p] |= TOKEN_REPLACED;
}

bool Is_replaced(const Scene_edit& e, std::size_t p) { return p < Size(e) && (e.flags[p] & TOKEN_REPLACED); }

void Put_before(Scene_edit* e, std::size_t p, const std::string& text) { Add_edit(e, p, EDIT_BEFORE, text); }

void Put_after(Scene_edit* e, std::size_t p, const std::string& text) { Add_edit(e, p, EDIT_AFTER, text); }

bool One_of(const std::string& word, std::initializer_list<const char*> list) {
  for (const char* w : list)
    if (word == w) return true;
  return false;
}

namespace {

bool Holds_comment_mark(const std::string& text, std::size_t start, std::size_t length) {
  for (std::size_t i = start; i + 1 < start + length; i++)
    if ((text[i] == '/' && text[i + 1] == '*') || (text[i] == '*' && text[i + 1] == '/')) return true;
  return false;
}

// Whether "/*" or "*/" stands in the text from the token at `first` to the
// end of the one at `last`, its block comments aside (they nest): in a line
// comment, or made by a "*" and a "/" next to each other.
bool Comment_mark_within(const Scene_edit& e, std::size_t first, std::size_t last) {
  const std::string& text = *e.text;
  Scene_token end = Token_at(e, last);
  std::string seen;
  for (std::size_t at = Start(e, first); at < end.start + end.length;) {
    Scene_token t = Next_scene_token(text, at);
    at += t.length;
    if (t.kind == SCENE_COMMENT && text.compare(t.start, 2, "/*") == 0) seen += ' ';
    else seen.append(text, t.start, t.length);
  }
  return Holds_comment_mark(seen, 0, seen.size());
}

}  // namespace

bool Comment_out(Scene_edit* e, std::size_t first, std::size_t last) {
  for (std::size_t p = first; p <= last; p++) {
    Scene_token t = Token_at(*e, p);
    if (t.kind == SCENE_STRING && Holds_comment_mark(*e->text, t.start, t.length)) return false;
  }
  bool one = !Comment_mark_within(*e, first, last);
  for (std::size_t p = first; p <= last; p = one ? last + 1 : p + 1) {
    Put_before(e, p, "/* ");
    Put_after(e, one ? last : p, " */");
  }
  return true;
}

// Cuts the file into its significant tokens and finds the block ends. The
// 1.0 tokenizer swallows case_sensitive_yes, _no and _opt (any capitals)
// and from there on reads keywords (with _no also names) without regard to
// capitals; POV-Ray 3.7 knows neither, so a switch becomes a comment and the
// words after it are written the way the switch made them read.
void Read_scene(Scene_edit* e, const std::string& text) {
  enum { SENSITIVE, INSENSITIVE, KEYWORDS_ONLY } mode = SENSITIVE;
  std::unordered_map<std::string, std::string> first_spelling;
  std::vector<std::uint32_t> open;
  e->text = &text;
  // First the counts, so that every table is made once at its size.
  std::size_t tokens = 0, semicolons = 0, opens = 0;
  for (std::size_t at = 0; at < text.size();) {
    Scene_token token = Next_scene_token(text, at);
    at += token.length;
    if (Is_trivia(token)) continue;
    char c = text[token.start];
    if (token.kind == SCENE_MARK && c == ';') semicolons++;
    else tokens++;
    if (token.kind == SCENE_MARK && c == '{') opens++;
  }
  e->sig.reserve(tokens);
  e->flags.reserve(tokens);
  e->semicolons.reserve(semicolons);
  e->close.reserve(opens);
  open.reserve(opens);
  for (std::size_t at = 0; at < text.size();) {
    Scene_token token = Next_scene_token(text, at);
    at += token.length;
    if (Is_trivia(token)) continue;
    if (token.kind == SCENE_MARK && text[token.start] == ';') {
      e->semicolons.push_back(token.start);
      continue;
    }
    std::uint32_t p = static_cast<std::uint32_t>(e->sig.size());
    std::uint8_t flags = 0;
    if (token.kind == SCENE_WORD) {
      std::string word = text.substr(token.start, token.length);
      std::string lower = Lower_case(word);
      if (Case_switch s = Case_switch_of(word)) {
        mode = s == CASE_SWITCH_YES ? SENSITIVE : s == CASE_SWITCH_NO ? INSENSITIVE : KEYWORDS_ONLY;
        e->swallowed.push_back({token.start, token.length, "/* " + word + " */"});
        e->case_switches++;
        continue;
      }
      std::string reads = word;
      if (mode != SENSITIVE && Is_version1_keyword(lower)) {
        reads = lower;
        if (reads != word) e->case_keywords++;
      } else if (mode == INSENSITIVE) {
        reads = first_spelling.emplace(lower, word).first->second;
        if (reads != word) e->case_names++;
      }
      if (reads != word) {
        std::uint32_t id = Text_id(e, reads);
        e->folded.emplace_back(p, id);
        e->edits.push_back({p, id, EDIT_REPLACE});
        flags = TOKEN_FOLDED;  // a rule may still put another text in its place
      }
    }
    e->sig.push_back(token.start);
    e->flags.push_back(flags);
    if (Is_mark(*e, p, '}') && !open.empty()) {
      e->close.emplace_back(open.back(), p);
      open.pop_back();
    }
    if (Is_mark(*e, p, '{')) open.push_back(p);
  }
  for (std::uint32_t p : open) e->close.emplace_back(p, static_cast<std::uint32_t>(e->sig.size()));
  std::sort(e->close.begin(), e->close.end());
}

void Step(Depth* d, const Scene_edit& e, std::size_t p) {
  if (d->opens) d->depth++;
  if (Is_mark(e, p, '}') && d->depth > 0) d->depth--;
  d->opens = Is_mark(e, p, '{');
}

std::size_t Depth_after(const Depth& d) { return d.depth + (d.opens ? 1 : 0); }

bool Is_declaration(const Scene_edit& e, std::size_t p, const Depth& d) {
  return d.depth == 0 && Word(e, p) == "declare" && Is_kind(e, p + 1, SCENE_WORD) && Is_mark(e, p + 2, '=');
}

std::string Write_copy(const Scene_edit& e) {
  const std::string& text = *e.text;
  Writer w{e, std::string()};
  w.out.reserve(text.size() + text.size() / 8 + 16);
  w.at = Byte_order_mark_size(text);
  w.out.append(text, 0, w.at);
  Append(&w.out, e.prefix, false);
  std::vector<std::uint32_t> order(e.edits.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&e](std::uint32_t a, std::uint32_t b) { return e.edits[a].at < e.edits[b].at; });
  std::size_t next_edit = 0;
  std::string after;
  for (std::size_t p = 0; p < Size(e); p++) {
    if (Start(e, p) < w.at) continue;  // the byte order mark
    Scene_token t = Token_at(e, p);
    Copy_to(&w, t.start);
    const std::string* replacement = nullptr;
    after.clear();
    bool edited = false;
    for (; next_edit < order.size() && e.edits[order[next_edit]].at == p; next_edit++) {
      const Token_edit& edit = e.edits[order[next_edit]];
      const std::string& piece = e.texts[edit.text];
      edited = true;
      if (edit.place == EDIT_BEFORE) {
        Append(&w.out, piece, true);
        w.after_edit = true;
      } else if (edit.place == EDIT_AFTER) {
        after.insert(0, piece);
      } else {
        replacement = &piece;
      }
    }
    if (replacement) Append(&w.out, *replacement, true);
    else Append(&w.out, text.data() + t.start, t.length, w.after_edit);
    Append(&w.out, after, edited);
    w.after_edit = edited;
    w.at = t.start + t.length;
  }
  Copy_to(&w, text.size());
  return std::move(w.out);
}
