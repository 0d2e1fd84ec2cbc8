// The platform layer's names and folders, through the standard library's
// file system calls on every system, with the names taken and given as UTF-8
// (on Windows the library's own narrow names are the ANSI code page's).
#include "foundation/platform.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// The name as UTF-8 the library can convert: each byte that is no part of a
// UTF-8 sequence becomes U+FFFD (a name that no file has) instead of
// making the conversion throw.
static std::string Convertible(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // the length of the sequence a lead byte starts, and the range of its second byte
    std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    bool whole = n > 0 && i + n <= name.size();
    for (std::size_t k = 1; whole && k < n; k++) {
      const unsigned char b = static_cast<unsigned char>(name[i + k]);
      whole = k == 1 ? b >= low && b <= high : b >= 0x80 && b <= 0xBF;
    }
    if (whole) {
      out.append(name, i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      i++;
    }
  }
  return out;
}

// Where the library's names are bytes (POSIX), a name is taken as it is,
// whatever its bytes; where they are wide (Windows), converted from UTF-8.
static fs::path Path_of(const std::string& name) {
  return fs::u8path(sizeof(fs::path::value_type) == 1 ? name : Convertible(name));
}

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
