// zelvorink --help: the usage, and where this program's manual page, guide
// and examples are.
#ifndef ZELVORINK_DRIVER_HELP_H
#define ZELVORINK_DRIVER_HELP_H

/// Prints the usage text, ending with the places of the manual page, the
/// guide and the examples as they are for this program: installed
/// (PREFIX/bin beside PREFIX/share/doc/zelvorink), unpacked from the Windows
/// zip (guide.txt beside it) or in the build of a source tree (its docs/).
void Print_usage();

#endif
