// The two passes over a run's files, the new names between them, the summary.
#include "adapt/passes.h"

#include <map>
#include <set>
#include <utility>

#include "adapt/edit.h"
#include "adapt/inside.h"
#include "adapt/later.h"
#include "adapt/rules.h"
#include "adapt/scan.h"
#include "adapt/words.h"

std::string Version1_text(const std::string& text, std::vector<Dkb_problem>* problems, Adapt_run* run,
                          Scene_language language) {
  if (language == LANGUAGE_COUNT) language = Scene_language_of(text);
  if (Template_language(text) != LANGUAGE_COUNT) return Later_frame_text(text, run);
  if (language != LANGUAGE_DKB212) return text;
  Dkb_translation t = Translate_dkb(text);
  if (problems) problems->insert(problems->end(), t.problems.begin(), t.problems.end());
  if (run) Add_dkb_counts(&run->translated, t.counts);
  return t.text;
}

void Learn_names(const std::string& text, Adapt_run* run, std::vector<File_name_use>* uses) {
  Scene_edit e;
  Read_scene(&e, text);
  Depth d;
  bool camera = false;
  Point last;  // of the file's cameras the last one: POV-Ray renders from it
  for (std::size_t p = 0; p < Size(e); p++) {
    Step(&d, e, p);
    std::string type;
    if (uses && Is_file_name(e, p, &type)) {
      std::string name = String_contents(Token_text(e, p));
      if (!name.empty()) uses->push_back({type, name, Start(e, p)});
    }
    if (d.depth == 0 && Word(e, p) == "fog" && Is_mark(e, p + 1, '{')) run->fog = true;
    Point at;
    if (d.depth == 0 && !(p > 0 && Is_mark(e, p - 1, '=')) && Word(e, p) == "camera" && Is_mark(e, p + 1, '{')) {
      camera = Camera_location(e, run->known, p, &at);  // one not known hides the ones before it
      last = at;
    }
    if (!Is_declaration(e, p, d)) continue;
    Learn_value(e, p + 3, Word(e, p + 1), &run->known);
    // the first token of the value ("union", "sphere", "<", "1", ...)
    std::string value = p + 3 < Size(e) ? Token_text(e, p + 3) : std::string();
    if (!Word(e, p + 3).empty()) value = Word(e, p + 3);
    // a block of one name is that name, as its copy object { name } is
    if (std::size_t lone = Lone_name_of(e, *run, p + 3)) value = Lone_name_kind(*run, Word(e, lone));
    run->declared.emplace(Word(e, p + 1), value);
  }
  Learn_bounds(e, run);
  bool known = false;
  for (const Point& c : run->cameras) known = known || (c.x == last.x && c.y == last.y && c.z == last.z);
  if (camera && !known) run->cameras.push_back(last);
}

void Learn_library(const std::string& text, Adapt_run* run) {
  Scene_edit e;
  Read_scene(&e, text);
  Depth d;
  for (std::size_t p = 0; p < Size(e); p++) {
    Step(&d, e, p);
    if (Is_declaration(e, p, d) && !Word(e, p + 3).empty()) run->library.emplace(Word(e, p + 1), Word(e, p + 3));
  }
}

std::string First_pass(const std::string& text, Scene_language language, Adapt_run* run,
                       std::vector<Dkb_problem>* problems, std::vector<File_name_use>* uses) {
  std::size_t before = problems ? problems->size() : 0;
  std::string version1 = Version1_text(text, problems, run, language);
  if (!problems || problems->size() == before) Learn_names(version1, run, uses);
  return version1;
}

// Declared names that POV-Ray 3.7 keeps for itself get a trailing "_"
// (more if that name is a word of some file too, or taken otherwise).
void Choose_new_names(Adapt_run* run, const std::vector<const std::string*>& texts) {
  Choose_bound_twins(run, texts);
  std::map<std::string, std::set<std::size_t>> taken;  // name -> the numbers of "_" after it in some word
  for (const auto& d : run->declared)
    if (Is_povray37_word(d.first) && !Is_version1_keyword(d.first)) taken[d.first];
  if (taken.empty()) return;
  for (const std::string* text : texts) {
    for (std::size_t at = 0; at < text->size();) {
      Scene_token t = Next_scene_token(*text, at);
      at += t.length;
      if (t.kind != SCENE_WORD || (*text)[t.start + t.length - 1] != '_') continue;
      std::size_t end = t.start + t.length;
      std::size_t base = end;
      while (base > t.start && (*text)[base - 1] == '_') base--;
      auto name = taken.find(text->substr(t.start, base - t.start));
      if (name != taken.end()) name->second.insert(end - base);
    }
  }
  for (const auto& name : taken) {
    std::size_t n = 1;
    while (name.second.count(n) || Is_povray37_word(name.first + std::string(n, '_')) ||
           Is_version1_keyword(name.first + std::string(n, '_')))
      n++;
    run->renamed[name.first] = name.first + std::string(n, '_');
  }
}

namespace {

void Count_case_changes(const Scene_edit& e, Adapt_run* run) {
  Count(run, CHANGE_CASE_SWITCH, e.case_switches);
  Count(run, CHANGE_CASE_KEYWORD, e.case_keywords);
  Count(run, CHANGE_CASE_NAME, e.case_names);
}

}  // namespace

std::string Adapt_file(const std::string& text, Adapt_run* run, Scene_language language, bool included) {
  if (language == LANGUAGE_COUNT) language = Scene_language_of(text);
  if (language == LANGUAGE_POV2 || language == LANGUAGE_POV3) {
    std::string copy = Adapt_later_file(text, language, included, run);
    return included ? copy : Read_as_its_language(std::move(copy), language, run);
  }
  // What 1.0 ignored becomes comments first, until nothing more does (a
  // token made a comment leaves its neighbours next to each other); the
  // text so far keeps its semicolons for the rules after it.
  std::string ignored, twinned;
  const std::string* current = &text;
  if (!run->twins.empty()) {  // the copies of declared objects that bounds use, without textures
    Scene_edit e;
    Read_scene(&e, text);
    for (std::uint32_t s = 0; s < e.semicolons.size(); s++) e.kept.push_back(s);
    if (Adapt_bound_twins(&e, run)) current = &(twinned = Write_copy(e));
  }
  for (int round = 0; round < 8; round++) {
    Scene_edit e;
    Read_scene(&e, *current);
    if (!Adapt_ignored(&e, run)) break;
    if (round == 0) Count_case_changes(e, run);
    for (std::uint32_t s = 0; s < e.semicolons.size(); s++) e.kept.push_back(s);
    ignored = Write_copy(e);
    current = &ignored;
  }
  Scene_edit e;
  Read_scene(&e, *current);
  Count_case_changes(e, run);
  Adapt_blocks(&e, run);
  Adapt_tokens(&e, run);
  Put_version(&e, run);
  return Read_as_its_language(Close_open_comment(Write_copy(e), run), language, run);
}

void Second_pass(Adapt_run* run, const std::vector<Pass_file>& files,
                 const std::function<bool(std::size_t, const std::string&)>& take) {
  for (std::size_t i = 0; i < files.size(); i++) {
    const Pass_file& f = files[i];
    if (f.targets) run->targets = *f.targets;
    else run->targets.clear();
    if (!take(i, Adapt_file(*f.text, run, f.language, f.included))) return;
  }
}

std::vector<Change_count> Changes_made(const Adapt_run& run) {
  std::vector<Change_count> changes;
  for (const auto& d : Dkb_changes(run.translated)) changes.push_back({d.first, d.second});
  for (int c = 0; c < CHANGE_COUNT; c++) {
    long n = c < static_cast<int>(run.count.size()) ? run.count[c] : 0;
    if (n > 0) changes.push_back({Change_text[c], n});
    if (c == CHANGE_INCLUDE)
      for (const auto& r : run.rename_count)
        changes.push_back({"name " + r.first + " -> " + run.renamed.at(r.first) + " (a POV-Ray 3.7 keyword)", r.second});
  }
  for (int c = 0; c < static_cast<int>(run.later.size()); c++)
    if (run.later[c] > 0) changes.push_back({Later_change_text[c], run.later[c]});
  return changes;
}

std::string Summary_text(const std::vector<Change_count>& changes) {
  std::string text;
  for (const Change_count& c : changes) text += std::to_string(c.count) + " " + c.what + "\n";
  return text;
}
