// Reading a scene file into its significant tokens and writing its copy
// with the edits made.
#include "adapt/edit.h"

#include "adapt/words.h"

namespace {

std::string Lower(const std::string& word) {
  std::string lower = word;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace

std::size_t Size(const Scene_edit& e) { return e.sig.size(); }

std::string Token_text(const Scene_edit& e, std::size_t p) { return e.text->substr(e.sig[p].start, e.sig[p].length); }

std::string Word(const Scene_edit& e, std::size_t p) {
  if (p >= Size(e) || e.sig[p].kind != SCENE_WORD) return std::string();
  auto folded = e.folded.find(p);
  return folded != e.folded.end() ? folded->second : Token_text(e, p);
}

bool Is_mark(const Scene_edit& e, std::size_t p, char mark) {
  return p < Size(e) && e.sig[p].kind == SCENE_MARK && (*e.text)[e.sig[p].start] == mark;
}

bool Is_kind(const Scene_edit& e, std::size_t p, Scene_token_kind kind) { return p < Size(e) && e.sig[p].kind == kind; }

std::size_t Close_of(const Scene_edit& e, std::size_t p) {
  auto c = e.close.find(p);
  return c != e.close.end() ? c->second : Size(e);
}

void Replace(Scene_edit* e, std::size_t p, const std::string& text) {
  Token_edit& edit = e->edits[p];
  edit.replacement = text;
  edit.replaced = true;
}

bool Is_replaced(const Scene_edit& e, std::size_t p) {
  auto edit = e.edits.find(p);
  return edit != e.edits.end() && edit->second.replaced;
}

void Put_before(Scene_edit* e, std::size_t p, const std::string& text) { e->edits[p].before += text; }

void Put_after(Scene_edit* e, std::size_t p, const std::string& text) {
  Token_edit& edit = e->edits[p];
  edit.after = text + edit.after;
}

bool One_of(const std::string& word, std::initializer_list<const char*> list) {
  for (const char* w : list)
    if (word == w) return true;
  return false;
}

// Cuts the file into its significant tokens and finds the block ends. The
// 1.0 tokenizer swallows case_sensitive_yes, _no and _opt (any capitals)
// and from there on reads keywords (with _no also names) without regard to
// capitals; POV-Ray 3.7 knows neither, so a switch becomes a comment and the
// words after it are written the way the switch made them read.
void Read_scene(Scene_edit* e, const std::string& text) {
  enum { SENSITIVE, INSENSITIVE, KEYWORDS_ONLY } mode = SENSITIVE;
  std::map<std::string, std::string> first_spelling;
  std::vector<std::size_t> open;
  e->text = &text;
  for (std::size_t at = 0; at < text.size();) {
    Scene_token token = Next_scene_token(text, at);
    at += token.length;
    if (Is_trivia(token)) continue;
    std::size_t p = e->sig.size();
    if (token.kind == SCENE_WORD) {
      std::string word = text.substr(token.start, token.length);
      std::string lower = Lower(word);
      if (lower == "case_sensitive_yes" || lower == "case_sensitive_no" || lower == "case_sensitive_opt") {
        mode = lower == "case_sensitive_yes" ? SENSITIVE : lower == "case_sensitive_no" ? INSENSITIVE : KEYWORDS_ONLY;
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
        e->folded[p] = reads;
        Replace(e, p, reads);
      }
    }
    e->sig.push_back(token);
    if (Is_mark(*e, p, '}') && !open.empty()) {
      e->close[open.back()] = p;
      open.pop_back();
    }
    if (Is_mark(*e, p, '{')) open.push_back(p);
  }
  for (std::size_t p : open) e->close[p] = e->sig.size();
}

void Step(Depth* d, const Scene_edit& e, std::size_t p) {
  if (d->opens) d->depth++;
  if (Is_mark(e, p, '}') && d->depth > 0) d->depth--;
  d->opens = Is_mark(e, p, '{');
}

bool Is_declaration(const Scene_edit& e, std::size_t p, const Depth& d) {
  return d.depth == 0 && Word(e, p) == "declare" && Is_kind(e, p + 1, SCENE_WORD) && Is_mark(e, p + 2, '=');
}

static const char Byte_order_mark[] = "\xEF\xBB\xBF";

// The text from `from` to `to` as it is, but for the swallowed words in it.
static void Copy_between(const Scene_edit& e, std::size_t from, std::size_t to, std::size_t* next_swallowed, std::string* out) {
  while (*next_swallowed < e.swallowed.size() && e.swallowed[*next_swallowed].start < to) {
    const Swallowed& s = e.swallowed[(*next_swallowed)++];
    out->append(*e.text, from, s.start - from);
    *out += s.replacement;
    from = s.start + s.length;
  }
  out->append(*e.text, from, to - from);
}

std::string Write_copy(const Scene_edit& e) {
  const std::string& text = *e.text;
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 16);
  std::size_t at = 0;
  if (text.compare(0, 3, Byte_order_mark) == 0) {
    out += Byte_order_mark;
    at = 3;
  }
  out += e.prefix;
  std::size_t next_swallowed = 0;
  for (std::size_t p = 0; p < Size(e); p++) {
    const Scene_token& t = e.sig[p];
    if (t.start < at) continue;  // the byte order mark
    Copy_between(e, at, t.start, &next_swallowed, &out);
    auto edit = e.edits.find(p);
    if (edit == e.edits.end()) {
      out.append(text, t.start, t.length);
    } else {
      // a "/" right before an opening comment would make it a line comment
      if (!out.empty() && out.back() == '/' && edit->second.before.compare(0, 2, "/*") == 0) out += ' ';
      out += edit->second.before;
      if (edit->second.replaced) out += edit->second.replacement;
      else out.append(text, t.start, t.length);
      out += edit->second.after;
    }
    at = t.start + t.length;
  }
  Copy_between(e, at, text.size(), &next_swallowed, &out);
  return out;
}

