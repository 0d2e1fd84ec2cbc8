// The one way a run reports a fault and ends.
#ifndef ZELVORINK_FOUNDATION_ERROR_H
#define ZELVORINK_FOUNDATION_ERROR_H

#include <cstdint>

/// The line counter of the description, from 1, shown in every report;
/// raised by the reader for every line feed it passes.
extern std::uint32_t Zeile;

/// Prints "\a FEHLER <code> - <text> [<Zeile>]", closes every file (the work
/// file and finished frame files stay on disk) and ends the process with the
/// code as exit status.
[[noreturn]] void error(unsigned code);

/// error(code) for a fault of the system on a file (Diag_file, Diag_action of
/// foundation/diagnostic.h): the diagnostic gives the system's reason for
/// the call that just failed.
[[noreturn]] void File_error(int file, int action, unsigned code);

/// The text printed for a code ("unbekannt ! " for codes without one).
const char* Error_text(unsigned code);

/// When set, called with the status in place of ending the process; it must
/// not return (a test harness leaves the run through it). Unset in the program.
extern void (*End_run_hook)(int status);

#endif
