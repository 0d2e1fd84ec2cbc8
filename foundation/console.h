// The console: the program's own texts and the names the user gave, on
// standard output with the writing rule of text mode (a line feed as CR LF).
#ifndef ZELVORINK_FOUNDATION_CONSOLE_H
#define ZELVORINK_FOUNDATION_CONSOLE_H

// Lets the compiler check the arguments of a printf-like function.
#if defined(__GNUC__)
#define PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#define PRINTF_LIKE(f, a)
#endif

/// True while the program's own console texts (code page 437 bytes) are shown
/// in UTF-8: standard output is a terminal and the locale's character set is
/// UTF-8. Files and pipes always get the code page 437 bytes.
extern bool Console_utf8;

/// Looks at standard output: binary mode, whether it is a terminal (which
/// sees every message as it is printed) and whether that shows UTF-8.
void Choose_console();

/// Console output of the program's own texts: formatted text of at most 511
/// bytes, or any text; in UTF-8 where the console asks for it. A fault on
/// standard output is dropped.
void Print(const char* format, ...) PRINTF_LIKE(1, 2);
void Print_text(const char* text);

/// Console output of a name the user gave, byte for byte.
void Print_name(const char* name);

/// The UTF-8 text of a code page 437 byte from 128 to 255.
const char* Cp437_utf8(unsigned char byte);

#endif
