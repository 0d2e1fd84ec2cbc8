// Console: code page 437 bytes, or the same characters in UTF-8 on a UTF-8
// terminal; every message written out at once on a terminal.
#include "foundation/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/file.h"
#include "foundation/platform.h"

bool Console_utf8;
static bool Console_live;  // a terminal sees every message at once

void Choose_console() {
  Prepare_console();
  Console_live = Console_is_terminal();
  Console_utf8 = Console_live && Console_shows_utf8();
}

static const char* const Upper_half[128] = {
    "\xC3\x87", "\xC3\xBC", "\xC3\xA9", "\xC3\xA2", "\xC3\xA4", "\xC3\xA0", "\xC3\xA5", "\xC3\xA7",  // 80
    "\xC3\xAA", "\xC3\xAB", "\xC3\xA8", "\xC3\xAF", "\xC3\xAE", "\xC3\xAC", "\xC3\x84", "\xC3\x85",  // 88
    "\xC3\x89", "\xC3\xA6", "\xC3\x86", "\xC3\xB4", "\xC3\xB6", "\xC3\xB2", "\xC3\xBB", "\xC3\xB9",  // 90
    "\xC3\xBF", "\xC3\x96", "\xC3\x9C", "\xC2\xA2", "\xC2\xA3", "\xC2\xA5", "\xE2\x82\xA7", "\xC6\x92",  // 98
    "\xC3\xA1", "\xC3\xAD", "\xC3\xB3", "\xC3\xBA", "\xC3\xB1", "\xC3\x91", "\xC2\xAA", "\xC2\xBA",  // A0
    "\xC2\xBF", "\xE2\x8C\x90", "\xC2\xAC", "\xC2\xBD", "\xC2\xBC", "\xC2\xA1", "\xC2\xAB", "\xC2\xBB",  // A8
    "\xE2\x96\x91", "\xE2\x96\x92", "\xE2\x96\x93", "\xE2\x94\x82", "\xE2\x94\xA4", "\xE2\x95\xA1", "\xE2\x95\xA2", "\xE2\x95\x96",  // B0
    "\xE2\x95\x95", "\xE2\x95\xA3", "\xE2\x95\x91", "\xE2\x95\x97", "\xE2\x95\x9D", "\xE2\x95\x9C", "\xE2\x95\x9B", "\xE2\x94\x90",  // B8
    "\xE2\x94\x94", "\xE2\x94\xB4", "\xE2\x94\xAC", "\xE2\x94\x9C", "\xE2\x94\x80", "\xE2\x94\xBC", "\xE2\x95\x9E", "\xE2\x95\x9F",  // C0
    "\xE2\x95\x9A", "\xE2\x95\x94", "\xE2\x95\xA9", "\xE2\x95\xA6", "\xE2\x95\xA0", "\xE2\x95\x90", "\xE2\x95\xAC", "\xE2\x95\xA7",  // C8
    "\xE2\x95\xA8", "\xE2\x95\xA4", "\xE2\x95\xA5", "\xE2\x95\x99", "\xE2\x95\x98", "\xE2\x95\x92", "\xE2\x95\x93", "\xE2\x95\xAB",  // D0
    "\xE2\x95\xAA", "\xE2\x94\x98", "\xE2\x94\x8C", "\xE2\x96\x88", "\xE2\x96\x84", "\xE2\x96\x8C", "\xE2\x96\x90", "\xE2\x96\x80",  // D8
    "\xCE\xB1", "\xC3\x9F", "\xCE\x93", "\xCF\x80", "\xCE\xA3", "\xCF\x83", "\xC2\xB5", "\xCF\x84",  // E0
    "\xCE\xA6", "\xCE\x98", "\xCE\xA9", "\xCE\xB4", "\xE2\x88\x9E", "\xCF\x86", "\xCE\xB5", "\xE2\x88\xA9",  // E8
    "\xE2\x89\xA1", "\xC2\xB1", "\xE2\x89\xA5", "\xE2\x89\xA4", "\xE2\x8C\xA0", "\xE2\x8C\xA1", "\xC3\xB7", "\xE2\x89\x88",  // F0
    "\xC2\xB0", "\xE2\x88\x99", "\xC2\xB7", "\xE2\x88\x9A", "\xE2\x81\xBF", "\xC2\xB2", "\xE2\x96\xA0", "\xC2\xA0",  // F8
};

const char* Cp437_utf8(unsigned char byte) { return byte < 128 ? "" : Upper_half[byte - 128]; }

// Appends bytes with every line feed as CR LF; a fault is dropped.
static void Put_console_bytes(const char* text, std::size_t n) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* e = p + n;
  static const unsigned char Line_end[2] = {13, 10};
  while (p < e) {
    const unsigned char* lf = static_cast<const unsigned char*>(std::memchr(p, 10, e - p));
    const unsigned char* stop = lf ? lf : e;
    Put_bytes(CONSOLE, p, stop - p);
    if (!lf) break;
    Put_bytes(CONSOLE, Line_end, 2);
    p = lf + 1;
  }
}

static void Written() {
  if (Console_live) Write_out(CONSOLE);
}

// The program's own texts: code page 437, or its characters in UTF-8.
static void Put_console(const char* text, std::size_t n) {
  if (Console_utf8) {
    for (std::size_t i = 0; i < n; i++) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      const char* utf8 = Cp437_utf8(c);
      if (c < 128)
        Put_console_bytes(&text[i], 1);
      else
        Put_console_bytes(utf8, std::strlen(utf8));
    }
  } else {
    Put_console_bytes(text, n);
  }
  Written();
}

void Print_text(const char* text) { Put_console(text, std::strlen(text)); }

void Print_name(const char* name) {
  Put_console_bytes(name, std::strlen(name));  // the user's bytes, untranslated
  Written();
}

void Print(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  Put_console(line, static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1);
}
