#include "tests/adapt/adapt_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tests/test_util.h"

long Lines(const std::string& text) {
  long n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

void PrintTo(const Adapt_case& c, std::ostream* os) { *os << c.name; }

namespace {

std::string Cases_folder() { return Built_path(ZELVORINK_ADAPT_CASES); }

}  // namespace

std::vector<Scene_case> Scene_cases(const std::string& folder) {
  std::vector<Scene_case> cases;
  std::error_code ec;
  for (std::filesystem::directory_iterator entry(std::filesystem::u8path(Cases_folder() + "/" + folder), ec), end;
       !ec && entry != end; entry.increment(ec))
    if (entry->path().extension() == ".pov") cases.push_back(Scene_case{folder, entry->path().stem().u8string()});
  std::sort(cases.begin(), cases.end(), [](const Scene_case& a, const Scene_case& b) { return a.name < b.name; });
  return cases;
}

void PrintTo(const Scene_case& c, std::ostream* os) { *os << c.folder << "/" << c.name; }

std::string Case_file(const Scene_case& c, const std::string& ending) {
  std::string path = Cases_folder() + "/" + c.folder + "/" + c.name + "." + ending;
  EXPECT_TRUE(Exists(path)) << path << " is missing";
  return Read_file(path);
}

Command_result Adapt_command(const std::string& args, Process_options options) {
  static const std::string adapt = Built_path(ZELVORINK_ADAPT_BINARY);
  bool chosen = false;
  for (const auto& set : options.set_env) chosen = chosen || set.first == "ZELVORINK_POVRAY_INCLUDE";
  if (!chosen) options.set_env.emplace_back("ZELVORINK_POVRAY_INCLUDE", POVRAY_INCLUDE);
  Run_result r = Run_process(Built_argv(adapt, Words(args)), options);
  return Command_result{r.status, r.output, r.errors};
}

std::string Names_in(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator entry(std::filesystem::u8path(folder), ec), end; !ec && entry != end;
       entry.increment(ec))
    names.push_back(entry->path().filename().u8string());
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
  return list;
}

void Make_files(const Named_files& files) {
  for (const auto& f : files) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::u8path(f.first).parent_path(), ec);
    Write_file(f.first, f.second);
  }
}

void Expect_copies(const Named_files& copies, const std::string& name) {
  std::string names;
  Named_files sorted = copies;
  std::sort(sorted.begin(), sorted.end());
  for (const auto& copy : sorted) {
    names += (names.empty() ? "" : " ") + copy.first;
    EXPECT_EQ(Read_file("out/" + copy.first), copy.second) << name << ": " << copy.first;
  }
  EXPECT_EQ(Names_in("out"), names) << name;
}

void Expect_refused(const std::vector<Bad_case>& cases) {
  const std::string usage = Adapt_command("--help").out;
  for (const Bad_case& c : cases) {
    Scoped_temp_dir dir;
    // two names in other capitals are one file where the file system folds case
    if (std::string(c.name) == "AmbiguousName" && Folder_folds_case()) continue;
    c.setup();
    std::string before = Names_in("out");
    Command_result r = Adapt_command(c.args);
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    std::string err = c.err;
    if (err.size() > USAGE.size() && err.compare(err.size() - USAGE.size(), USAGE.size(), USAGE) == 0)
      err.replace(err.size() - USAGE.size(), USAGE.size(), usage);
    EXPECT_EQ(r.err, err) << c.name;
    EXPECT_EQ(Names_in("out"), before) << c.name << ": out/ changed";
  }
}
