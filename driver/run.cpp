// The run: banner, files, reading phase, writing phase, clean-up.
#include "driver/run.h"

#include <cstring>

#include "driver/help.h"
#include "foundation/console.h"
#include "foundation/error.h"
#include "foundation/file.h"
#include "foundation/platform.h"
#include "foundation/report.h"
#include "reader/reader.h"
#include "scene/scene.h"
#include "variables/variables.h"
#include "zelvorink_version.h"

static const char Work_file[] = "ANIM.TMP";

// Code page 437: box edges, block characters and umlauts. The box lines are
// 80 columns wide and end without a line feed: the console wraps after each.
#define EDGE78 \
  "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD" \
  "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD" \
  "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD" \
  "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
static const char* const Box[3] = {
    "\xD5" EDGE78 "\xB8",
    "\xB3    ZELVORINK V 1.0b f\x81r  DKB 2.12  -  Animationen Bild f\x81r Bild              \xB3",
    "\xD4" EDGE78 "\xBE",
};
static const char Figure[] =
    "                                      \xDC\xDC      \xDB\xDB    Szenen aus einer Vorlage\n"
    " Vorprozessor f\x81r Animationen             \xDB         ANM0.DAT bis ANMn.DAT\n"
    "                                          \xDF         Arbeitsdatei ANIM.TMP\n"
    "                                      \xDF\xDF\xDC\xDC\xDC\xDC\xDC\xDF\xDF     Bis zu 50 Bilder\n"
    "\n"
    "\n";
#undef EDGE78

static void Print_banner() {
  Print_text("\n");
  for (const char* line : Box) {
    Print_text(line);
    if (Console_utf8) Print_text("\n");  // a wide terminal would not wrap after 80 columns
  }
  Print_text(Figure);
}

static const char Version[] = "zelvorink " ZELVORINK_VERSION " (scenes for DKB 2.12)\n";

void Reset_run() {
  Reset_streams();
  Reset_variables();
  Reset_reader_facts();
  Report_program("zelvorink");  // another program of the foundation may have named itself
  Report_start(nullptr, INPUT);
}

// The description cannot be opened (error 8).
[[noreturn]] static void Description_fault(const char* name) {
  Report_file_fault(ROLE_DESCRIPTION, name, FILE_OPEN);
  char other[512];
  if (Name_in_other_case(name, other, sizeof other))
    Report_note("there is '%s'; file names are case-sensitive here: zelvorink %s", Shown_name(other),
                Shown_name(other));
  error(ERROR_FILE);
}

// The work file cannot be made (error 8).
[[noreturn]] static void Work_file_fault(Open_result made) {
  if (made == OPEN_PROTECTED) {
    Explain_overwrite(ROLE_WORK_FILE, Work_file);
  } else {
    Report_file_fault(ROLE_WORK_FILE, Work_file, FILE_CREATE);
  }
  error(ERROR_FILE);
}

int Zelvorink_main(int argc, char** argv) {
  Reset_run();
  Choose_console();  // first: on Windows it puts standard output in binary mode
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0)) {
    if (argv[1][2] == 'h') {
      Print_usage();
    } else {
      Print_text(Version);
    }
    Close_all();
    return 0;
  }
  Report_start(argc > 1 ? argv[1] : nullptr, INPUT);
  Print_banner();
  if (argc < 2) {
    Print_text("\aBitte Dateinamen eingeben !\n\n z.B. : ");
    Print_name(argc > 0 && argv[0] ? argv[0] : "");
    Print_text(" BEISPIEL.DAT\n\n");
    Close_all();
    return 1;
  }
  Print_name(argv[1]);
  Print_text("\n");
  if (!Open_read(INPUT, argv[1], ERROR_FILE)) Description_fault(argv[1]);
  // A work file that is the description itself is refused untouched.
  Open_result work = Create_stream(TEMP, Work_file, true, ERROR_FILE, INPUT, nullptr);
  if (work != OPEN_OK) Work_file_fault(work);

  Print_text(" Lese Animationsdaten !\n Bitte warten ...\n");
  parsen(INPUT);
  Print_text(" Berechne Animationsdateien !\n Bitte warten ...\n");
  make_scene(TEMP);
  Print_text(" FERTIG !\n");
  Report_warnings();

  Close_all();
  Remove_file(Work_file);
  return 0;
}
