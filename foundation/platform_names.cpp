// The platform layer's names and folders, through the standard library's
// file system calls on every system, with the names taken and given as UTF-8
// (on Windows the library's own narrow names are the ANSI code page's): a
// name becomes the library's path as the system's own calls open the file
// (Native_path).
#include "foundation/platform.h"

#include <filesystem>
#include <system_error>

#include "foundation/platform_path.h"

namespace fs = std::filesystem;

static fs::path Path_of(const std::string& name) { return Native_path(name); }

bool Look_at_name(const char* name, File_kind* kind, std::string* why) {
  std::error_code ec;
  fs::file_status status = fs::status(Path_of(name), ec);
  if (status.type() == fs::file_type::not_found) {
    *kind = KIND_NONE;
    return true;
  }
  if (!fs::exists(status)) {
    if (why) *why = ec.message();
    return false;
  }
  *kind = fs::is_regular_file(status) ? KIND_REGULAR : fs::is_directory(status) ? KIND_FOLDER : KIND_OTHER;
  return true;
}

bool Is_link(const char* name) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(Path_of(name), ec));
}

bool Same_named_file(const char* a, const char* b) {
  std::error_code ec;
  return fs::equivalent(Path_of(a), Path_of(b), ec) && !ec;
}

bool Real_name(const char* name, std::string* real) {
  std::error_code ec;
  fs::path canonical = fs::canonical(Path_of(name), ec);
  if (ec) return false;
  *real = canonical.u8string();
  return true;
}

bool Names_in_folder(const char* folder, std::vector<std::string>* names) {
  std::error_code ec;
  for (fs::directory_iterator entry(Path_of(folder), ec), end; !ec && entry != end; entry.increment(ec))
    names->push_back(entry->path().filename().u8string());
  return !ec;
}

std::string Name_in_folder(const std::string& folder, const std::string& name) {
  return (Path_of(folder) / Path_of(name)).u8string();
}

std::string Parent_of(const std::string& name) { return Path_of(name).parent_path().u8string(); }

std::string Base_of(const std::string& name) { return Path_of(name).filename().u8string(); }

std::string Generic_name(const std::string& name) { return Path_of(name).generic_u8string(); }
