// Scene output: one frame file per frame from the work file.
#ifndef ZELVORINK_SCENE_SCENE_H
#define ZELVORINK_SCENE_SCENE_H

#include "foundation/file.h"

/// The writing phase: for sc_nr 0..Anz_Bilder prints " Bearbeite ANMk.DAT...",
/// writes ANMk.DAT from the template in `stream` with every "#name" replaced
/// by its value, then steps the variables. Afterwards, warnings for the
/// definitions that no '#' of the template named (when a frame was written)
/// and for frame files of an earlier, longer run left beside these.
/// May end the run: 11 when a frame file cannot be created, written or
/// closed, or would overwrite the description or the work file; 8 when the
/// work file cannot be set to its start or read; 14 (Put_value).
void make_scene(Stream* stream);

/// Begins the diagnostic of a file of the run (`role`) that would overwrite
/// the description or the work file, which is left untouched.
void Explain_overwrite(File_role role, const char* name);

#endif
