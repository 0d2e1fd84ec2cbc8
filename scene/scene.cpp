// Frame file writer: the template copied once per frame, values put in at every "#".
#include "scene/scene.h"

#include <cstdio>

#include "foundation/console.h"
#include "foundation/diagnostic.h"
#include "foundation/error.h"
#include "reader/stream.h"
#include "variables/variables.h"

void make_scene(Stream* stream) {
  for (sc_nr = 0; sc_nr <= Anz_Bilder; sc_nr++) {
    char name[16];
    std::snprintf(name, sizeof name, "ANM%d.DAT", sc_nr);
    Print(" Bearbeite %s...\n", name);
    Diag.frame_file = name;
    Open_result made = Create_stream(OUTPUT, name, false, 11, INPUT, stream);
    if (made != OPEN_OK) File_error(DIAG_FRAME_FILE, made == OPEN_PROTECTED ? DIAG_PROTECTED : DIAG_CREATE, 11);
    if (!Rewind_stream(stream)) File_error(DIAG_WORK_FILE, DIAG_REWIND, 8);
    while (Copy_until(stream, OUTPUT, '#') == '#') Put_value(stream);
    if (!Close_stream(OUTPUT)) File_error(DIAG_FRAME_FILE, DIAG_CLOSE, 11);
    New_value();
  }
}
