// zelvorink-adapt's files, on the platform layer (foundation/platform.h),
// each call answering the reason of a fault in words: reading a file once
// whatever it is (a pipe too), and making a new file that is no link and no
// file already there, written whole and then put in place.
#ifndef ZELVORINK_ADAPT_FILES_H
#define ZELVORINK_ADAPT_FILES_H

#include <cstddef>
#include <string>

/// Reads the whole file (a regular file, a pipe, a FIFO, a device) with one
/// open, into *bytes; false with the reason in *why ("is a folder", the
/// system's text). More than `limit` bytes is a fault too.
bool Read_whole_file(const std::string& path, std::size_t limit, std::string* bytes, std::string* why);

/// Makes a new file in `folder` under a name of its own that starts with
/// ".zelvorink-adapt-" (never an existing file, never through a link) and
/// opens it for writing: the descriptor, and the name in *path; -1 and the
/// reason in *why.
int Create_new_file(const std::string& folder, std::string* path, std::string* why);

/// Writes all bytes; false with the reason.
bool Write_all(int fd, const char* bytes, std::size_t n, std::string* why);

/// Closes a file made by Create_new_file; false with the reason.
bool Close_written(int fd, std::string* why);

/// Opens an existing file to be read (a FIFO waits for its writer); -1 and
/// the reason ("is a folder" for one).
int Open_for_reading(const std::string& path, std::string* why);

/// Closes a file of the calls above, if one is open (-1 is none).
void Close_fd(int fd);

/// Puts `from` in the place of `to` in one step (the name `to` then names
/// the new file; a link of that name is replaced, never followed); false
/// with the reason.
bool Replace_file(const std::string& from, const std::string& to, std::string* why);

/// Writes `bytes` into a new file beside `path` (Create_new_file) and puts
/// it in place of `path` (Replace_file): whole or not at all; false with
/// the reason, the new file removed.
bool Write_whole_file(const std::string& path, const std::string& bytes, std::string* why);

#endif
