// The run of zelvorink-adapt over its files.
#include "adapt/command.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>

#include "adapt/copies.h"
#include "adapt/files.h"
#include "adapt/find.h"
#include "adapt/language.h"
#include "adapt/passes.h"
#include "adapt/record.h"
#include "adapt/report.h"
#include "adapt/run.h"
#include "adapt/template.h"
#include "foundation/ascii.h"
#include "foundation/platform.h"
#include "zelvorink_version.h"


namespace {

const char Usage[] =
    "usage: zelvorink-adapt [-L DIR]... [--inputs LIST] [--report FILE] OUTDIR FILE...\n"
    "       zelvorink-adapt --template [--report FILE] OUTDIR FILE...\n"
    "       zelvorink-adapt --version\n"
    "Writes OUTDIR/NAME for every scene FILE (NAME: the file's own name): a copy\n"
    "that POV-Ray 3.7 renders as the scene's version did (cd OUTDIR && povray\n"
    "+INAME): DKB 2.12 and POV-Ray 1.0 scenes in the 1.0 language, #version 1.0;\n"
    "in front, POV-Ray 2.x scenes with #version 2.0;, 3.x scenes as they are;\n"
    "and beside it adapted copies of the include files it reads and copies of its\n"
    "pictures and height fields (IFF and dump pictures made PNG), each found beside\n"
    "the file that names it, then in each -L DIR in order, then in POV-Ray's own\n"
    "include folder. Prints the language of each file and what it changed, one\n"
    "line \"<count> <what>\" per kind of change.\n"
    "--inputs LIST writes into the file LIST, once the copies are in place, every file\n"
    "the run read or named: \"scene\", \"include\", \"picture\" or \"library\", a blank and\n"
    "its path, each ended by a NUL byte.\n"
    "--report FILE writes into FILE, at the end of every run (a failed one too), each\n"
    "message of standard error as a line of JSON: its severity, file, line and column,\n"
    "message, notes, \"missing\" for a file named but found nowhere, and its lines.\n"
    "--template writes copies that zelvorink takes as the template of a description:\n"
    "without the '#' of include and declare (zelvorink-adapt puts it back), a '#' in\n"
    "a comment a blank, one in a string %23; a 2.x or 3.x scene's every directive\n"
    "with % for its #, which zelvorink-adapt puts back in the frames, writing\n"
    "zelvorink's vectors <0.000 1.000 -2.000> with commas (1.0's meaning).\n"
    "Exit status 0, or 2 for bad usage, a file that cannot be read, found or\n"
    "written, or a construct that cannot be adapted; then nothing is written.\n";

int Usage_error(const std::string& why) {
  Fail_usage(why, Usage);
  return 2;
}

std::string Plural(long n, const std::string& one, const std::string& more) {
  return std::to_string(n) + " " + (n == 1 ? one : more);
}

struct Options {
  bool template_copies = false;
  std::vector<std::string> folders;  // -L
  std::string inputs;                // --inputs: where the list of the files read goes
  std::string out;
  std::vector<std::string> files;
};

// Whether the --inputs list (if asked for) may be written, as the report
// is checked; false after saying why not.
bool Check_inputs_list(const std::string& list, const std::vector<std::string>& inputs, const std::string& out,
                       const std::set<std::string>& copies) {
  std::string problem = list.empty() ? std::string() : Side_file_problem(list, "list", inputs, out, copies);
  return problem.empty() || Refuse(list, "the list (--inputs) " + problem);
}

// The options, or a status to end with (-1: go on).
int Read_options(const std::vector<std::string>& args, Options* o) {
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    std::fputs(Usage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::fputs("zelvorink-adapt " ZELVORINK_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  std::size_t i = 0;
  for (; i < args.size(); i++) {
    const std::string& a = args[i];
    if (a == "--") {
      i++;
      break;
    }
    if (a == "--template") {
      o->template_copies = true;
    } else if (a == "--inputs") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return Usage_error("--inputs needs a file");
      o->inputs = args[++i];
    } else if (a == "--report") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return Usage_error("--report needs a file");
      Report_into(args[++i]);
    } else if (a == "-L") {
      if (i + 1 >= args.size()) return Usage_error("-L needs a folder");
      o->folders.push_back(args[++i]);
    } else if (a.compare(0, 2, "-L") == 0) {
      o->folders.push_back(a.substr(2));
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage_error("unknown option " + a);
    } else {
      break;
    }
  }
  if (args.size() - i < 2) return Usage_error("an output folder and at least one scene file are needed");
  if (o->template_copies && !o->folders.empty())
    return Usage_error("--template takes no -L: a template is a copy of the scene file alone");
  if (o->template_copies && !o->inputs.empty())
    return Usage_error("--template takes no --inputs: a template reads the scene file alone");
  o->out = args[i];
  o->files.assign(args.begin() + static_cast<long>(i) + 1, args.end());
  File_kind kind;
  std::string why;
  if (!Look_at_name(o->out.c_str(), &kind, &why))
    return Fail(o->out, "OUTDIR, the folder the copies go into, cannot be looked at: " + why);
  if (kind == KIND_NONE)
    return Fail(o->out, "OUTDIR, the folder the copies go into, is not there: it must exist",
                {"make it first (mkdir " + o->out + "); zelvorink-adapt makes no folder"});
  if (kind != KIND_FOLDER)
    return Fail(o->out, "OUTDIR, the folder the copies go into, is not a folder",
                {"the first name after the options is OUTDIR, then the scene files"});
  for (const std::string& folder : o->folders)
    if (!Look_at_name(folder.c_str(), &kind) || kind != KIND_FOLDER)
      return Fail(folder, "not a folder (-L names folders to look for files in)");
  std::set<std::string> names;
  for (const std::string& path : o->files) {
    std::string name = Base_of(path);
    if (name.empty() || name == "." || name == "..") return Fail(path, "names no file");
    if (!names.insert(Lower_case(name)).second)
      return Fail(path, "a second file named " + name + " (the copies would overwrite each other)");
  }
  if (!Check_inputs_list(o->inputs, o->files, o->out, names)) return 2;
  return Check_report_file(o->files, o->out, names) ? -1 : 2;
}

int Print_summary(const std::string& summary) {
  if (std::fwrite(summary.data(), 1, summary.size(), stdout) != summary.size() || std::fflush(stdout) != 0)
    return Fail("standard output", std::strerror(errno));
  return 0;
}

// The summary's lines on the languages of the files, with the files' names
// where they are not all of one; a template of a DKB file is still in DKB's
// language (its frames are translated).
std::string Language_lines(const std::vector<Scene_language>& languages, const std::vector<std::string>& names,
                           bool templates) {
  static const char* const what[] = {
      " in POV-Ray 1.0", " in DKB 2.12 (translated into POV-Ray 1.0)", " in POV-Ray 2.x", " in POV-Ray 3.x",
      " in no known scene language (neither DKB 2.12 nor POV-Ray 1.0, 2.x or 3.x: taken as POV-Ray 1.0)",
      " of blanks and comments only"};
  static_assert(sizeof what / sizeof *what == LANGUAGE_COUNT, "a line for every language");
  std::string lines;
  int kinds = 0;
  for (int l = 0; l < LANGUAGE_COUNT; l++)
    if (l != LANGUAGE_EMPTY) kinds += std::count(languages.begin(), languages.end(), static_cast<Scene_language>(l)) > 0;
  for (int l = 0; l < LANGUAGE_COUNT; l++) {
    long n = 0;
    std::string which;
    for (std::size_t i = 0; i < languages.size(); i++) {
      if (languages[i] != l) continue;
      which += (n++ ? ", " : ": ") + names[i];
    }
    const char* line =
        templates && l == LANGUAGE_DKB212 ? " in DKB 2.12 (left in DKB's language: zelvorink-adapt translates its frames)"
                                          : what[l];
    if (n > 0) lines += Plural(n, "file", "files") + line + (kinds > 1 ? which : std::string()) + "\n";
  }
  return lines;
}

// Puts the new files in place, or removes them; then lets a held signal
// end the process.
int Finish(New_files* made, bool ok) {
  std::string failed, why;
  if (ok && Stop_requested()) {
    ok = false;
    Fail_run("stopped: nothing written");
  } else if (ok && !Put_in_place(made, &failed, &why)) {
    ok = false;
    Fail(failed, why);
  }
  Remove_new(made);
  Allow_signals();
  return ok ? 0 : 2;
}

// The files of POV-Ray's own that the run read or named (links resolved).
std::set<std::string> Library_read(const Run_files& r) {
  std::set<std::string> library(r.library_read.begin(), r.library_read.end());
  for (const auto& named : r.library_names) {
    std::string real;
    library.insert(Real_name(named.second.c_str(), &real) ? real : named.second);
  }
  return library;
}

// Every file the run read or named.
std::vector<std::string> Files_read(const Run_files& r) {
  std::vector<std::string> read;
  for (const Run_file& f : r.files) read.push_back(f.path);
  for (const Data_file& d : r.data) read.push_back(d.path);
  for (const std::string& path : Library_read(r)) read.push_back(path);
  return read;
}

// The names of the copies in OUTDIR, in lower case.
std::set<std::string> Copy_names(const Run_files& r) {
  std::set<std::string> names;
  for (const Run_file& f : r.files) names.insert(Lower_case(f.name));
  for (const Data_file& d : r.data) names.insert(Lower_case(d.name));
  return names;
}

// The list of --inputs: every file the run read or named, whole or not at
// all (a new file renamed onto the list's name).
int Write_inputs(const std::string& list, const Run_files& r, std::size_t scenes) {
  std::string text;
  auto add = [&text](const char* kind, const std::string& path) {
    text += kind;
    text += ' ';
    text += path;
    text += '\0';
  };
  for (std::size_t i = 0; i < r.files.size(); i++) add(i < scenes ? "scene" : "include", r.files[i].path);
  for (const Data_file& d : r.data) add("picture", d.path);
  for (const std::string& path : Library_read(r)) add("library", path);
  std::string why;
  return Write_whole_file(list, text, &why) ? 0 : Fail(list, why);
}

int Adapt_copies(const Options& o, Run_files* r, New_files* made) {
  for (const std::string& path : o.files)
    if (!Add_file(r, path, Base_of(path))) return 2;
  if (!Resolve_all(r) || !Check_names(*r) || !Check_inputs_list(o.inputs, Files_read(*r), r->out, Copy_names(*r)) ||
      !Check_report_file(Files_read(*r), r->out, Copy_names(*r)))
    return 2;
  for (Run_file& f : r->files) std::string().swap(f.original);  // no message shows a DKB file's own lines from here on
  std::vector<const std::string*> texts;
  for (const Run_file& f : r->files) texts.push_back(&f.text);
  Choose_new_names(&r->adapt, texts);

  Hold_signals();
  std::string why;
  bool ok = true;
  std::vector<Scene_language> languages;
  std::vector<std::string> names;
  long includes = static_cast<long>(r->files.size() - o.files.size()), pictures = 0;
  long made_png[PICTURE_DUMP + 1] = {};
  std::vector<Pass_file> files;
  for (std::size_t i = 0; i < r->files.size(); i++) {
    const Run_file& f = r->files[i];
    files.push_back({&f.text, f.language, i >= o.files.size() && f.inherits, &f.targets});
  }
  // each copy written as it is made, and its file's text given up
  Second_pass(&r->adapt, files, [&](std::size_t i, const std::string& copy) {
    Run_file& f = r->files[i];
    std::string().swap(f.text);
    languages.push_back(f.language);
    names.push_back(f.name);
    if (!Write_new(made, f.name, copy, &why)) {
      ok = false;
      Fail(o.out + "/" + f.name, why);
    }
    return ok && !Stop_requested();
  });
  for (std::size_t i = 0; ok && i < r->data.size() && !Stop_requested(); i++) {
    const Data_file& d = r->data[i];
    std::string bytes;
    if (d.kind != PICTURE_AS_IS) {
      made_png[d.kind]++;
      if (!Convert_to_png_new(made, d.name, d.path, d.kind, &why)) ok = Refuse(d.path, why);
    } else {
      pictures++;
      if (!Read_whole_file(d.path, Max_read, &bytes, &why)) ok = Refuse(d.path, why);
      else if (!Write_new(made, d.name, bytes, &why)) ok = Refuse(o.out + "/" + d.name, why);
    }
  }
  int status = Finish(made, ok);
  if (status == 0 && !o.inputs.empty()) status = Write_inputs(o.inputs, *r, o.files.size());
  if (status != 0) return status;
  std::string summary = Language_lines(languages, names, false);
  if (includes > 0) summary += Plural(includes, "include file", "include files") + " of the scenes adapted beside the copies\n";
  if (!r->library_names.empty())
    summary += Plural(static_cast<long>(r->library_names.size()), "file", "files") + " of POV-Ray's own named (" +
               r->places.library + ")\n";
  if (pictures > 0) summary += Plural(pictures, "picture or height field", "pictures and height fields") + " copied\n";
  if (made_png[PICTURE_IFF] > 0)
    summary += Plural(made_png[PICTURE_IFF], "IFF picture", "IFF pictures") + " made PNG (netpbm)\n";
  if (made_png[PICTURE_DUMP] > 0)
    summary += Plural(made_png[PICTURE_DUMP], "dump picture", "dump pictures") + " made PNG (netpbm)\n";
  return Print_summary(summary + Summary_text(Changes_made(r->adapt)));
}

int Template_copies(const Options& o, New_files* made) {
  struct Copy {
    std::string name;
    std::string text;
  };
  std::vector<Copy> copies;
  std::vector<Scene_language> languages;
  std::vector<std::string> names;
  std::vector<Change_count> total;
  std::vector<std::string> inputs = o.files;
  bool ok = true;
  for (const std::string& path : o.files) {
    std::string text, why;
    if (!Read_whole_file(path, Max_read, &text, &why)) return Fail(path, why);
    Scene_language language;
    if (!Is_scene_text(path, text, &language)) return 2;
    std::vector<Change_count> changes;
    std::vector<Template_problem> problems;
    std::string copy = Template_text(text, &changes, &problems, language);
    for (const Template_problem& p : problems) Report_at(path, text, p.offset, p.message);
    ok = ok && problems.empty();
    languages.push_back(language);
    names.push_back(Base_of(path));
    Add_template_changes(changes, &total);
    copies.push_back({Base_of(path), std::move(copy)});
  }
  if (!ok) return 2;
  for (const Copy& c : copies) {
    std::string problem = Target_problem(o.out, c.name, inputs);
    if (!problem.empty()) ok = Refuse(o.out + "/" + c.name, problem);
  }
  if (!ok) return 2;
  Hold_signals();
  for (const Copy& c : copies) {
    std::string why;
    if (!Write_new(made, c.name, c.text, &why)) {
      ok = false;
      Fail(o.out + "/" + c.name, why);
      break;
    }
  }
  int status = Finish(made, ok);
  if (status != 0) return status;
  return Print_summary(Language_lines(languages, names, true) + Summary_text(total));
}

// The run: its status, and the files it read in *read.
int Run_command(const std::vector<std::string>& args, std::vector<std::string>* read) {
  New_files made;
  try {
    Options options;
    int status = Read_options(args, &options);
    if (status >= 0) return status;
    made.folder = options.out;
    *read = options.files;
    if (options.template_copies) return Template_copies(options, &made);
    Run_files r;
    r.out = options.out;
    r.places.folders = options.folders;
    r.places.library = Povray_include_folder();
    status = Adapt_copies(options, &r, &made);
    for (const std::string& path : Files_read(r)) read->push_back(path);
    return status;
  } catch (const std::bad_alloc&) {
    Remove_new(&made);
    Allow_signals();
    Fail_out_of_memory();
    return 2;
  }
}

}  // namespace

int Adapt_command(const std::vector<std::string>& args) {
  Start_reports();
  std::vector<std::string> read;  // the report goes over none of them
  int status = Run_command(args, &read);
  return Write_report(status, read);
}
