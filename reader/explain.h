// The reader's reports: the diagnostics of the codes it raises (1, 2, 3, 7,
// 8 for a comment, 9, 10), its warnings, and the notes that every report of
// the animation block shares. Each is built from the reader's facts
// (reader/facts.h) and the description's bytes; the caller then ends the run
// (or, for a warning, reads on).
#ifndef ZELVORINK_READER_EXPLAIN_H
#define ZELVORINK_READER_EXPLAIN_H

#include <cstddef>

#include "foundation/report.h"
#include "reader/facts.h"

struct Stream;

/// The offset in the description of the byte at `work_offset` of the work
/// file (the template as captured, by the byte rules of reader/stream.h); -1
/// where it is not known.
long long Template_offset(long long work_offset);

/// Where an item stands in the description (an item of the work file mapped back).
Place Place_of(const Read_item& item);

// Errors; the newest item (Item(0)) is the one that failed.
void Explain_number(const Stream* stream, bool too_long);            // 1: a number
void Explain_vector_start(const Stream* stream);                      // 2: a vector's "<"
void Explain_vector_end(const Stream* stream, long long vector_at, int c);  // 3: its ">", c instead
void Explain_open_comment(const Stream* stream);                      // 8: the comment of Read_facts
void Explain_no_animation();                                          // 7: the first word
void Explain_animation_twice();                                       // 9
void Explain_frame_count();                                           // 10: the count's number

// Warnings.
/// A number text of which only `used` characters (0: none) form a number.
void Explain_odd_number(const Read_item& number, int used);
/// A vector of two numbers whose '>' (the item `z`) was read as the third,
/// closed by a second '>' at `close`.
void Explain_two_numbers(const Read_item& z, long long close);
/// Text after END_ANIMATION on its line, from `at` to `end` (dropped); a
/// comment opened there and not closed on the line at `open_comment` (or -1).
void Explain_end_line(long long at, long long end, long long open_comment);
/// A frame count below 0, set by the last COUNTS.
void Explain_no_frames();
/// A line of the template that begins with ANIMATION (two descriptions joined).
void Explain_block_in_template();

/// Calls `look` with the first word of every line of the description from
/// `from` (taken as a line's start) up to its end or a Ctrl-Z, after the
/// line's blanks: at least LINE_LOOK bytes from there, or the rest (`n` of
/// them), at the offset `at`; until `look` returns false.
enum { LINE_LOOK = 128 };
void Each_line(long long from, bool (*look)(const unsigned char* word, std::size_t n, long long at, void* context),
               void* context);
/// The same for the lines of the template.
void Each_template_line(bool (*look)(const unsigned char* word, std::size_t n, long long at, void* context),
                        void* context);
/// COUNTS `count` after `definitions` definitions made with another count,
/// the first of them `name` at `name_at` with `old_count`.
void Explain_counts_again(int count, int definitions, const char* name, long long name_at, int old_count);

// Notes that the reports of the block share.
/// "in the MOVE definition of 'b'" and how that kind is written.
void Note_statement();
/// What made the reader stand where it failed (`at`), the item before at
/// `before`: a carriage return that ended no line, a comment that ran over
/// lines to a '}' far off, the Ctrl-Z where the input ended.
void Note_causes(long long before, long long at);
/// A keyword that the word is in other case (COUNTS for counts), or null.
const char* Keyword_in_other_case(const char* word);
/// The first of the keywords Token[first..last] that the word is like
/// (Similar_names) without being it, or null.
const char* Keyword_like(const char* word, int first, int last);
/// The first of them that two words make when joined, directly or by '_',
/// or like it: END ANIMATION, COUN TS (each word of 2 characters or more).
const char* Keyword_like_pair(const char* word, const char* next, int first, int last);
/// True when a and b are alike but for case and one edit: a character
/// added, dropped or changed, or two neighbours swapped.
bool Similar_names(const char* a, const char* b);

/// Notes on a comment: that it runs over lines to its first '}'; that a '{'
/// inside it nests no comment. Each comment is noted once in a report.
void Note_comment_runs_on(const Comment_fact& c);
/// "runs over N lines, to the first '}' at L:C", for a comment.
const char* Comment_extent(const Comment_fact& c);
void Note_comment_nested(const Comment_fact& c);

#endif
