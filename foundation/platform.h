// What the program asks of the operating system, and nothing more.
//
// Files are plain file descriptors, always in binary mode (the streams do
// the text-mode rules themselves) and never inherited by child processes.
// Names are bytes; on Windows they are UTF-8 and become wide names inside.
// One implementation per system: platform_posix.cpp, platform_windows.cpp.
#ifndef ZELVORINK_FOUNDATION_PLATFORM_H
#define ZELVORINK_FOUNDATION_PLATFORM_H

#include <cstddef>
#include <string>
#include <vector>

enum { NO_FILE = -1 };

/// What a name or an open file is.
enum File_kind { KIND_NONE, KIND_REGULAR, KIND_FOLDER, KIND_OTHER };

/// Opens an existing file for reading; NO_FILE on failure. A FIFO without a
/// writer does not make it wait.
int Open_file_read(const char* name);

/// Opens an existing file for reading it through; NO_FILE on failure. A
/// FIFO waits for its writer (read at once, one without a writer yet would
/// end before its first byte); anything else opens as Open_file_read.
int Open_file_read_waiting(const char* name);

/// Opens a file for writing (update: reading too), creating it if it is not
/// there; never truncates (see Truncate_file). NO_FILE on failure.
int Open_file_write(const char* name, bool update);

/// The kind of an open file.
File_kind Kind_of_file(int fd);

/// True when both open files are one file on disk, whatever names they were
/// opened by.
bool Same_file(int fd1, int fd2);

/// The size of an open regular file in bytes; -1 for any other kind or on failure.
long long File_size(int fd);

/// Cuts a regular file to length 0; false on failure.
bool Truncate_file(int fd);

/// Reads up to n bytes: the count, 0 at end of file, -1 on a fault.
long Read_file(int fd, void* buffer, std::size_t n);

/// Writes up to n bytes: the count written, -1 on a fault.
long Write_file(int fd, const void* buffer, std::size_t n);

/// Sets the file to its start; false on failure.
bool Rewind_file(int fd);

/// Closes the file; false if the system reports a fault.
bool Close_file(int fd);

/// Removes a file by name; false on failure.
bool Remove_file(const char* name);

/// Makes a new file in `folder` under a name of its own that begins with
/// `prefix` (never a file that is there, never through a link) and opens it
/// for writing, closed to other processes while open: the descriptor, and
/// the name in *name; NO_FILE on failure.
int Open_file_new(const char* folder, const char* prefix, std::string* name);

/// Puts the file `from` in the place of `to` in one step: the name `to` then
/// names it, and a file or a link of that name is replaced, never followed.
/// False on failure.
bool Rename_file(const char* from, const char* to);

/// For a name that is not there: the name of a file beside it (in the same
/// folder) that differs from it only in the case of ASCII letters, into
/// `found`; false if there is none, or the name is there after all. On file
/// systems that fold case there is never such a file.
bool Name_in_other_case(const char* name, char* found, std::size_t size);

// Names and folders (platform_names.cpp, one implementation for every
// system): UTF-8 names, "/" a separator everywhere and "\\" too on Windows.

/// The kind of what `name` names, links followed, into *kind (KIND_NONE:
/// nothing is there); false when the system cannot tell, with its reason
/// in *why where one is given.
bool Look_at_name(const char* name, File_kind* kind, std::string* why = nullptr);

/// True when `name` is a symbolic link (to anything, or to nothing).
bool Is_link(const char* name);

/// True when both names name one file, whatever the links and names between;
/// false when either is not there.
bool Same_named_file(const char* a, const char* b);

/// The name of the file with every link and "." and ".." resolved, into
/// *real; false when it cannot be had (nothing there, say).
bool Real_name(const char* name, std::string* real);

/// The names in a folder (no "." and ".."), in the system's order, appended
/// to *names; false when the folder cannot be read to its end.
bool Names_in_folder(const char* folder, std::vector<std::string>* names);

/// `name` inside `folder` (the system's separator between, none after an
/// empty folder; an absolute `name` as it is).
std::string Name_in_folder(const std::string& folder, const std::string& name);

/// What comes before the last part of a name ("" for a name of one part).
std::string Parent_of(const std::string& name);

/// The last part of a name: what follows the last separator.
std::string Base_of(const std::string& name);

/// The name with "/" for every separator.
std::string Generic_name(const std::string& name);

/// The system's text for the last fault of the calls above (plain ASCII on
/// every system this runs on; for messages to people).
const char* Last_fault_text();

/// Standard output and standard error as file descriptors (binary mode).
enum { STDOUT_FILE = 1, STDERR_FILE = 2 };

/// Puts standard output and standard error in binary mode; call once first.
void Prepare_console();

/// True when standard output is a terminal (a console window on Windows).
bool Console_is_terminal();

/// True when standard error is a terminal (a console window on Windows).
bool Errors_are_terminal();

/// True when the terminal on standard output shows UTF-8 (the locale's
/// character set on POSIX, the console's output code page on Windows).
bool Console_shows_utf8();

/// What Run_and_wait answers when the program did not exit by itself.
enum { RUN_ABNORMAL = -1, RUN_NOT_FOUND = -2 };

/// Starts `argv` (UTF-8; argv[0] a path, or a name looked up on PATH) without
/// a shell, its standard input, output and error on the given open files, and
/// waits for it: its exit status, RUN_ABNORMAL when it ended otherwise (or
/// could not start), RUN_NOT_FOUND when there is no such program.
int Run_and_wait(const std::vector<std::string>& argv, int in, int out, int err);

/// While a run puts its files in place: the signals that end a process
/// (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT) wait, so that nothing is left half
/// done. Stop_requested tells whether one came, and Allow_signals lets it end
/// the process. Programs started meanwhile get them as usual. On Windows the
/// console ends the process as ever: nothing waits, and none ever came.
void Hold_signals();
bool Stop_requested();
void Allow_signals();

#ifdef _WIN32
/// Windows only: one argument as the C runtime's command line parser reads
/// it back (a spawn joins the arguments with blanks and quotes nothing).
std::wstring Quoted_argument(const std::wstring& arg);
#endif

/// The running program's own file, an absolute name in UTF-8, into `path`;
/// false where the system does not say or the name does not fit.
bool Program_file(char* path, std::size_t size);

/// The command line as UTF-8 strings: argc and argv themselves on POSIX, the
/// wide command line converted on Windows. The strings live to the end of
/// the process.
char** Program_arguments(int* argc, char** argv);

#endif
