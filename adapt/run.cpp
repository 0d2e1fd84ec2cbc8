// The files of a run: read once, found, checked.
#include "adapt/run.h"

#include <filesystem>
#include <system_error>

#include "adapt/copies.h"
#include "adapt/report.h"
#include "adapt/scan.h"
#include "adapt/system.h"

namespace fs = std::filesystem;

const std::size_t Max_read = Max_scene_size;

std::string Base_name(const std::string& path) { return fs::path(path).filename().string(); }

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

namespace {

// What identifies a file: its path with links resolved (as given when it
// has none, a pipe say).
std::string Identity(const std::string& path) {
  std::error_code ec;
  fs::path canonical = fs::canonical(path, ec);
  return ec ? path : canonical.string();
}

}  // namespace

bool Add_file(Run_files* r, const std::string& path, const std::string& name, Scene_language includer) {
  Run_file f;
  f.path = path;
  f.folder = fs::path(path).parent_path().generic_string();
  f.name = name;
  std::string text, why;
  if (!Read_whole_file(path, Max_read, &text, &why)) {
    Fail(path, why);
    return false;
  }
  f.language = includer == LANGUAGE_COUNT ? Scene_language_of(text) : Included_language(text, includer);
  f.inherits = includer != LANGUAGE_COUNT && f.language == includer && Version_in(text) < 0 &&
               (includer == LANGUAGE_POV2 || includer == LANGUAGE_POV3);
  std::vector<Dkb_problem> problems;
  f.text = Version1_text(text, &problems, &r->adapt, f.language);
  for (const Dkb_problem& p : problems) Report_at(path, text, p.offset, p.message);
  if (!problems.empty()) return false;
  std::string().swap(text);
  Learn_names(f.text, &r->adapt, &f.uses);
  r->file_of.emplace(Identity(path), r->files.size());
  r->files.push_back(std::move(f));
  return true;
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
    if (use.type == "include" && Find_named_file(use.name, r->places.library, inside, &found, &searched, &why))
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
    Report_at(r->files[f].path, r->files[f].text, use.offset,
              "the raw picture \"" + use.name + "\" (its files " + use.name + ".red, .grn and .blu) cannot be made a "
              "picture POV-Ray 3.7 reads: its files do not hold its width and height; make it a PNG picture by hand "
              "(netpbm: rawtopgm WIDTH HEIGHT for each file, rgb3toppm, pnmtopng) and name that (png \"" +
                  use.name + ".png\")");
    return false;
  }
  Search_places places = r->places;
  places.old_stones = r->files[f].language != LANGUAGE_POV2 && r->files[f].language != LANGUAGE_POV3;
  if (!Find_named_file(use.name, r->files[f].folder, places, &found, &searched, &why)) {
    std::string message = why.empty() ? "the " + what + " is not there; searched: " : "the " + what + ": " + why;
    for (std::size_t i = 0; why.empty() && i < searched.size(); i++) message += (i ? ", " : "") + searched[i];
    if (why.empty() && r->places.library.empty() && use.type == "include")
      message += " (POV-Ray's own include folder was not found: set ZELVORINK_POVRAY_INCLUDE)";
    else if (why.empty() && use.type == "include" && Lower(Last_part(use.name)) == "fov.inc")
      message += " (fov.inc came with POV-Ray 1.0, POV-Ray 3.7 has none: give the folder of 1.0's include files with -L)";
    Report_at(r->files[f].path, r->files[f].text, use.offset, message);
    return false;
  }
  target->name = found.name;
  if (found.library) {
    r->library_names.emplace(Lower(found.name), found.path);
    if (use.type == "include") Learn_library_file(r, found.path);
    return true;
  }
  std::string identity = Identity(found.path);
  if (use.type == "include") {
    auto known = r->file_of.find(identity);
    if (known != r->file_of.end()) {
      target->name = r->files[known->second].name;
      return true;
    }
    return Add_file(r, found.path, found.name, r->files[f].language);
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
    for (const File_name_use& use : uses) {
      if (r->files[f].targets.count(use.name)) continue;
      Reference_target target;
      if (Resolve(r, f, use, &target)) r->files[f].targets[use.name] = target;
      else ok = false;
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
    auto c = claimed.emplace(Lower(o.first), o.second);
    if (!c.second && Identity(c.first->second) != Identity(o.second)) {
      ok = Refuse(target, "both " + c.first->second + " and " + o.second + " would be copied to this name");
      continue;
    }
    auto library = r.library_names.find(Lower(o.first));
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

