// zelvorink-adapt [-L DIR]... [--inputs LIST] OUTDIR FILE...: writes, for every scene file,
// a copy that POV-Ray 3.7 renders into OUTDIR under the file's own name,
// with the files it reads, and prints what it changed (adapt/command.h).
#include <cstdio>
#include <string>
#include <vector>

#include "adapt/command.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // the same bytes as elsewhere: LF, never CR LF
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  return Adapt_command(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0)));
}
