// How console text reaches the user's terminal.
#ifndef ZELVORINK_DRIVER_CONSOLE_H
#define ZELVORINK_DRIVER_CONSOLE_H

/// True while the program's own console texts (code page 437 bytes) are shown
/// in UTF-8: standard output is a terminal and the locale's character set is
/// UTF-8. Files and pipes always get the code page 437 bytes.
extern bool Console_utf8;

/// Looks at standard output and the locale's character set (LC_CTYPE only).
void Choose_console();

/// The UTF-8 text of a code page 437 byte from 128 to 255.
const char* Cp437_utf8(unsigned char byte);

#endif
