// Frame file writer: the template copied once per frame, values put in at every "#".
#include "scene/scene.h"

#include <cstdio>

#include "foundation/console.h"
#include "foundation/error.h"
#include "foundation/platform.h"
#include "foundation/report.h"
#include "reader/stream.h"
#include "variables/explain.h"
#include "variables/variables.h"

static void Frame_name(int k, char* name, std::size_t size) { std::snprintf(name, size, "ANM%d.DAT", k); }

void Explain_overwrite(File_role role, const char* name) {
  int fd = Open_file_read(name);
  bool description = fd != NO_FILE && INPUT->fd >= 0 && Same_file(fd, INPUT->fd);
  if (fd != NO_FILE) Close_file(fd);
  Report_file_error(name, "%s '%s' would overwrite %s, which is left as it is",
                    role == ROLE_WORK_FILE ? "the work file" : "the frame file", Shown_name(name),
                    description ? "the description" : "the work file");
  Report_note("run zelvorink on a description named otherwise (not ANIM.TMP or ANMk.DAT), in a folder of its own");
}

// Frame files of an earlier, longer run that stay beside the new ones: from
// the one after the last frame on, as long as they follow each other.
static void Warn_old_frames() {
  static Warning old_frames;
  int first = Anz_Bilder < 0 ? 0 : Anz_Bilder + 1;
  for (int k = first; k <= MAX_FRAME_COUNT; k++) {
    char name[16];
    Frame_name(k, name, sizeof name);
    if (Kind_of_name(name) != KIND_REGULAR) break;
    if (!Warn(&old_frames, NO_PLACE)) continue;
    Warning_about(&old_frames, name);
    if (first == 0)
      Warning_says(&old_frames, "a frame file of an earlier run: this run wrote no frame file");
    else
      Warning_says(&old_frames, "a frame file of an earlier run, beside the %d of this one (ANM0.DAT to ANM%d.DAT)",
                   first, first - 1);
    Warning_notes(&old_frames, NO_PLACE, "remove the frame files of the earlier run, or run each animation in a "
                                         "folder of its own: a renderer given ANM*.DAT renders them all");
  }
}

void make_scene(Stream* stream) {
  for (sc_nr = 0; sc_nr <= Anz_Bilder; sc_nr++) {
    char name[16];
    Frame_name(sc_nr, name, sizeof name);
    Print(" Bearbeite %s...\n", name);
    Open_result made = Create_stream(OUTPUT, name, false, ERROR_FRAME_FILE, INPUT, stream);
    if (made != OPEN_OK) {
      if (made == OPEN_PROTECTED)
        Explain_overwrite(ROLE_FRAME_FILE, name);
      else
        Report_file_fault(ROLE_FRAME_FILE, name, FILE_CREATE);
      error(ERROR_FRAME_FILE);
    }
    if (!Rewind_stream(stream)) Stream_error(stream, FILE_REWIND);
    while (Copy_until(stream, OUTPUT, '#') == '#') Put_value(stream);
    if (!Close_stream(OUTPUT)) Stream_error(OUTPUT, FILE_CLOSE);
    New_value();
  }
  if (Anz_Bilder >= 0) Explain_unused();  // a run without frames never read the template
  Warn_old_frames();
}
