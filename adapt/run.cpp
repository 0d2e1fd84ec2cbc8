// The files of a run: read once, found, checked.
#include "adapt/run.h"

#include "adapt/copies.h"
#include "adapt/dkb_scan.h"
#include "adapt/dkb_words.h"
#include "adapt/files.h"
#include "adapt/report.h"
#include "adapt/scan.h"
#include "foundation/ascii.h"
#include "foundation/platform.h"


const std::size_t Max_read = Max_scene_size;

namespace {

// What identifies a file: its path with links resolved (as given when it
// has none, a pipe say).
std::string Identity(const std::string& path) {
  std::string real;
  return Real_name(path.c_str(), &real) ? real : path;
}

}  // namespace

bool Add_file(Run_files* r, const std::string& path, const std::string& name, std::size_t included_by) {
  const Scene_language includer = included_by == NO_RUN_FILE ? LANGUAGE_COUNT : r->files[included_by].language;
  Run_file f;
  f.path = path;
  f.folder = Generic_name(Parent_of(path));
  f.name = name;
  std::string text, why;
  if (!Read_whole_file(path, Max_read, &text, &why)) {
    Fail(path, why);
    return false;
  }
  Scene_language own;  // the file's own language, told once and handed on
  if (!Is_scene_text(path, text, &own)) return false;
  f.language = includer == LANGUAGE_COUNT ? own : Included_language(text, includer, own);
  f.inherits = includer != LANGUAGE_COUNT && f.language == includer && Version_in(text) < 0 &&
               (includer == LANGUAGE_POV2 || includer == LANGUAGE_POV3);
  std::vector<Dkb_problem> problems;
  f.text = First_pass(text, f.language, &r->adapt, &problems, &f.uses);
  for (const Dkb_problem& p : problems) {
    // the word or mark there marked whole (a comment or a string only at its start)
    Dkb_token t = p.offset < text.size() ? Next_dkb_token(text, p.offset, false) : Dkb_token{DKB_BLANK, 0, 0, true};
    bool whole = t.kind == DKB_WORD || t.kind == DKB_NUMBER || t.kind == DKB_MARK;
    Report_at(path, text, p.offset, p.message, {}, whole ? t.length : 0);
  }
  if (!problems.empty()) return false;
  if (f.language == LANGUAGE_DKB212) f.original.swap(text);  // what its messages show
  std::string().swap(text);
  Warn_of_open_ends(f);
  r->file_of.emplace(Identity(path), r->files.size());
  r->files.push_back(std::move(f));
  r->included_by.push_back(included_by);
  return true;
}

bool Is_scene_text(const std::string& path, const std::string& text, Scene_language* language) {
  std::size_t nul = text.find('\0');
  if (nul != std::string::npos)
    return Refuse(path, "a binary file, not a scene: its byte at offset " + std::to_string(nul) + " is a NUL",
                  {"scene files are text; a NUL byte stands in none"});
  *language = Scene_language_of(text);
  if (*language != LANGUAGE_DKB212) return true;
  // DKB's only for a comment in braces never closed, with no DKB keyword
  // outside: a stray "{" in front of a POV-Ray scene, which DKB 2.12 would
  // read as one comment and POV-Ray not at all
  std::size_t open = std::string::npos;
  for (std::size_t at = 0; at < text.size();) {
    Dkb_token t = Next_dkb_token(text, at, false);
    at += t.length;
    if (t.kind == DKB_WORD && Dkb_keyword(text.substr(t.start, t.length))) return true;
    if (t.kind == DKB_COMMENT && !t.closed && open == std::string::npos) open = t.start;
  }
  if (open == std::string::npos) return true;
  Report_at(path, text, open,
            "the file is in neither DKB 2.12's language nor POV-Ray's: this '{' is never closed, so for DKB 2.12 all "
            "from here to the end is one comment, with nothing to render",
            {"in POV-Ray's language a '{' opens a block only after its word (object {, camera {): remove the stray one"},
            1);
  return false;
}

void Warn_of_open_ends(const Run_file& f) {
  if (!f.original.empty()) return;  // a DKB file's comments and blocks were read by its translation
  std::vector<std::size_t> open;  // the "{" not closed yet
  for (std::size_t at = 0; at < f.text.size();) {
    Scene_token t = Next_scene_token(f.text, at);
    at += t.length;
    char c = f.text[t.start];
    if (Open_comments(f.text, t) > 0)
      Warn_at(f.path, f.text, t.start,
              "this comment is never closed: POV-Ray 1.0 read all to the end of the file as part of it, POV-Ray 3.7 "
              "stops at the end of the file (\"No */ closing comment found\")",
              {"the copy closes it at the end of the file"}, 2);
    else if (t.kind == SCENE_MARK && c == '{') open.push_back(t.start);
    else if (t.kind == SCENE_MARK && c == '}' && !open.empty()) open.pop_back();
  }
  if (!open.empty())
    Warn_at(f.path, f.text, open.back(),
            "this block is not closed at the end of the file: POV-Ray stops there (\"No matching } ..., End of File "
            "found\")" + std::string(open.size() > 1 ? " (" + std::to_string(open.size() - 1) + " more blocks around it too)" : ""),
            {"put its '}' where it ends"}, 1);
}

void Warn_of_self_include(const Run_files& r, std::size_t f, std::size_t g, const File_name_use& use) {
  // g is f itself, or a file from which the includes lead to f
  std::size_t at = f;
  for (std::size_t steps = 0; at != g && steps < r.files.size() && at < r.included_by.size(); steps++)
    at = r.included_by[at];
  if (at != g) return;
  const Run_file& file = r.files[f];
  std::string what = f == g ? "this include file includes itself" : "this file includes " + r.files[g].path +
                                                                          ", which includes it in turn";
  Report_in_as_warning(file, use.offset,
                       what + ": POV-Ray reads it inside itself again and again until it stops at its limit of nested "
                              "include files",
                       {"remove this line, or (POV-Ray 3.x) put it under an #if that ends the recursion"});
}

namespace {

void Report_in_file(bool error, const Run_file& f, std::size_t offset, const std::string& message,
                    const std::vector<std::string>& notes) {
  // a token's length, to mark it whole
  Scene_token t = offset < f.text.size() ? Next_scene_token(f.text, offset) : Scene_token{SCENE_BLANK, 0, 0};
  auto say = error ? Report_at : Warn_at;
  if (f.original.empty()) {
    say(f.path, f.text, offset, message, notes, t.length);
    return;
  }
  // A DKB file's messages show its own lines, which its 1.0 text keeps:
  // the place is where the same token stands on the same line, or the line's start.
  long line = 0;
  for (std::size_t i = 0; i < offset && i < f.text.size(); i++)
    line += f.text[i] == '\n' || (f.text[i] == '\r' && (i + 1 >= f.text.size() || f.text[i + 1] != '\n'));
  std::size_t start = 0;
  for (std::size_t i = 0; i < f.original.size() && line > 0; i++) {
    if (f.original[i] == '\n' || (f.original[i] == '\r' && (i + 1 >= f.original.size() || f.original[i + 1] != '\n'))) {
      line--;
      start = i + 1;
    }
  }
  std::size_t end = f.original.find_first_of("\r\n", start);
  std::string token = f.text.substr(t.start, t.length);
  std::size_t at = token.empty() ? std::string::npos : f.original.find(token, start);
  if (at == std::string::npos || (end != std::string::npos && at >= end)) say(f.path, f.original, start, message, notes, 0);
  else say(f.path, f.original, at, message, notes, token.size());
}

}  // namespace

void Report_in(const Run_file& f, std::size_t offset, const std::string& message, const std::vector<std::string>& notes) {
  Report_in_file(true, f, offset, message, notes);
}

void Report_in_as_warning(const Run_file& f, std::size_t offset, const std::string& message,
                          const std::vector<std::string>& notes) {
  Report_in_file(false, f, offset, message, notes);
}

namespace {

// An include file of POV-Ray's own: the kinds of its names, and of the
// files it includes from the same folder.
void Learn_library_file(Run_files* r, const std::string& path) {
  if (!r->library_read.insert(Identity(path)).second) return;
  std::string text, why;
  if (!Read_whole_file(path, Max_read, &text, &why)) return;  // POV-Ray will say what is wrong with it
  Learn_library(text, &r->adapt);
  Adapt_run scratch;
  std::vector<File_name_use> uses;
  Learn_names(text, &scratch, &uses);
  Search_places inside{{}, std::string()};
  for (const File_name_use& use : uses) {
    Found_file found;
    std::vector<std::string> searched;
    if (use.type == "include" &&
        Find_named_file(use.name, r->places.library, inside, &found, &searched, &why, Endings_of(use.type)))
      Learn_library_file(r, found.path);
  }
}

// The last part of a name as a scene wrote it, on DOS too ("C:\POV\FOV.INC").
std::string Last_part(const std::string& written) {
  std::size_t cut = written.find_last_of("/\\:");
  return cut == std::string::npos ? written : written.substr(cut + 1);
}

std::string Png_name(const std::string& name) {
  std::size_t dot = name.find_last_of('.');
  return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + ".png";
}

// What the name `use` of file f is in the copies; false (reported) when
// it names nothing that is there.
bool Resolve(Run_files* r, std::size_t f, const File_name_use& use, Reference_target* target) {
  Found_file found;
  std::vector<std::string> searched;
  std::string why;
  const std::string what = (use.type == "include" ? std::string("include file") : use.type + " file") + " \"" +
                           use.name + "\"";
  if (use.type == "raw") {
    // three files of rows of bytes, one for each of red, green and blue: nothing in them says how wide a row is
    Report_in(r->files[f], use.offset,
              "the raw picture \"" + use.name + "\" (its files " + use.name + ".red, .grn and .blu) cannot be made a "
              "picture POV-Ray 3.7 reads: its files do not hold its width and height",
              {"make it a PNG picture by hand (netpbm: rawtopgm WIDTH HEIGHT for each file, rgb3toppm, pnmtopng) and "
               "name that (png \"" + use.name + ".png\")"});
    return false;
  }
  Search_places places = r->places;
  places.old_stones = r->files[f].language != LANGUAGE_POV2 && r->files[f].language != LANGUAGE_POV3;
  if (!Find_named_file(use.name, r->files[f].folder, places, &found, &searched, &why, Endings_of(use.type))) {
    std::string message = why.empty() ? "the " + what + " is not there; searched: " : "the " + what + ": " + why;
    for (std::size_t i = 0; why.empty() && i < searched.size(); i++) message += (i ? ", " : "") + searched[i];
    std::vector<std::string> notes;
    if (why.empty() && r->places.library.empty())
      notes.push_back("POV-Ray's own include folder was not found: set ZELVORINK_POVRAY_INCLUDE");
    else if (why.empty() && use.type == "include" && Lower_case(Last_part(use.name)) == "fov.inc")
      notes.push_back("fov.inc came with POV-Ray 1.0, POV-Ray 3.7 has none: give the folder of 1.0's include files with -L");
    if (why.empty()) Report_missing(use.type, use.name, searched);
    Report_in(r->files[f], use.offset, message, notes);
    return false;
  }
  target->name = found.name;
  if (found.library) {
    r->library_names.emplace(Lower_case(found.name), found.path);
    if (use.type == "include") Learn_library_file(r, found.path);
    return true;
  }
  std::string identity = Identity(found.path);
  if (use.type == "include") {
    auto known = r->file_of.find(identity);
    if (known != r->file_of.end()) {
      target->name = r->files[known->second].name;
      Warn_of_self_include(*r, f, known->second, use);
      return true;
    }
    return Add_file(r, found.path, found.name, f);
  }
  auto known = r->data_of.find(identity);
  if (known == r->data_of.end()) {
    Picture_kind kind = use.type == "iff" ? PICTURE_IFF : use.type == "dump" ? PICTURE_DUMP : PICTURE_AS_IS;
    known = r->data_of.emplace(identity, r->data.size()).first;
    r->data.push_back({found.path, kind == PICTURE_AS_IS ? found.name : Png_name(found.name), kind});
  }
  target->name = r->data[known->second].name;
  target->to_png = r->data[known->second].kind != PICTURE_AS_IS;
  return true;
}

}  // namespace

bool Resolve_all(Run_files* r) {
  bool ok = true;
  for (std::size_t f = 0; f < r->files.size(); f++) {
    std::vector<File_name_use> uses = r->files[f].uses;
    std::set<std::string> failed;  // said once, at the first use in the file
    for (const File_name_use& use : uses) {
      if (r->files[f].targets.count(use.name) || failed.count(use.name)) continue;
      Reference_target target;
      if (Resolve(r, f, use, &target)) r->files[f].targets[use.name] = target;
      else ok = false, failed.insert(use.name);
    }
  }
  return ok;
}

bool Check_names(const Run_files& r) {
  std::vector<std::pair<std::string, std::string>> outputs;  // name in OUTDIR, the file it copies
  for (const Run_file& f : r.files) outputs.emplace_back(f.name, f.path);
  for (const Data_file& d : r.data) outputs.emplace_back(d.name, d.path);
  std::vector<std::string> inputs;
  for (const auto& o : outputs) inputs.push_back(o.second);
  std::map<std::string, std::string> claimed;  // lower-case name -> the file it copies
  bool ok = true;
  for (const auto& o : outputs) {
    const std::string target = r.out + "/" + o.first;
    auto c = claimed.emplace(Lower_case(o.first), o.second);
    if (!c.second && Identity(c.first->second) != Identity(o.second)) {
      ok = Refuse(target, "both " + c.first->second + " and " + o.second + " would be copied to this name");
      continue;
    }
    auto library = r.library_names.find(Lower_case(o.first));
    if (library != r.library_names.end()) {
      ok = Refuse(target, "the copy of " + o.second + " would stand in for POV-Ray's own " + library->second +
                            ", which a file names too");
      continue;
    }
    std::string problem = Target_problem(r.out, o.first, inputs);
    if (!problem.empty()) ok = Refuse(target, problem);
  }
  return ok;
}

