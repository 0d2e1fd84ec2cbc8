// Finding a named file: the places in order, the forms of the name, and
// each part of it in any capitals.
#include "adapt/find.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/ascii.h"
#include "foundation/platform.h"


namespace {

// The parts of a name as it may be meant: "\" a separator, no drive letter,
// a name from the root by its last part; and with "%23" read as "#".
std::vector<std::vector<std::string>> Forms(const std::string& written) {
  std::string name = written;
  std::replace(name.begin(), name.end(), '\\', '/');
  bool from_root = false;
  if (name.size() >= 2 && name[1] == ':' && Is_letter(name[0])) {
    name.erase(0, 2);
    from_root = true;
  }
  from_root = from_root || (!name.empty() && name[0] == '/');
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= name.size();) {
    std::size_t end = std::min(name.find('/', at), name.size());
    std::string part = name.substr(at, end - at);
    if (!part.empty() && part != ".") parts.push_back(part);
    at = end + 1;
  }
  if (from_root && parts.size() > 1) parts.erase(parts.begin(), parts.end() - 1);
  std::vector<std::vector<std::string>> forms;
  if (parts.empty()) return forms;
  forms.push_back(parts);
  if (written.find("%23") != std::string::npos) {
    for (std::string& part : parts)
      for (std::size_t at; (at = part.find("%23")) != std::string::npos;) part.replace(at, 3, "#");
    forms.push_back(parts);
  }
  return forms;
}

enum Look { LOOK_NONE, LOOK_FOUND, LOOK_AMBIGUOUS };

// `parts` under `folder`, each part as written or in other capitals.
Look Look_in(const std::string& folder, const std::vector<std::string>& parts, std::string* found, std::string* why) {
  std::string at = folder;
  for (std::size_t i = 0; i < parts.size(); i++) {
    const std::string& part = parts[i];
    if (part == "..") {
      at = Name_in_folder(at, part);
      continue;
    }
    bool last = i + 1 == parts.size();
    auto fits = [last](const std::string& p) {
      File_kind kind;
      if (!Look_at_name(p.c_str(), &kind)) return false;
      return last ? kind != KIND_NONE && kind != KIND_FOLDER : kind == KIND_FOLDER;
    };
    // The name as the folder has it, also where the file system finds it in
    // any capitals itself.
    std::vector<std::string> names, matches;
    bool exact = false;
    Names_in_folder(at.c_str(), &names);
    for (const std::string& name : names) {
      if (!Same_ignoring_case(name, part) || !fits(Name_in_folder(at, name))) continue;
      matches.push_back(name);
      exact = exact || name == part;
    }
    if (exact || (matches.empty() && fits(Name_in_folder(at, part)))) {
      at = Name_in_folder(at, part);
      continue;
    }
    if (matches.empty()) return LOOK_NONE;
    if (matches.size() > 1) {
      std::sort(matches.begin(), matches.end());
      *why = "\"" + part + "\" in " + Generic_name(at) + " could be any of";
      for (const std::string& m : matches) *why += " " + m;
      return LOOK_AMBIGUOUS;
    }
    at = Name_in_folder(at, matches[0]);
  }
  *found = at;
  return LOOK_FOUND;
}

}  // namespace

std::string Povray_include_folder() {
  if (const char* chosen = std::getenv("ZELVORINK_POVRAY_INCLUDE")) return chosen;
  std::vector<std::string> usual;
#ifdef _WIN32
  if (const char* home = std::getenv("USERPROFILE")) usual.push_back(std::string(home) + "/Documents/POV-Ray/v3.7/include");
  if (const char* programs = std::getenv("ProgramFiles")) usual.push_back(std::string(programs) + "/POV-Ray/v3.7/include");
#else
  usual = {"/usr/share/povray-3.7/include", "/usr/local/share/povray-3.7/include",
           "/opt/homebrew/share/povray-3.7/include", "/usr/share/povray/include"};
#endif
  for (const std::string& folder : usual) {
    File_kind kind;
    if (Look_at_name(Name_in_folder(folder, "colors.inc").c_str(), &kind) && kind == KIND_REGULAR) return folder;
  }
  return std::string();
}

std::vector<std::string> Endings_of(const std::string& type) {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> endings = {
      {"include", {".inc"}}, {"ttf", {".ttf"}}, {"gif", {".gif"}}, {"tga", {".tga"}}, {"iff", {".iff"}},
      {"png", {".png"}}, {"ppm", {".ppm"}}, {"pgm", {".pgm"}}, {"jpeg", {".jpg", ".jpeg"}},
      {"tiff", {".tif", ".tiff"}}, {"sys", {".bmp"}}, {"exr", {".exr"}}, {"hdr", {".hdr"}}, {"pot", {".pot"}},
      {"df3", {".df3"}}};
  for (const auto& e : endings)
    if (e.first == type) return e.second;
  return {};
}

bool Find_named_file(const std::string& written, const std::string& beside, const Search_places& places,
                     Found_file* found, std::vector<std::string>* searched, std::string* why,
                     const std::vector<std::string>& endings) {
  std::vector<std::vector<std::string>> forms = Forms(written);
  if (forms.empty()) {
    *why = "\"" + written + "\" names no file";
    return false;
  }
  for (std::size_t i = 0, n = forms.size(); i < n; i++) {
    for (const std::string& ending : endings) {
      const std::string& last = forms[i].back();
      if (last.size() >= ending.size() && Same_ignoring_case(last.substr(last.size() - ending.size()), ending)) continue;
      forms.push_back(forms[i]);
      forms.back().back() += ending;
    }
  }
  std::vector<std::string> folders = {beside.empty() ? std::string(".") : beside};
  folders.insert(folders.end(), places.folders.begin(), places.folders.end());
  if (!places.library.empty()) folders.push_back(places.library);
  for (std::size_t f = 0; f < folders.size(); f++) {
    bool library = !places.library.empty() && f + 1 == folders.size();
    std::vector<std::vector<std::string>> tries = forms;
    if (library && places.old_stones && forms[0].size() == 1 && Same_ignoring_case(forms[0][0], "stones.inc"))
      tries.insert(tries.begin(), std::vector<std::string>{"stoneold.inc"});
    for (const std::vector<std::string>& parts : tries) {
      std::string path;
      Look look = Look_in(folders[f], parts, &path, why);
      if (look == LOOK_AMBIGUOUS) return false;
      if (look != LOOK_FOUND) continue;
      found->path = Generic_name(path);
      found->name = Base_of(path);
      found->library = library;
      return true;
    }
    searched->push_back(folders[f]);
  }
  why->clear();
  return false;
}
