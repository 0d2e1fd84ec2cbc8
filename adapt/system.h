// What zelvorink-adapt asks of the operating system beyond the standard
// library: reading a file once whatever it is (a pipe too), making a new
// file that is no link and no file already there, and starting a program
// with its standard input and output on files, without a shell. One
// implementation per system: system_posix.cpp, system_windows.cpp (and
// what both share in system.cpp).
#ifndef ZELVORINK_ADAPT_SYSTEM_H
#define ZELVORINK_ADAPT_SYSTEM_H

#include <cstddef>
#include <string>
#include <vector>

/// Reads the whole file (a regular file, a pipe, a FIFO, a device) with one
/// open, into *bytes; false with the reason in *why ("is a folder", the
/// system's text). More than `limit` bytes is a fault too.
bool Read_whole_file(const std::string& path, std::size_t limit, std::string* bytes, std::string* why);

/// Makes a new file in `folder` under a name of its own that starts with
/// ".zelvorink-adapt-" (never an existing file, never through a link) and
/// opens it for writing: the descriptor, and the name in *path; -1 and the
/// reason in *why.
int Create_new_file(const std::string& folder, std::string* path, std::string* why);

/// Writes up to n bytes: the count, -1 on a fault (the reason in *why).
long Write_some(int fd, const char* bytes, std::size_t n, std::string* why);

/// Writes all bytes; false with the reason.
bool Write_all(int fd, const char* bytes, std::size_t n, std::string* why);

/// Closes a file made by Create_new_file; false with the reason.
bool Close_written(int fd, std::string* why);

/// Opens an existing file to be read; -1 and the reason ("is a folder" for one).
int Open_for_reading(const std::string& path, std::string* why);

/// Reads up to n bytes: the count, 0 at the end, -1 on a fault (the reason in *why).
long Read_some(int fd, char* buffer, std::size_t n, std::string* why);

/// Closes a descriptor of the calls above.
void Close_fd(int fd);

/// Puts `from` in the place of `to` in one step (the name `to` then names
/// the new file; a link of that name is replaced, never followed).
bool Rename_file(const std::string& from, const std::string& to, std::string* why);

/// Removes a file by name (a new file of the run); no message.
void Remove_file(const std::string& path);

/// Starts `argv` (argv[0] looked up on PATH) without a shell, its standard
/// input, output and error on the given descriptors, and waits for it: its
/// exit status, -1 when it ended otherwise, -2 when there is no such program.
int Run_program(const std::vector<std::string>& argv, int in, int out, int err);

/// While the copies are written: the signals that end a run (Ctrl-C,
/// SIGTERM, SIGHUP) wait, so that nothing is left half done; Stop_requested
/// tells whether one came, and Allow_signals lets it end the process (once
/// the new files are gone or in place). Programs started meanwhile get them
/// as usual.
void Hold_signals();
bool Stop_requested();
void Allow_signals();

#endif
