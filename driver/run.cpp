// The run: banner, files, reading phase, writing phase, clean-up.
#include "driver/run.h"

#include "foundation/console.h"
#include "foundation/diagnostic.h"
#include "foundation/error.h"
#include "foundation/file.h"
#include "foundation/platform.h"
#include "reader/reader.h"
#include "scene/scene.h"
#include "variables/variables.h"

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

void Reset_run() {
  Reset_streams();
  Reset_variables();
}

int Zelvorink_main(int argc, char** argv) {
  argv = Program_arguments(&argc, argv);
  Reset_run();
  Diag_start(argc > 1 ? argv[1] : nullptr);
  Choose_console();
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
  if (!Open_read(INPUT, argv[1], 8)) {
    Diag_file_fault(DIAG_DESCRIPTION, DIAG_OPEN, Last_fault_text());
    error(8);
  }
  // A work file that is the description itself is refused untouched.
  Open_result work = Create_stream(TEMP, Work_file, true, 8, INPUT, nullptr);
  if (work != OPEN_OK) {
    Diag_file_fault(DIAG_WORK_FILE, work == OPEN_PROTECTED ? DIAG_PROTECTED : DIAG_CREATE, Last_fault_text());
    error(8);
  }

  Print_text(" Lese Animationsdaten !\n Bitte warten ...\n");
  parsen(INPUT);
  Print_text(" Berechne Animationsdateien !\n Bitte warten ...\n");
  make_scene(TEMP);
  Print_text(" FERTIG !\n");
  Diag.ctrl_z = INPUT->ctrl_z;
  Diag_warnings();

  Close_all();
  Remove_file(Work_file);
  return 0;
}
