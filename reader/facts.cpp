// The reader's facts for the reports.
#include "reader/facts.h"

#include <cstdio>
#include <cstring>

#include "reader/stream.h"

static Reader_facts Facts;
const Reader_facts& Read_facts = Facts;

void Reset_reader_facts() {
  std::memset(&Facts, 0, sizeof Facts);
  Facts.comment = Facts.run_on = Facts.nested = Comment_fact{-1, -1, false, 0, -1, -1};
  Facts.counts_at = Facts.counts_end = Facts.comment_noted = -1;
  Facts.template_start = -1;
  Facts.name_at = Facts.odd_at = Facts.odd_end = -1;
}

const Read_item& Item(unsigned k) {
  static const Read_item none = {ITEM_NONE, false, -1, -1, END_OF_INPUT, 0, ""};
  if (k >= ITEMS_KEPT || k >= Facts.count) return none;
  return Facts.items[(Facts.count - 1 - k) % ITEMS_KEPT];
}

Read_item& New_item(Item_kind kind, const Stream* stream) {
  Read_item& item = Facts.items[Facts.count++ % ITEMS_KEPT];
  item.kind = kind;
  item.in_work_file = stream == TEMP;
  item.at = stream->at_end && stream->ctrl_z >= 0 ? stream->ctrl_z : Stream_position(stream);
  item.end = -1;
  item.stop = END_OF_INPUT;
  item.length = 0;
  item.text[0] = '\0';
  return item;
}

long long Offset_of_read(const Stream* stream, int c) {
  if (c != END_OF_INPUT) return Stream_position(stream) - 1;
  return stream->ctrl_z >= 0 ? stream->ctrl_z : Stream_position(stream);
}

void Comment_opened(const Stream* stream, long long at) {
  Facts.comment = Comment_fact{at, -1, stream == TEMP, 0, -1, -1};
}

void Comment_closed(long long end, std::uint32_t lines, long long inner, long long hidden) {
  Comment_fact& c = Facts.comment;
  c.end = end;
  c.lines = lines;
  c.inner = inner;
  c.hidden = hidden;
  if (c.in_work_file || end < 0) return;
  if (inner >= 0 && Facts.nested.at < 0) Facts.nested = c;
  if (lines > 0 && (inner >= 0 || hidden >= 0) && Facts.run_on.at < 0) Facts.run_on = c;
}

void Comment_noted(long long at) { Facts.comment_noted = at; }

void Template_begins(long long at) { Facts.template_start = at; }

void Counts_read() {
  Facts.counted = true;
  const Read_item& number = Item(0);
  Facts.counts_at = number.at;
  Facts.counts_end = number.end;
  std::snprintf(Facts.counts_text, sizeof Facts.counts_text, "%.*s", NUMBER_SIZE - 1, number.text);
}

void Reading_third_number(bool reading) { Facts.third_number = reading; }

void No_number_at(long long at, long long end) {
  if (Facts.odd_at >= 0) return;
  Facts.odd_at = at;
  Facts.odd_end = end;
}

void Reading_statement(const char* kind, const char* form, const char* name, long long name_at) {
  Facts.kind = kind;
  std::snprintf(Facts.form, sizeof Facts.form, "%s", form ? form : "");
  std::snprintf(Facts.name, sizeof Facts.name, "%s", name);
  Facts.name_at = name_at;
  Facts.odd_at = Facts.odd_end = -1;
}
