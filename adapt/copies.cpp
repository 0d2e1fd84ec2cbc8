// The new files of a run, their checks, and the IFF pictures made PNG.
#include "adapt/copies.h"

#include "adapt/files.h"
#include "foundation/ascii.h"
#include "foundation/platform.h"

std::string Target_problem(const std::string& folder, const std::string& name, const std::vector<std::string>& inputs) {
  std::string target = Name_in_folder(folder, name);
  if (Is_link(target.c_str()))
    return "is a link: zelvorink-adapt writes no copy over a link or through one (remove it first)";
  File_kind kind;
  if (!Look_at_name(target.c_str(), &kind) || kind == KIND_NONE) return std::string();
  if (kind == KIND_FOLDER) return "is a folder";
  for (const std::string& input : inputs)
    if (Same_named_file(target.c_str(), input.c_str()))
      return "is " + input + ", which this run reads: its copy would overwrite it";
  return std::string();
}

std::string Side_file_problem(const std::string& file, const char* what, const std::vector<std::string>& inputs,
                              const std::string& out, const std::set<std::string>& copies) {
  File_kind kind;
  if (Is_link(file.c_str()))
    return std::string("is a link: zelvorink-adapt writes no ") + what + " over a link or through one (remove it first)";
  if (Look_at_name(file.c_str(), &kind) && kind == KIND_FOLDER) return "is a folder";
  for (const std::string& input : inputs)
    if (Same_named_file(file.c_str(), input.c_str())) return "is " + input + ", which this run reads: name another file";
  const std::string folder = Parent_of(file);
  if (copies.count(Lower_case(Base_of(file))) && Same_named_file(folder.empty() ? "." : folder.c_str(), out.c_str()))
    return "would take the place of a copy in " + out + ": name another file";
  return std::string();
}

namespace {

// A new file in the folder, to become `name` ("" for one of the work's own).
int Make(New_files* n, const std::string& name, std::string* why) {
  std::string path;
  int fd = Create_new_file(n->folder, &path, why);
  if (fd >= 0) n->files.push_back({path, name});
  return fd;
}

// The last line a program wrote to its standard error (kept in a file).
std::string Last_line(const std::string& path) {
  std::string text, why;
  Read_whole_file(path, 1 << 20, &text, &why);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::size_t start = text.find_last_of("\r\n");
  return start == std::string::npos ? text : text.substr(start + 1);
}

// Runs one program of the conversion: standard input from `in`, output
// into a new file (its path into *out), standard error kept for the report.
bool Convert_step(New_files* n, const std::string& what, const std::string& program, const std::string& in,
                  const std::string& final_name, std::string* out, std::string* why) {
  int input = Open_for_reading(in, why);
  if (input < 0) return false;
  int output = Make(n, final_name, why);
  int errors = output < 0 ? -1 : Make(n, std::string(), why);
  if (output < 0 || errors < 0) {
    Close_fd(input);
    Close_fd(output);
    return false;
  }
  *out = n->files[n->files.size() - 2].path;
  std::string errors_path = n->files.back().path;
  int status = Run_and_wait({program}, input, output, errors);
  Close_fd(input);
  bool closed = Close_written(output, why);
  Close_fd(errors);
  if (status == RUN_NOT_FOUND) {
    *why = what + " needs netpbm's " + program +
           " to become a PNG picture, and it is not installed (Debian, Ubuntu: apt-get install netpbm)";
    return false;
  }
  if (status != 0) {
    std::string said = Last_line(errors_path);
    *why = program + (status < 0 ? " did not end normally" : " failed (status " + std::to_string(status) + ")") +
           (said.empty() ? std::string() : ": " + said);
    return false;
  }
  return closed;
}

// Removes the new file at `path` now (a step's own file).
void Drop(New_files* n, const std::string& path) {
  for (std::size_t i = 0; i < n->files.size(); i++) {
    if (n->files[i].path != path) continue;
    Remove_file(path.c_str());
    n->files.erase(n->files.begin() + static_cast<long>(i));
    return;
  }
}

}  // namespace

bool Write_new(New_files* n, const std::string& name, const std::string& bytes, std::string* why) {
  int fd = Make(n, name, why);
  if (fd < 0) return false;
  bool ok = Write_all(fd, bytes.data(), bytes.size(), why);
  std::string close_why;
  bool closed = Close_written(fd, &close_why);
  if (ok && !closed) *why = close_why;
  return ok && closed;
}

bool Convert_to_png_new(New_files* n, const std::string& name, const std::string& source, Picture_kind kind,
                        std::string* why) {
  const std::string what = kind == PICTURE_IFF ? "an IFF picture" : "a dump picture";
  std::string ppm, png;
  bool ok = Convert_step(n, what, kind == PICTURE_IFF ? "ilbmtoppm" : "qrttoppm", source, std::string(), &ppm, why);
  if (ok) ok = Convert_step(n, what, "pnmtopng", ppm, name, &png, why);
  // the work's own files (the PPM picture, the programs' messages) go now
  for (std::size_t i = n->files.size(); i-- > 0;)
    if (n->files[i].name.empty()) Drop(n, n->files[i].path);
  return ok;
}

bool Put_in_place(New_files* n, std::string* failed, std::string* why) {
  for (std::size_t i = 0; i < n->files.size();) {
    const New_file& f = n->files[i];
    if (!Replace_file(f.path, n->folder + "/" + f.name, why)) {
      *failed = n->folder + "/" + f.name;
      return false;
    }
    n->files.erase(n->files.begin() + static_cast<long>(i));
  }
  return true;
}

void Remove_new(New_files* n) {
  for (const New_file& f : n->files) Remove_file(f.path.c_str());
  n->files.clear();
}
