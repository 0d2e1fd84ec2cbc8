// Entry point of zelvorink.
#include "driver/run.h"
#include "foundation/platform.h"

// The arguments as UTF-8 (on Windows from the wide command line), so that
// in-process runs can pass theirs to Zelvorink_main directly.
int main(int argc, char** argv) {
  argv = Program_arguments(&argc, argv);
  return Zelvorink_main(argc, argv);
}
