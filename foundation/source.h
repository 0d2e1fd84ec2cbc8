// The description's bytes once more, for a report: where a byte stands
// (line and column) and the line that holds it. Knows nothing of what the
// bytes mean: a line is what a line feed ends, a column is a byte.
//
// A regular file is read again through the description's own stream; a
// description that cannot be read again (a pipe) has kept what it read
// (foundation/file.h). Read only after an error or at the end of a run.
#ifndef ZELVORINK_FOUNDATION_SOURCE_H
#define ZELVORINK_FOUNDATION_SOURCE_H

#include <cstddef>

struct Stream;

/// The description of this run (null: none yet).
void Source_start(const Stream* description);

/// Or a text held in memory (which must outlive the report); with
/// `cr_ends_lines` a CR not followed by a line feed ends a line too (files
/// of systems whose line end it was).
void Source_start_text(const char* bytes, std::size_t n, bool cr_ends_lines);

/// Whether a lone CR ends a line of the source.
bool Source_cr_ends_lines();

/// The size in bytes: of the file, or of what a pipe delivered up to its
/// end; -1 while unknown.
long long Source_size();

/// Up to n bytes from offset `at`; the count read (0 past the end, or past
/// what a pipe's description kept).
std::size_t Source_read(long long at, unsigned char* buffer, std::size_t n);

/// The byte at `at`, or -1.
int Source_byte(long long at);

/// Line (counting line feeds, and lone CRs where they end lines; from 1), column (bytes, from 1) and where the
/// line begins, of the byte at `at`.
struct Source_place {
  long long line, column, line_start;
};

/// False where the byte cannot be read (no description, or past what was kept).
bool Source_locate(long long at, Source_place* place);

#endif
