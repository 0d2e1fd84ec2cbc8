// The map of zelvorink-adapt: the stages of a run in order, each with its
// files (a name stands for its .h and its .cpp) and what it hands the next.
// This header declares nothing.
//
// adapt/ is flat: the stages share headers both ways (the rules use edit,
// inside and patterns; the run uses find, copies and the passes), so
// folders by stage would put includes across folders in most files. A
// file's name says its stage instead, and this map which stage that is.
//
// The entry: adapt_main.cpp (main) -> command (the command line, the two
// kinds of run, the summary's lines on the languages and the files), on
// foundation/'s one platform layer.
//
//  1. Read a file. files: a file read whole, once (a pipe too), and a new
//     file made and written whole. run: the files of a run and what the
//     stages find of each (Run_file), through Add_file (2 to 5 for one
//     file), Resolve_all (6) and Check_names (7).
//     -> the file's bytes.
//  2. Tell its language. language: told once per file, where it is read
//     (Is_scene_text; an include file may take its includer's,
//     Included_language), with the word lists of words and dkb_words.
//     -> a Scene_language, handed to every stage after as a parameter.
//  3. Scan. scan: 1.0's tokens, which 2.x and 3.x kept; dkb_scan: DKB's.
//     -> tokens, read again by each stage that needs them.
//  4. Translate DKB. dkb: a DKB 2.12 text into 1.0's, line for line.
//     -> the text both passes read (Version1_text), or the problems that
//     stop the run.
//  5. Learn, the first pass. passes: the driver (First_pass, then
//     Choose_new_names, then Second_pass) and its steps (Learn_names: the
//     declared names, fog, cameras, bounds and the files named;
//     Learn_library: POV-Ray's own include files). record: Adapt_run, what
//     the files of a run share.
//     -> the record, and per file the files it names (File_name_use).
//  6. Find the files named. find: beside the file, in each -L folder, in
//     POV-Ray's own include folder, in any capitals (Resolve_all); an
//     include file found goes through 1 to 5 in turn.
//     -> per file its targets (Reference_target), and the pictures.
//  7. Check names (Check_names): no two copies under one name, none over
//     an input or through a link (Target_problem); nothing is written
//     before. Then, between the passes, Choose_new_names.
//     -> the new names of names POV-Ray 3.7 keeps for itself.
//  8. Rewrite, the second pass: Second_pass -> Adapt_file, by language.
//     1.0 and DKB: rules (the rewrites of blocks and tokens), with edit
//     (the file being adapted: its tokens and the edits that make the
//     copy), inside (where the camera stands, and inside what) and
//     patterns (the textures 3.7 renders otherwise). 2.x and 3.x: later
//     (their copies; in 4, the frame of a 2.x or 3.x template taken back).
//     -> each copy, handed on as it is made.
//  9. Write the copies. copies: each a new file (Write_new; pictures as
//     they are or made PNG by netpbm), all put in place at the end or none.
// 10. Report. report: the messages on standard error, from every stage;
//     the summary from Changes_made and Summary_text, after command's lines.
//
// The template copies (--template): template, one step per file after 1
// and 2 (every "#" taken out or made harmless), then 9 and 10.
// In memory, for the tests and the fuzz target: adapt (2, 4, 5 and 8 over
// texts, nothing read or written).
#ifndef ZELVORINK_ADAPT_STAGES_H
#define ZELVORINK_ADAPT_STAGES_H
#endif
