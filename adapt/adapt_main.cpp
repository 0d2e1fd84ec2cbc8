// zelvorink-adapt [-L DIR]... [--inputs LIST] [--report FILE] OUTDIR FILE...: writes, for every scene file,
// a copy that POV-Ray 3.7 renders into OUTDIR under the file's own name,
// with the files it reads, and prints what it changed (adapt/command.h).
#include <string>
#include <vector>

#include "adapt/command.h"
#include "foundation/platform.h"

int main(int argc, char** argv) {
  Prepare_console();                      // the same bytes as elsewhere: LF, never CR LF
  argv = Program_arguments(&argc, argv);  // UTF-8 on every system
  return Adapt_command(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0)));
}
