// A whole run of the program, from the banner to the exit status.
#ifndef ZELVORINK_DRIVER_RUN_H
#define ZELVORINK_DRIVER_RUN_H

/// Prints the banner, reads the description named by argv[1] (UTF-8), writes the
/// frame files and removes the work file. Returns 0, or 1 without a file
/// name; every other fault ends the process through error().
int Zelvorink_main(int argc, char** argv);

/// Puts every table, counter and stream back to the state of a new process.
void Reset_run();

#endif
