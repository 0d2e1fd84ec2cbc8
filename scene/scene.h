// Scene output: one frame file per frame from the work file.
#ifndef ZELVORINK_SCENE_SCENE_H
#define ZELVORINK_SCENE_SCENE_H

struct Stream;

/// The writing phase: for sc_nr 0..Anz_Bilder prints " Bearbeite ANMk.DAT...",
/// writes ANMk.DAT from the template in `stream` with every "#name" replaced
/// by its value, then steps the variables. Raises 11 when a frame file cannot
/// be created, written or closed, or would overwrite the description or the
/// work file; 8 when the work file cannot be set to its start.
void make_scene(Stream* stream);

#endif
