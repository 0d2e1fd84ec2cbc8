// Diagnostics on standard error: for each mistake, the status and standard
// output stay exactly as they were, and standard error says exactly what
// stands where (FILE:LINE:COL) and what to do; for a complete run, warnings
// for what it did that the user almost surely did not mean, and nothing at
// all when there is nothing to warn about.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/error.h"
#include "tests/test_util.h"

namespace {

// A run that ends with an error (status, and the line of its report), or a
// complete run (status 0) with warnings.
struct Mistake {
  const char* name;
  std::string description;  // written to d.dat
  int status;
  std::vector<int> trace;   // the "Zeile" lines on standard output
  unsigned line;            // the line in the report on standard output
  std::string errors;       // standard error, exactly
  int frames = 0;           // frame lines printed (before the error)
};

void PrintTo(const Mistake& m, std::ostream* os) { *os << m.name; }

std::string Expected_output(const Mistake& m) {
  std::string out = READ;
  for (int line : m.trace) out += Trace({line});
  if (m.frames || m.status == 0) out += WRITE + Frames(m.frames);
  if (m.status == 0) return out + DONE;
  return out + Report(m.status, Error_text(static_cast<unsigned>(m.status)), m.line);
}

// The files a run leaves: the description, the frame files it printed, the
// work file after an error.
std::vector<std::string> Files_left(const Mistake& m) {
  std::vector<std::string> files{"d.dat"};
  if (m.status != 0) files.push_back("ANIM.TMP");
  for (int k = 0; k < m.frames; k++) files.push_back("ANM" + std::to_string(k) + ".DAT");
  std::sort(files.begin(), files.end());
  return files;
}

const Mistake Mistakes[] = {
    {"comma in a number", "ANIMATION\nCOUNTS 1,5\n", 1, {2}, 2,
     "zelvorink: d.dat:2:9: error: a comma after the number '1'\n"
         "COUNTS 1,5\n"
         "        ^\n"
         "zelvorink: note: the decimal mark is a point (1.5), and numbers are separated by blanks (<1 2 3>)\n"
         "zelvorink: note: the frame count reads: COUNTS number, with no '=' (COUNTS 20 makes 21 frames)\n"},
    {"small e", "ANIMATION\nCOUNTS 1e3 \n", 1, {2}, 2,
     "zelvorink: d.dat:2:9: error: a small 'e' after the number '1'\n"
         "COUNTS 1e3 \n"
         "        ^\n"
         "zelvorink: note: only a capital E writes an exponent: 1E3, not 1e3\n"
         "zelvorink: note: the frame count reads: COUNTS number, with no '=' (COUNTS 20 makes 21 frames)\n"},
    {"number of 20 characters", "ANIMATION\nCOUNTS 12345678901234567890 \n", 1, {2}, 2,
     "zelvorink: d.dat:2:8: error: the number '1234567890123456789'... is longer than 19 characters\n"
         "COUNTS 12345678901234567890 \n"
         "       ^~~~~~~~~~~~~~~~~~~~\n"
         "zelvorink: note: zelvorink reads at most 19 characters of a number; write it shorter, with an exponent if need be (1.5E20)\n"
         "zelvorink: note: the frame count reads: COUNTS number, with no '=' (COUNTS 20 makes 21 frames)\n"},
    {"number ends the input", "ANIMATION\nCOUNTS 1", 1, {2}, 2,
     "zelvorink: d.dat:2:9: error: the number '1' ends the input; a blank or '>' must follow a number\n"
         "COUNTS 1\n"
         "        ^\n"
         "zelvorink: note: the frame count reads: COUNTS number, with no '=' (COUNTS 20 makes 21 frames)\n"},
    {"comment behind a number", "ANIMATION\nCOUNTS 1\nc = CREMENT 0{x} 1\n", 1, {2, 3}, 3,
     "zelvorink: d.dat:3:14: error: a comment right behind the number '0'\n"
         "c = CREMENT 0{x} 1\n"
         "             ^\n"
         "zelvorink: note: a blank must stand between a number and a '{' comment\n"
         "zelvorink: note: in the CREMENT definition of 'c'\n"
         "zelvorink: note: a CREMENT definition reads: NAME = CREMENT start end\n"},
    {"word for a number", "ANIMATION\nCOUNTS ten\n", 1, {2}, 2,
     "zelvorink: d.dat:2:8: error: a number was expected, found 'ten'\n"
         "COUNTS ten\n"
         "       ^~~\n"
         "zelvorink: note: the frame count reads: COUNTS number, with no '=' (COUNTS 20 makes 21 frames)\n"},
    {"vector without <", "ANIMATION\nCOUNTS 1\nb = MOVE 0 0 0\n", 2, {2, 3}, 3,
     "zelvorink: d.dat:3:10: error: a vector '<x y z>' was expected, found '0'\n"
         "b = MOVE 0 0 0\n"
         "         ^\n"
         "zelvorink: note: a vector is written as three numbers in angle brackets: <1 0 2.5>\n"
         "zelvorink: note: in the MOVE definition of 'b'\n"
         "zelvorink: note: a MOVE definition reads: NAME = MOVE <start> <end>\n"},
    {"POINTS one vector short", "ANIMATION\nCOUNTS 2\np = POINTS <0 0 0> <1 1 1>\nEND_ANIMATION\n", 2, {2, 3}, 4,
     "zelvorink: d.dat:4:1: error: a vector '<x y z>' was expected, found 'END_ANIMATION'\n"
         "END_ANIMATION\n"
         "^~~~~~~~~~~~~\n"
         "zelvorink: note: in the POINTS definition of 'p'\n"
         "zelvorink: note: a POINTS definition reads: NAME = POINTS <frame 0> <frame 1> ...: COUNTS + 1 vectors, here 3\n"},
    {"four numbers in a vector", "ANIMATION\nCOUNTS 1\nb = MOVE\n<0 0 0 0>", 3, {2, 3}, 4,
     "zelvorink: d.dat:4:8: error: '>' was expected to close the vector, found '0'\n"
         "<0 0 0 0>\n"
         "       ^\n"
         "zelvorink: note: a vector holds exactly three numbers; this is a fourth\n"
         "zelvorink: d.dat:4:1: note: the vector begins here\n"
         "zelvorink: note: in the MOVE definition of 'b'\n"
         "zelvorink: note: a MOVE definition reads: NAME = MOVE <start> <end>\n"},
    {"eleven definitions", "ANIMATION\nCOUNTS 1\na0 = X\na1 = X\na2 = X\na3 = X\na4 = X\na5 = X\na6 = X\na7 = X\na8 = X\na9 = X\nb = X\n", 4, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 13,
     "zelvorink: d.dat:13:1: error: too many definitions: 'b' would be the 11th\n"
         "b = X\n"
         "^\n"
         "zelvorink: note: zelvorink holds at most 10 variables in all; names whose kind is not known count too\n"},
    {"a name twice", "ANIMATION\nCOUNTS 1\nball = MOVE <0 0 0> <1 1 1>\n  ball = CREMENT 0 1\n", 5, {2, 3, 4}, 4,
     "zelvorink: d.dat:4:3: error: the name 'ball' is defined a second time\n"
         "  ball = CREMENT 0 1\n"
         "  ^~~~\n"
         "zelvorink: d.dat:3:1: note: its first definition is here\n"},
    {"name of ten characters", "ANIMATION\nCOUNTS 1\nabcdefghij = CREMENT 0 1\n", 6, {2, 3}, 3,
     "zelvorink: d.dat:3:1: error: the name 'abcdefghij' has 10 characters; a name has at most 9\n"
         "abcdefghij = CREMENT 0 1\n"
         "^~~~~~~~~~\n"},
    {"name of 200 characters", "ANIMATION\nCOUNTS 1\nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn = CREMENT 0 1\n", 6, {2, 3}, 3,
     "zelvorink: d.dat:3:1: error: the name 'nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn'... has 200 characters; a name has at most 9\n"
         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...\n"
         "^~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"},
    {"UTF-8 byte order mark", "\xEF\xBB\xBF" "ANIMATION\n", 7, {}, 1,
     "zelvorink: d.dat:1:1: error: the file begins with a UTF-8 byte order mark, not with ANIMATION\n"
         "\\xEF\\xBB\\xBFANIMATION\n"
         "^~~~~~~~~~~~\n"
         "zelvorink: note: save the description as plain 8-bit text (ASCII, Latin-1 or code page 437), without a byte order mark; in an editor, choose 'ANSI' or 'Western' rather than 'UTF-8 with BOM' or 'Unicode'\n"},
    {"UTF-16", std::string("\xFF\xFE" "A\x00N\x00I\x00", 8), 7, {}, 1,
     "zelvorink: d.dat:1:1: error: the file is saved as UTF-16 (little-endian), not as 8-bit text\n"
         "\\xFF\\xFEA\\x00N\\x00I\\x00\n"
         "^~~~~~~~\n"
         "zelvorink: note: save the description as plain 8-bit text (ASCII, Latin-1 or code page 437), without a byte order mark; in an editor, choose 'ANSI' or 'Western' rather than 'UTF-8 with BOM' or 'Unicode'\n"},
    {"UTF-16 big-endian", std::string("\x00" "A\x00N", 4), 7, {}, 1,
     "zelvorink: d.dat:1:1: error: the file is saved as UTF-16 (big-endian), not as 8-bit text\n"
         "\\x00A\\x00N\n"
         "^~~~~\n"
         "zelvorink: note: save the description as plain 8-bit text (ASCII, Latin-1 or code page 437), without a byte order mark; in an editor, choose 'ANSI' or 'Western' rather than 'UTF-8 with BOM' or 'Unicode'\n"},
    {"lower-case animation", "{ c }\n\nanimation\n", 7, {}, 3,
     "zelvorink: d.dat:3:1: error: the description must begin with ANIMATION, found 'animation'\n"
         "animation\n"
         "^~~~~~~~~\n"
         "zelvorink: note: keywords are written in capitals: ANIMATION\n"
         "zelvorink: note: only blanks and { comments } may stand before ANIMATION\n"},
    {"empty description", "", 7, {}, 1,
     "zelvorink: d.dat:1:1: error: the description is empty: it must begin with ANIMATION\n"},
    {"comment never closed", "ANIMATION\nCOUNTS 1 { open\n\n", 8, {2}, 4,
     "zelvorink: d.dat:2:10: error: this comment is never closed: the input ends inside it\n"
         "COUNTS 1 { open\n"
         "         ^\n"
         "zelvorink: note: a comment runs from '{' to the first '}'; comments do not nest\n"},
    {"comment never closed after a #", "ANIMATION\nEND_ANIMATION\nT\n# { open", 8, {2}, 2,
     "zelvorink: d.dat:4:3: error: this comment is never closed: the input ends inside it\n"
         "# { open\n"
         "  ^\n"
         "zelvorink: note: a comment runs from '{' to the first '}'; comments do not nest\n"
         "zelvorink: note: after a '#' in the template, zelvorink reads blanks and { comments } up to the name of the reference\n", 1},
    {"ANIMATION twice", "ANIMATION\nCOUNTS 1\nANIMATION\n", 9, {2, 3}, 3,
     "zelvorink: d.dat:3:1: error: ANIMATION a second time, inside the animation block\n"
         "ANIMATION\n"
         "^~~~~~~~~\n"
         "zelvorink: note: a description holds one block, from ANIMATION to END_ANIMATION; were two descriptions joined?\n"},
    {"count of 51", "ANIMATION\nCOUNTS 51\n", 10, {2}, 2,
     "zelvorink: d.dat:2:8: error: the frame count '51' is above 50\n"
         "COUNTS 51\n"
         "       ^~\n"
         "zelvorink: note: COUNTS 50 is the most, and makes 51 frames, ANM0.DAT to ANM50.DAT\n"
         "zelvorink: note: for a longer animation, split it into several descriptions of at most 50 frames each (the end of one is the start of the next); zelvorink-render a.dat b.dat ... -o film.gif renders them as one film\n"},
    {"kind misspelt", "ANIMATION\nCOUNTS 2\nmond = SPINN <0 0 0> <1 1 0> 0 6\nEND_ANIMATION\n#mond\n", 13, {2, 3, 3}, 3,
     "zelvorink: d.dat:3:8: error: 'SPINN' is no kind (MOVE, SPIN, POINTS or CREMENT); did you mean SPIN?\n"
         "mond = SPINN <0 0 0> <1 1 0> 0 6\n"
         "       ^~~~~\n"
         "zelvorink: d.dat:3:14: note: so the definition of 'mond' ends before it, and '<0' is read as the name of a new definition, which no '=' follows (found '0')\n"},
    {"keyword in lower case", "ANIMATION\ncounts 20\nEND_ANIMATION\n", 13, {2}, 2,
     "zelvorink: d.dat:2:1: error: 'counts' is read as the name of a definition, and no '=' follows it (found '20'); did you mean COUNTS?\n"
         "counts 20\n"
         "^~~~~~\n"
         "zelvorink: note: keywords are written in capitals\n"},
    {"= joined to the kind", "ANIMATION\nCOUNTS 1\nb =MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\n", 13, {2, 3}, 3,
     "zelvorink: d.dat:3:3: error: '=' was expected after 'b', found '=MOVE'\n"
         "b =MOVE <0 0 0> <1 0 0>\n"
         "  ^~~~~\n"
         "zelvorink: note: '=' is joined to the word after it: write a blank after the '=' (b = MOVE, not b =MOVE)\n"},
    {"END_ANIMATION missing, the scene's last line", "ANIMATION\nCOUNTS 2\nb = MOVE <0 0 0> <1 0 0>\nobject { #b }\n", 13, {2, 3, 4}, 5,
     "zelvorink: d.dat:4:1: error: END_ANIMATION is missing before this line: 'object' begins the scene, but it is read as the name of a definition, and no '=' follows it (found the end of the input)\n"
         "object { #b }\n"
         "^~~~~~\n"
         "zelvorink: note: the animation block ends with END_ANIMATION on a line of its own; put it between the definitions and the scene\n"},
    {"the input ends inside the block", "ANIMATION\nCOUNTS 2\nb = MOVE <0 0 0> <1 0 0>\n", 13, {2, 3, 4}, 4,
     "zelvorink: d.dat:3:25: error: the input ends inside the animation block\n"
         "b = MOVE <0 0 0> <1 0 0>\n"
         "                        ^\n"
         "zelvorink: note: END_ANIMATION was never read, so everything after the definitions is read as more of them; put END_ANIMATION on a line of its own between the definitions and the scene\n"},
    {"END_ANIMATION inside a comment", "ANIMATION\nCOUNTS 2\nb = MOVE <0 0 0> <1 0 0> { the path\nEND_ANIMATION\nobject { #b }\n", 13, {2, 3, 6}, 6,
     "zelvorink: d.dat:5:14: error: the input ends inside the animation block\n"
         "object { #b }\n"
         "             ^\n"
         "zelvorink: d.dat:4:1: note: this END_ANIMATION stands inside a comment, which began at the '{' before it and ends at the first '}'; the reader never sees it\n"
         "zelvorink: d.dat:3:26: note: the comment that begins here runs over 2 lines, to the first '}' at 5:13: a comment ends at its first '}', and braces of the scene count too\n"},
    {"COUNTS = 10", "ANIMATION\nCOUNTS = 10\nEND_ANIMATION\n", 13, {2, 2}, 3,
     "zelvorink: d.dat:2:8: warning: '=' is no number; it is read as 0\n"
         "COUNTS = 10\n"
         "       ^\n"
         "zelvorink: note: COUNTS is written without '=': COUNTS 20\n"
         "zelvorink: d.dat:2:8: error: COUNTS is written without '=': this '=' is read as the frame count (0), and '10' after it as the name of a definition, which no '=' follows (found 'END_ANIMATION')\n"
         "COUNTS = 10\n"
         "       ^\n"
         "zelvorink: note: write COUNTS 10\n"},
    {"a fourth POINTS vector", "ANIMATION\nCOUNTS 2\np = POINTS <0 0 0> <1 1 1> <2 2 2> <3 3 3>\nEND_ANIMATION\n", 13, {2, 3, 3}, 3,
     "zelvorink: d.dat:3:36: error: '<3' is read as the name of a new definition, and no '=' follows it (found '3')\n"
         "p = POINTS <0 0 0> <1 1 1> <2 2 2> <3 3 3>\n"
         "                                   ^~\n"
         "zelvorink: d.dat:3:1: note: the POINTS definition of 'p' ends before it; a POINTS definition reads: NAME = POINTS <frame 0> <frame 1> ...: COUNTS + 1 vectors, here 3\n"},
    {"reference in another case", "ANIMATION\nCOUNTS 1\nball = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\nx\nsphere { #Ball 1 }\n", 14, {2, 3, 4}, 4,
     "zelvorink: d.dat:6:10: error: the reference '#Ball' names no variable\n"
         "sphere { #Ball 1 }\n"
         "         ^~~~~\n"
         "zelvorink: d.dat:3:1: note: did you mean #ball? it is defined here; names are case-sensitive\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [4], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 6\n", 1},
    {"reference one letter off", "ANIMATION\nCOUNTS 1\nball = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\n#bal\n", 14, {2, 3, 4}, 4,
     "zelvorink: d.dat:5:1: error: the reference '#bal' names no variable\n"
         "#bal\n"
         "^~~~\n"
         "zelvorink: d.dat:3:1: note: did you mean #ball? it is defined here\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [4], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 5\n", 1},
    {"reference with letters after the name", "ANIMATION\nCOUNTS 2\nball = MOVE <0 0 0> <1 1 1>\nEND_ANIMATION\nsphere { #ballpos 1 }\n", 14, {2, 3, 4}, 4,
     "zelvorink: d.dat:5:10: error: the reference '#ballpos' names no variable\n"
         "sphere { #ballpos 1 }\n"
         "         ^~~~~~~~\n"
         "zelvorink: d.dat:3:1: note: did you mean #ball followed by 'pos'? a name goes on through letters, digits and '_', so put a blank or another character after #ball\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [4], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 5\n", 1},
    {"exact name of no kind, another in other case", "ANIMATION\nCOUNTS 1\nball = FOO\nBALL = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\n#ball\n", 14, {2, 3, 4, 5}, 5,
     "zelvorink: d.dat:6:1: error: the reference '#ball' names no variable\n"
         "#ball\n"
         "^~~~~\n"
         "zelvorink: d.dat:3:1: note: 'ball' is defined here, but its kind 'FOO' is none of MOVE, SPIN, POINTS, CREMENT, so it has no value\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [5], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 6\n", 1},
    {"#include", "ANIMATION\nEND_ANIMATION\n#include \"colors.inc\"\n", 14, {2}, 2,
     "zelvorink: d.dat:3:1: error: the reference '#include' names no variable\n"
         "#include \"colors.inc\"\n"
         "^~~~~~~~\n"
         "zelvorink: note: every '#' in the template marks a variable reference, so the template cannot hold '#include'\n"
         "zelvorink: note: zelvorink-adapt --template OUTDIR FILE... writes a copy of a scene that zelvorink takes as a template: its directives without their '#' (include \"colors.inc\", declare X = ...), which zelvorink-adapt puts back when it adapts the frames (zelvorink-render runs it), and a '#' in a comment or a string made harmless; then add the #name marks for the values and put the ANIMATION block in front\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [2], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 3\n", 1},
    {"#max_trace_level, which a template copy leaves out", "ANIMATION\nEND_ANIMATION\n#max_trace_level 5\n", 14, {2}, 2,
     "zelvorink: d.dat:3:1: error: the reference '#max_trace_level' names no variable\n"
         "#max_trace_level 5\n"
         "^~~~~~~~~~~~~~~~\n"
         "zelvorink: note: every '#' in the template marks a variable reference, so the template cannot hold '#max_trace_level'\n"
         "zelvorink: note: zelvorink-adapt --template OUTDIR FILE... writes a copy of a scene that zelvorink takes as a template: its directives without their '#' (include \"colors.inc\", declare X = ...), which zelvorink-adapt puts back when it adapts the frames (zelvorink-render runs it), and a '#' in a comment or a string made harmless; then add the #name marks for the values and put the ANIMATION block in front\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [2], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 3\n", 1},
    {"#while, which no template can hold", "ANIMATION\nEND_ANIMATION\n#while (I < 3)\n", 14, {2}, 2,
     "zelvorink: d.dat:3:1: error: the reference '#while' names no variable\n"
         "#while (I < 3)\n"
         "^~~~~~\n"
         "zelvorink: note: '#while' is a directive of later POV-Ray versions (3.0 on), which always needs its '#': no template can hold it, and zelvorink-adapt --template refuses it too; write the scene without it\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [2], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 3\n", 1},
    {"# in a string of the scene", "ANIMATION\nEND_ANIMATION\nheight_field { gif \"hill#2.gif\" } // x\n", 14, {2}, 2,
     "zelvorink: d.dat:3:25: error: the reference '#2' names no variable\n"
         "height_field { gif \"hill#2.gif\" } // x\n"
         "                        ^~\n"
         "zelvorink: note: this '#' stands in a string of the scene: zelvorink does not read the scene's strings, and every '#' in the template marks a reference\n"
         "zelvorink: note: zelvorink-adapt --template OUTDIR FILE... writes a copy of a scene that zelvorink takes as a template: its directives without their '#' (include \"colors.inc\", declare X = ...), which zelvorink-adapt puts back when it adapts the frames (zelvorink-render runs it), and a '#' in a comment or a string made harmless; then add the #name marks for the values and put the ANIMATION block in front\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [2], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 3\n", 1},
    {"# in a comment of the scene", "ANIMATION\nCOUNTS 2\nball = MOVE <0 0 0> <1 1 1>\nEND_ANIMATION\n// scene #1\nsphere { #ball 1 }\n", 14, {2, 3, 4}, 4,
     "zelvorink: d.dat:5:10: error: the reference '#1' names no variable\n"
         "// scene #1\n"
         "         ^~\n"
         "zelvorink: note: this '#' stands in a comment of the scene: zelvorink does not read the scene's comments, and every '#' in the template marks a reference\n"
         "zelvorink: note: zelvorink-adapt --template OUTDIR FILE... writes a copy of a scene that zelvorink takes as a template: its directives without their '#' (include \"colors.inc\", declare X = ...), which zelvorink-adapt puts back when it adapts the frames (zelvorink-render runs it), and a '#' in a comment or a string made harmless; then add the #name marks for the values and put the ANIMATION block in front\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [4], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 5\n", 1},
    {"# in a block comment of the scene", "ANIMATION\nEND_ANIMATION\n/* take #2 */\n", 14, {2}, 2,
     "zelvorink: d.dat:3:9: error: the reference '#2' names no variable\n"
         "/* take #2 */\n"
         "        ^~\n"
         "zelvorink: note: this '#' stands in a comment of the scene: zelvorink does not read the scene's comments, and every '#' in the template marks a reference\n"
         "zelvorink: note: zelvorink-adapt --template OUTDIR FILE... writes a copy of a scene that zelvorink takes as a template: its directives without their '#' (include \"colors.inc\", declare X = ...), which zelvorink-adapt puts back when it adapts the frames (zelvorink-render runs it), and a '#' in a comment or a string made harmless; then add the #name marks for the values and put the ANIMATION block in front\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [2], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 3\n", 1},
    {"# at the end", "ANIMATION\nEND_ANIMATION\r\nabc\r\nd#", 14, {2}, 2,
     "zelvorink: d.dat:4:2: error: '#' at the end of the template, with no name after it\n"
         "d#\n"
         " ^\n"
         "zelvorink: note: every '#' in the template marks a variable reference; the template cannot hold a plain '#'\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [2], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 4\n", 1},
    {"name of no kind", "ANIMATION\nCOUNTS 1\nq = FOO\nEND_ANIMATION\n#q\n", 14, {2, 3, 4}, 4,
     "zelvorink: d.dat:5:1: error: the reference '#q' names no variable\n"
         "#q\n"
         "^~\n"
         "zelvorink: d.dat:3:1: note: 'q' is defined here, but its kind 'FOO' is none of MOVE, SPIN, POINTS, CREMENT, so it has no value\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [4], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 5\n", 1},
    {"POINTS before COUNTS", "ANIMATION\np = POINTS <0 0 0>\n", 15, {2}, 2,
     "zelvorink: d.dat:2:5: error: the POINTS definition of 'p' needs a frame count above 0\n"
         "p = POINTS <0 0 0>\n"
         "    ^~~~~~\n"
         "zelvorink: note: COUNTS has not been read yet; a definition divides by the frame count\n"
         "zelvorink: note: put COUNTS with a count above 0 before the definitions; for a single frame that uses variables, write COUNTS 1, the definitions, then COUNTS 0\n"},
    {"COUNTS 0 then MOVE", "ANIMATION\nCOUNTS 0\nb = MOVE <0 0 0> <1 0 0>\n", 15, {2, 3}, 3,
     "zelvorink: d.dat:3:5: error: the MOVE definition of 'b' needs a frame count above 0\n"
         "b = MOVE <0 0 0> <1 0 0>\n"
         "    ^~~~\n"
         "zelvorink: note: COUNTS 0 is in force here; a definition divides by the frame count\n"
         "zelvorink: note: put COUNTS with a count above 0 before the definitions; for a single frame that uses variables, write COUNTS 1, the definitions, then COUNTS 0\n"},
    {"Ctrl-Z inside the block", "ANIMATION\nCOUNTS 1\n\x1A" "b = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\n", 13, {2, 3}, 3,
     "zelvorink: d.dat:3:1: warning: the description ends at this Ctrl-Z byte (26); the 39 bytes after it are ignored\n"
         "\\x1Ab = MOVE <0 0 0> <1 0 0>\n"
         "^~~~\n"
         "zelvorink: note: files joined with COPY /B keep the Ctrl-Z of the first; remove it to use what follows\n"
         "zelvorink: d.dat:3:1: error: the input ends inside the animation block\n"
         "\\x1Ab = MOVE <0 0 0> <1 0 0>\n"
         "^~~~\n"
         "zelvorink: note: END_ANIMATION was never read, so everything after the definitions is read as more of them; put END_ANIMATION on a line of its own between the definitions and the scene\n"
         "zelvorink: d.dat:3:1: note: the input ends at this Ctrl-Z byte (26); nothing after it is read\n"},
    {"a vector of two numbers before another vector", "ANIMATION\nCOUNTS 2\nb = MOVE <-3 0.8> <3 0.8 0>\nEND_ANIMATION\n#b\n", 3, {2, 3}, 3,
     "zelvorink: d.dat:3:17: error: this vector holds two numbers, so its '>' is read as the third number (0), and the vector does not end here\n"
         "b = MOVE <-3 0.8> <3 0.8 0>\n"
         "                ^\n"
         "zelvorink: d.dat:3:19: note: '>' was then expected to close the vector, found '<3'\n"
         "zelvorink: note: a vector holds exactly three numbers: <x y z>\n"
         "zelvorink: d.dat:3:10: note: the vector begins here\n"
         "zelvorink: note: in the MOVE definition of 'b'\n"
         "zelvorink: note: a MOVE definition reads: NAME = MOVE <start> <end>\n"},
    {"CREMENT given vectors", "ANIMATION\nCOUNTS 2\nc = CREMENT <1 0 0> <0 0 1>\nEND_ANIMATION\n#c\n", 13, {2, 3, 3}, 3,
     "zelvorink: d.dat:3:13: warning: '<1' is no number, it is read as 0: a vector stands where a number is due\n"
         "c = CREMENT <1 0 0> <0 0 1>\n"
         "            ^~\n"
         "zelvorink: note: CREMENT, COUNTS and the angles of SPIN take numbers, not vectors\n"
         "zelvorink: d.dat:3:13: error: a vector where CREMENT takes a number: '<1' is read as the number 0, and the definition ends inside the vector\n"
         "c = CREMENT <1 0 0> <0 0 1>\n"
         "            ^~\n"
         "zelvorink: d.dat:3:18: note: '0' is read as the name of a new definition, and no '=' follows it (found '>')\n"
         "zelvorink: note: CREMENT takes two numbers, not vectors (c = CREMENT 1 0); for a vector that moves, write MOVE\n"},
    {"a definition without a name", "ANIMATION\nCOUNTS 2\n= MOVE <0 0 0> <1 1 1>\nEND_ANIMATION\n", 13, {2, 3}, 3,
     "zelvorink: d.dat:3:1: error: a definition without a name: '=' stands where a statement begins\n"
         "= MOVE <0 0 0> <1 1 1>\n"
         "^\n"
         "zelvorink: note: a definition reads NAME = KIND ...: ball = MOVE <0 0 0> <1 0 0>\n"},
    {"a comment opened in a vector, closed in the scene", "ANIMATION\nCOUNTS 2\nb = MOVE <0 0 0 {start> <1 1 1>\nEND_ANIMATION\ncamera { location <0 0 -5> }\nobject { sphere { #b 1 } }\n", 3, {2, 3}, 6,
     "zelvorink: d.dat:6:1: error: '>' was expected to close the vector, found 'object'\n"
         "object { sphere { #b 1 } }\n"
         "^~~~~~\n"
         "zelvorink: d.dat:3:10: note: the vector begins here\n"
         "zelvorink: d.dat:3:17: note: the comment that begins here runs over 2 lines, to the first '}' at 5:28: a comment ends at its first '}', and braces of the scene count too\n"
         "zelvorink: note: in the MOVE definition of 'b'\n"
         "zelvorink: note: a MOVE definition reads: NAME = MOVE <start> <end>\n"},
    {"lone CR line ends", "ANIMATION\rCOUNTS 2\rb = MOVE <0 0 0> <1 1 1>\rEND_ANIMATION\r#b\r", 7, {}, 1,
     "zelvorink: d.dat:1:10: warning: a carriage return (CR) that no line feed follows: zelvorink drops every CR, so the text on both sides of it is read as one line\n"
         "ANIMATION\\x0DCOUNTS 2\\x0Db = MOVE <0 0 0> <1 1 1>\\x0DEND_ANIMATION\\x0D#b\\x0D\n"
         "         ^~~~\n"
         "zelvorink: note: zelvorink ends lines at line feeds (LF); save the description with LF or CR LF line ends (a file of an old Mac ends its lines with CR alone)\n"
         "zelvorink: d.dat:1:1: error: the description must begin with ANIMATION, found 'ANIMATIONCOUNTS'\n"
         "ANIMATION\\x0DCOUNTS 2\\x0Db = MOVE <0 0 0> <1 1 1>\\x0DEND_ANIMATION\\x0D#b\\x0D\n"
         "^~~~~~~~~~~~~~~~~~~\n"
         "zelvorink: d.dat:1:10: note: 'ANIMATIONCOUNTS' runs on over this carriage return, which ends no line: the lines of this file end in CR alone, which zelvorink drops\n"},
    {"a vector without > before END_ANIMATION", "ANIMATION\nCOUNTS 2\nb = MOVE <0 0 0> <1 1 1\nEND_ANIMATION\n#b\n", 3, {2, 3}, 4,
     "zelvorink: d.dat:4:1: error: '>' was expected to close the vector, found 'END_ANIMATION'\n"
         "END_ANIMATION\n"
         "^~~~~~~~~~~~~\n"
         "zelvorink: d.dat:3:18: note: the vector begins here\n"
         "zelvorink: note: in the MOVE definition of 'b'\n"
         "zelvorink: note: a MOVE definition reads: NAME = MOVE <start> <end>\n"},
    {"a high byte in a name", "ANIMATION\nCOUNTS 2\nb x\xE4y = MOVE <0 0 0> <1 1 1>\nEND_ANIMATION\n", 13, {2, 3}, 3,
     "zelvorink: d.dat:3:3: error: '=' was expected after 'b', found 'x'\n"
         "b x\\xE4y = MOVE <0 0 0> <1 1 1>\n"
         "  ^\n"
         "zelvorink: note: a word that is no keyword begins a definition, NAME = KIND ..., so '=' must follow 'b'\n"},
    {"a sign alone in a vector", "ANIMATION\nCOUNTS 2\nb = MOVE <- 3 0.8 0> <1 1 1>\nEND_ANIMATION\n#b\n", 3, {2, 3}, 3,
     "zelvorink: d.dat:3:11: warning: the sign '-' alone is no number; it is read as -0\n"
         "b = MOVE <- 3 0.8 0> <1 1 1>\n"
         "          ^\n"
         "zelvorink: note: write a sign against its number, with no blank between: -3, not - 3\n"
         "zelvorink: d.dat:3:19: error: '>' was expected to close the vector, found '0'\n"
         "b = MOVE <- 3 0.8 0> <1 1 1>\n"
         "                  ^\n"
         "zelvorink: d.dat:3:11: note: '-' was read as one of the three numbers, so the numbers after it are one place later\n"
         "zelvorink: d.dat:3:10: note: the vector begins here\n"
         "zelvorink: note: in the MOVE definition of 'b'\n"
         "zelvorink: note: a MOVE definition reads: NAME = MOVE <start> <end>\n"},
    {"a mark where a vector is due", "ANIMATION\nCOUNTS 2\nball = MOVE <0 0 0> <1 1 1>\nmoon = MOVE #ball <1 1 1>\nEND_ANIMATION\n", 2, {2, 3, 4}, 4,
     "zelvorink: d.dat:4:13: error: a vector '<x y z>' was expected, found '#ball'\n"
         "moon = MOVE #ball <1 1 1>\n"
         "            ^~~~~\n"
         "zelvorink: note: a mark #name stands for a variable's value in the scene template only, after END_ANIMATION; in the animation block, write the numbers themselves\n"
         "zelvorink: note: in the MOVE definition of 'moon'\n"
         "zelvorink: note: a MOVE definition reads: NAME = MOVE <start> <end>\n"},
    {"a byte of code page 437 where a vector is due", "ANIMATION\nCOUNTS 2\nb = MOVE <0 0 0> \x81<1 1 1>\nEND_ANIMATION\n", 2, {2, 3}, 3,
     "zelvorink: d.dat:3:18: error: a vector '<x y z>' was expected, found '\\x81'\n"
         "b = MOVE <0 0 0> \\x81<1 1 1>\n"
         "                 ^~~~\n"
         "zelvorink: note: in the MOVE definition of 'b'\n"
         "zelvorink: note: a MOVE definition reads: NAME = MOVE <start> <end>\n"},
    {"half of a UTF-8 character in a word", "ANIMATION\nCOUNTS 2\n\xC3 = MOVE <0 0 0> <1 1 1> \xC3\xA4\nEND_ANIMATION\n", 13, {2, 3, 3}, 3,
     "zelvorink: d.dat:3:27: error: '=' was expected after '\\xC3', found '\\xA4'\n"
         "\\xC3 = MOVE <0 0 0> <1 1 1> \\xC3\\xA4\n"
         "                                ^~~~\n"
         "zelvorink: note: a word that is no keyword begins a definition, NAME = KIND ..., so '=' must follow '\\xC3'\n"},
    {"a number fault in a SPIN definition", "ANIMATION\nCOUNTS 2\ns = SPIN <0 0 0> <1 1 0> 0 6,28\nEND_ANIMATION\n", 1, {2, 3}, 3,
     "zelvorink: d.dat:3:29: error: a comma after the number '6'\n"
         "s = SPIN <0 0 0> <1 1 0> 0 6,28\n"
         "                            ^\n"
         "zelvorink: note: the decimal mark is a point (1.5), and numbers are separated by blanks (<1 2 3>)\n"
         "zelvorink: note: in the SPIN definition of 's'\n"
         "zelvorink: note: a SPIN definition reads: NAME = SPIN <centre> <radii> start-angle end-angle\n"},
    {"a fault on a CR LF line", "ANIMATION\r\nCOUNTS 1,5\r\n", 1, {2}, 2,
     "zelvorink: d.dat:2:9: error: a comma after the number '1'\n"
         "COUNTS 1,5\n"
         "        ^\n"
         "zelvorink: note: the decimal mark is a point (1.5), and numbers are separated by blanks (<1 2 3>)\n"
         "zelvorink: note: the frame count reads: COUNTS number, with no '=' (COUNTS 20 makes 21 frames)\n"},
    // Misleading before: each named at its cause.
    {"END_ANIMATION missing before the scene", "ANIMATION\nCOUNTS 4\nb = MOVE <0 0 0> <1 0 0>\ncamera { location <0 0 -5> }\nobject { sphere { #b 1 } }\n", 13, {2, 3, 4}, 5,
     "zelvorink: d.dat:4:1: error: END_ANIMATION is missing before this line: 'camera' begins the scene, but it is read as the name of a definition, and no '=' follows it (found 'object')\n"
         "camera { location <0 0 -5> }\n"
         "^~~~~~\n"
         "zelvorink: note: the animation block ends with END_ANIMATION on a line of its own; put it between the definitions and the scene\n"},
    {"END_ANIMATION missing before a comment of the scene", "ANIMATION\nCOUNTS 4\nb = MOVE <0 0 0> <1 0 0>\n// the scene\nobject { sphere { #b 1 } }\n", 13, {2, 3, 4}, 4,
     "zelvorink: d.dat:4:1: error: END_ANIMATION is missing before this line: '/' begins the scene, but it is read as the name of a definition, and no '=' follows it (found '/')\n"
         "// the scene\n"
         "^\n"
         "zelvorink: note: the animation block ends with END_ANIMATION on a line of its own; put it between the definitions and the scene\n"},
    {"END_ANIMATION missing before a DKB scene", "ANIMATION\nCOUNTS 4\nb = MOVE <0 0 0> <1 0 0>\nINCLUDE \"colors.dat\"\nOBJECT SPHERE #b 1 END_SPHERE END_OBJECT\n", 13, {2, 3, 4}, 4,
     "zelvorink: d.dat:4:1: error: END_ANIMATION is missing before this line: 'INCLUDE' begins the scene, but it is read as the name of a definition, and no '=' follows it (found '\"colors')\n"
         "INCLUDE \"colors.dat\"\n"
         "^~~~~~~\n"
         "zelvorink: note: the animation block ends with END_ANIMATION on a line of its own; put it between the definitions and the scene\n"},
    {"a // comment in the block", "ANIMATION\nCOUNTS 4 // four frames\nb = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\n#b\n", 13, {2, 2}, 2,
     "zelvorink: d.dat:2:10: error: a '//' comment of the scene language in the animation block, where comments are written in braces: { ... }\n"
         "COUNTS 4 // four frames\n"
         "         ^~\n"},
    {"scene text before END_ANIMATION", "ANIMATION\nCOUNTS 4\nb = MOVE <0 0 0> <1 0 0>\ncamera { location <0 0 -5> }\nEND_ANIMATION\nobject { #b }\n", 13, {2, 3, 4}, 5,
     "zelvorink: d.dat:4:1: error: 'camera' begins scene text inside the animation block: it is read as the name of a definition, and no '=' follows it (found 'END_ANIMATION')\n"
         "camera { location <0 0 -5> }\n"
         "^~~~~~\n"
         "zelvorink: d.dat:5:1: note: the animation block ends here; the scene goes after this line\n"},
    {"a comment inside a comment", "ANIMATION\nCOUNTS 4 { the frames { 0 to 4 } of the ball }\nEND_ANIMATION\nT\n", 13, {2, 2}, 2,
     "zelvorink: d.dat:2:32: error: the comment ends at this '}': comments do not nest, so 'of' after it is read as the name of a definition, and no '=' follows it (found 'the')\n"
         "COUNTS 4 { the frames { 0 to 4 } of the ball }\n"
         "                               ^\n"
         "zelvorink: d.dat:2:23: note: this '{' inside the comment that begins at 2:10 opens no comment of its own, so that comment ends at the first '}' at 2:32\n"
         "zelvorink: note: write a comment without braces inside it: { the frames (0 to 4) }\n"},
    {"a } that closes no comment", "ANIMATION\nCOUNTS 4 { a { b } c = CREMENT 0 1 }\nEND_ANIMATION\n#c\n", 13, {2, 2, 2}, 3,
     "zelvorink: d.dat:2:36: error: this '}' closes no comment: it is read as the name of a definition, and no '=' follows it (found 'END_ANIMATION')\n"
         "COUNTS 4 { a { b } c = CREMENT 0 1 }\n"
         "                                   ^\n"
         "zelvorink: note: a comment runs from '{' to the first '}'; comments do not nest\n"
         "zelvorink: d.dat:2:14: note: this '{' inside the comment that begins at 2:10 opens no comment of its own, so that comment ends at the first '}' at 2:18\n"},
    {"a comment that runs on over END_ANIMATION, scene braces after it", "ANIMATION\nCOUNTS 4\nb = MOVE <0 0 0> <1 0 0> { the path\nEND_ANIMATION\ncamera { location <0 0 -5> }\nobject { sphere { #b 1 } }\n", 13, {2, 3, 6}, 6,
     "zelvorink: d.dat:3:26: error: this comment is not closed before END_ANIMATION: it runs over 2 lines, to the first '}' at 5:28, so the animation block does not end there\n"
         "b = MOVE <0 0 0> <1 0 0> { the path\n"
         "                         ^\n"
         "zelvorink: d.dat:4:1: note: this END_ANIMATION stands inside the comment, and the reader never sees it: 'object', after the comment's end, is read as the name of a definition, and no '=' follows it (found '}')\n"},
    {"a comment that runs on over a definition, scene braces after it", "ANIMATION\nCOUNTS 2 { frames\nb = MOVE <0 0 0> <1 1 1>\nc = MOVE <0 0 0> <1 1 1> { path }\nEND_ANIMATION\nobject { sphere { #c 1 } }\nobject { #b }\n", 14, {2, 5}, 5,
     "zelvorink: d.dat:6:19: error: the reference '#c' names no variable\n"
         "object { sphere { #c 1 } }\n"
         "                  ^~\n"
         "zelvorink: d.dat:2:10: note: the definition of 'c' stands inside the comment that begins here, which runs over 2 lines, to the first '}' at 4:33 (comments do not nest)\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [5], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 6\n", 1},
    {"a comment that runs on over a definition to a stray }", "ANIMATION\nCOUNTS 2 { frames\nb = MOVE <0 0 0> <1 1 1>\nc = CREMENT 0 1 }\nEND_ANIMATION\n#b\n", 14, {2, 5}, 5,
     "zelvorink: d.dat:6:1: error: the reference '#b' names no variable\n"
         "#b\n"
         "^~\n"
         "zelvorink: d.dat:2:10: note: the definition of 'b' stands inside the comment that begins here, which runs over 2 lines, to the first '}' at 4:17\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [5], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 6\n", 1},
    {"a name that begins with #", "ANIMATION\nCOUNTS 4\n#ball = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\nobject { #ball }\n", 14, {2, 3, 4}, 4,
     "zelvorink: d.dat:3:1: warning: the name '#ball' begins with '#', which is part of it: its mark in the template would be '##ball'\n"
         "#ball = MOVE <0 0 0> <1 0 0>\n"
         "^~~~~\n"
         "zelvorink: note: a definition names its variable without the '#' (ball = ...); the template marks it #ball\n"
         "zelvorink: d.dat:5:10: error: the reference '#ball' names no variable\n"
         "object { #ball }\n"
         "         ^~~~~\n"
         "zelvorink: d.dat:3:1: note: '#ball' is defined here, with the '#' as part of its name; write the definition without it: ball = MOVE ...\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [4], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 5\n", 1},
    {"COUNT for COUNTS", "ANIMATION\nCOUNT 4\nb = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\n#b\n", 13, {2}, 2,
     "zelvorink: d.dat:2:1: error: 'COUNT' is read as the name of a definition, and no '=' follows it (found '4'); did you mean COUNTS?\n"
         "COUNT 4\n"
         "^~~~~\n"},
    {"END_ANIMATON", "ANIMATION\nCOUNTS 4\nb = MOVE <0 0 0> <1 0 0>\nEND_ANIMATON\ncamera { location <0 0 -5> }\n#b\n", 13, {2, 3, 4}, 5,
     "zelvorink: d.dat:4:1: error: 'END_ANIMATON' is read as the name of a definition, and no '=' follows it (found 'camera'); did you mean END_ANIMATION?\n"
         "END_ANIMATON\n"
         "^~~~~~~~~~~~\n"},
    {"END ANIMATION", "ANIMATION\nCOUNTS 4\nb = MOVE <0 0 0> <1 0 0>\nEND ANIMATION\n#b\n", 13, {2, 3, 4}, 4,
     "zelvorink: d.dat:4:1: error: 'END' and 'ANIMATION' are two words, and 'END' is read as the name of a definition, which no '=' follows; did you mean END_ANIMATION?\n"
         "END ANIMATION\n"
         "^~~~~~~~~~~~~\n"
         "zelvorink: note: a keyword is one word, with '_' where END_ANIMATION has it\n"},
    {"COUNTS with a colon", "ANIMATION\nCOUNTS: 4\nb = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\n#b\n", 13, {2, 2}, 3,
     "zelvorink: d.dat:2:7: warning: ':' is no number; it is read as 0\n"
         "COUNTS: 4\n"
         "      ^\n"
         "zelvorink: note: a number is written with the digits 0 to 9 (not the letters O or l), a point and a capital E\n"
         "zelvorink: d.dat:2:7: error: COUNTS takes a number: this ':' is read as the frame count (0), and '4' after it as the name of a definition, which no '=' follows (found 'b')\n"
         "COUNTS: 4\n"
         "      ^\n"
         "zelvorink: note: write COUNTS 4\n"},
    {"a semicolon after a definition", "ANIMATION\nCOUNTS 4\nb = MOVE <0 0 0> <1 0 0>;\nEND_ANIMATION\n#b\n", 13, {2, 3, 3}, 4,
     "zelvorink: d.dat:3:25: error: ';' is read as the name of a new definition, and no '=' follows it (found 'END_ANIMATION')\n"
         "b = MOVE <0 0 0> <1 0 0>;\n"
         "                        ^\n"
         "zelvorink: d.dat:3:1: note: the MOVE definition of 'b' ends before it; a MOVE definition reads: NAME = MOVE <start> <end>\n"},
    {"the kind before the name", "ANIMATION\nCOUNTS 4\nMOVE b <0 0 0> <1 0 0>\nEND_ANIMATION\n#b\n", 13, {2, 3, 3}, 3,
     "zelvorink: d.dat:3:1: error: MOVE stands before the name: a kind standing alone is skipped, so 'b' is read as the name of a definition, and no '=' follows it (found '<0')\n"
         "MOVE b <0 0 0> <1 0 0>\n"
         "^~~~\n"
         "zelvorink: note: a definition reads NAME = KIND ...: b = MOVE ...\n"},
    {"END for END_ANIMATION", "ANIMATION\nCOUNTS 4\nb = MOVE <0 0 0> <1 0 0>\nEND\n#b\n", 13, {2, 3, 4}, 5,
     "zelvorink: d.dat:4:1: error: 'END' is read as the name of a definition, and no '=' follows it (found '#b'); did you mean END_ANIMATION?\n"
         "END\n"
         "^~~\n"},
    {"a kind that is a variable", "ANIMATION\nCOUNTS 4\nb = MOVE <0 0 0> <1 0 0>\nc = b\nEND_ANIMATION\n#b #c\n", 14, {2, 3, 4, 5}, 5,
     "zelvorink: d.dat:6:4: error: the reference '#c' names no variable\n"
         "#b #c\n"
         "   ^~\n"
         "zelvorink: d.dat:4:1: note: 'c' is defined here, but its kind 'b' is none of MOVE, SPIN, POINTS, CREMENT, so it has no value\n"
         "zelvorink: d.dat:3:1: note: 'b' is a variable, defined here, not a kind: a definition gives its own kind and values, and copies no other\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [5], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 6\n", 1},
    {"INCREMENT for CREMENT", "ANIMATION\nCOUNTS 4\nc = INCREMENT 0 1\nEND_ANIMATION\n#c\n", 13, {2, 3, 3}, 3,
     "zelvorink: d.dat:3:5: error: 'INCREMENT' is no kind (MOVE, SPIN, POINTS or CREMENT); did you mean CREMENT?\n"
         "c = INCREMENT 0 1\n"
         "    ^~~~~~~~~\n"
         "zelvorink: d.dat:3:15: note: so the definition of 'c' ends before it, and '0' is read as the name of a new definition, which no '=' follows (found '1')\n"},
    {"two letters swapped in a kind", "ANIMATION\nCOUNTS 4\nc = CERMENT 0 1\nEND_ANIMATION\n#c\n", 13, {2, 3, 3}, 3,
     "zelvorink: d.dat:3:5: error: 'CERMENT' is no kind (MOVE, SPIN, POINTS or CREMENT); did you mean CREMENT?\n"
         "c = CERMENT 0 1\n"
         "    ^~~~~~~\n"
         "zelvorink: d.dat:3:13: note: so the definition of 'c' ends before it, and '0' is read as the name of a new definition, which no '=' follows (found '1')\n"},
    {"a blank inside a kind", "ANIMATION\nCOUNTS 4\nb = MO VE <0 0 0> <1 0 0>\nEND_ANIMATION\n#b\n", 13, {2, 3, 3}, 3,
     "zelvorink: d.dat:3:5: error: 'MO' is no kind (MOVE, SPIN, POINTS or CREMENT); did you mean MOVE?\n"
         "b = MO VE <0 0 0> <1 0 0>\n"
         "    ^~~~~\n"
         "zelvorink: d.dat:3:8: note: so the definition of 'b' ends before it, and 'VE' is read as the name of a new definition, which no '=' follows (found '<0')\n"},
    {"a kind in other case", "ANIMATION\nCOUNTS 4\nb = Move <0 0 0> <1 0 0>\nEND_ANIMATION\n#b\n", 13, {2, 3, 3}, 3,
     "zelvorink: d.dat:3:5: error: 'Move' is no kind (MOVE, SPIN, POINTS or CREMENT); did you mean MOVE?\n"
         "b = Move <0 0 0> <1 0 0>\n"
         "    ^~~~\n"
         "zelvorink: d.dat:3:10: note: so the definition of 'b' ends before it, and '<0' is read as the name of a new definition, which no '=' follows (found '0')\n"
         "zelvorink: note: keywords are written in capitals\n"},
    {"a letter missing in the first word", "ANIMATON\nCOUNTS 4\n", 7, {}, 1,
     "zelvorink: d.dat:1:1: error: the description must begin with ANIMATION, found 'ANIMATON'\n"
         "ANIMATON\n"
         "^~~~~~~~\n"
         "zelvorink: note: did you mean ANIMATION?\n"},
    {"a name unlike the reference: one letter changed, two swapped", "ANIMATION\nCOUNTS 1\nabcd = CREMENT 0 1\nEND_ANIMATION\n#bxcd\n", 14, {2, 3, 4}, 4,
     "zelvorink: d.dat:5:1: error: the reference '#bxcd' names no variable\n"
         "#bxcd\n"
         "^~~~~\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [4], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 5\n", 1},
    {"a name unlike the reference: two swapped, one letter changed", "ANIMATION\nCOUNTS 1\nabcd = CREMENT 0 1\nEND_ANIMATION\n#xacd\n", 14, {2, 3, 4}, 4,
     "zelvorink: d.dat:5:1: error: the reference '#xacd' names no variable\n"
         "#xacd\n"
         "^~~~~\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [4], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 5\n", 1},
    {"a definition after END_ANIMATION", "ANIMATION\nCOUNTS 2\nb = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\nglow = CREMENT 0 1\nobject { sphere { #b 1 } finish { ambient #glow } }\n", 14, {2, 3, 4}, 4,
     "zelvorink: d.dat:6:43: error: the reference '#glow' names no variable\n"
         "object { sphere { #b 1 } finish { ambient #glow } }\n"
         "                                          ^~~~~\n"
         "zelvorink: d.dat:5:1: note: this definition of 'glow' stands after END_ANIMATION, in the scene template: it is scene text, copied into every frame; move it into the animation block, before END_ANIMATION\n"
         "zelvorink: note: ANM0.DAT is left incomplete: it holds this frame up to the '#'\n"
         "zelvorink: note: the line in the console's report, [4], is where the animation block ended (with the line feeds read after '#' marks); the reference stands on line 6\n", 1},
    // What only looks like those.
    {"a definition named like a scene word, without its =", "ANIMATION\nCOUNTS 2\ncolor MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\n#color\n", 13, {2, 3}, 3,
     "zelvorink: d.dat:3:7: error: '=' was expected after 'color', found 'MOVE'\n"
         "color MOVE <0 0 0> <1 0 0>\n"
         "      ^~~~\n"
         "zelvorink: note: a word that is no keyword begins a definition, NAME = KIND ..., so '=' must follow 'color'\n"},
    {"a comment that names END_ANIMATION and is closed, then another fault", "ANIMATION\nCOUNTS 2 { the block ends with END_ANIMATION,\n then the scene }\nb = MOVE <0 0 0> <1 0 0> 9\nEND_ANIMATION\n#b\n", 13, {2, 4, 4}, 5,
     "zelvorink: d.dat:4:26: error: '9' is read as the name of a new definition, and no '=' follows it (found 'END_ANIMATION')\n"
         "b = MOVE <0 0 0> <1 0 0> 9\n"
         "                         ^\n"
         "zelvorink: d.dat:4:1: note: the MOVE definition of 'b' ends before it; a MOVE definition reads: NAME = MOVE <start> <end>\n"},
};

class Mistake_table : public testing::TestWithParam<Mistake> {};

TEST_P(Mistake_table, StatusOutputFilesAndDiagnostic) {
  const Mistake& m = GetParam();
  Scoped_temp_dir dir;
  Write_file("d.dat", m.description);
  Run_result run = Run_program("d.dat");
  EXPECT_EQ(run.status, m.status);
  EXPECT_EQ(After_banner(run.output), Expected_output(m));
  EXPECT_EQ(run.errors, m.errors);
  EXPECT_EQ(List_dir(), Files_left(m));
}

INSTANTIATE_TEST_SUITE_P(Errors, Mistake_table, testing::ValuesIn(Mistakes), Row_name<Mistake>);

// Complete runs: what they did that the user almost surely did not mean.
const Mistake Warned_runs[] = {
    {"CR CR LF line ends, no warning", "ANIMATION\r\r\nCOUNTS 1\r\r\nEND_ANIMATION\r\r\nT\r\r\n", 0, {2, 3}, 0, "", 2},
    {"a letter for a digit", "ANIMATION\nCOUNTS 2\nb = MOVE <3 l 0> <1 1 1>\nc = CREMENT O 1\nEND_ANIMATION\n#b #c\n", 0, {2, 3, 4, 5}, 0,
     "zelvorink: d.dat:3:13: warning: 'l' is no number; it is read as 0 (and 1 more like it)\n"
         "b = MOVE <3 l 0> <1 1 1>\n"
         "            ^\n"
         "zelvorink: note: a number is written with the digits 0 to 9 (not the letters O or l), a point and a capital E\n", 3},
    {"numbers cut short", "ANIMATION\nCOUNTS 1\nc = CREMENT 0..8 1.5.2\nEND_ANIMATION\n#c\n", 0, {2, 3, 4}, 0,
     "zelvorink: d.dat:3:13: warning: '0..8' is read as '0.': only that first part of it forms a number, the rest is dropped (and 1 more like it)\n"
         "c = CREMENT 0..8 1.5.2\n"
         "            ^~~~\n"
         "zelvorink: note: a number has one point and one sign in front (a capital E may give an exponent with its own sign: -1.5E-3); separate numbers by blanks\n", 2},
    {"a sign alone", "ANIMATION\nCOUNTS 1\nc = CREMENT - 3\nEND_ANIMATION\n#c\n", 0, {2, 3, 4}, 0,
     "zelvorink: d.dat:3:13: warning: the sign '-' alone is no number; it is read as -0\n"
         "c = CREMENT - 3\n"
         "            ^\n"
         "zelvorink: note: write a sign against its number, with no blank between: -3, not - 3\n", 2},
    {"a lone CR in the template", "ANIMATION\nCOUNTS 1\r\nEND_ANIMATION\nline one\rline two\n", 0, {2, 3}, 0,
     "zelvorink: d.dat:4:9: warning: a carriage return (CR) that no line feed follows: zelvorink drops every CR, so the text on both sides of it is read as one line\n"
         "line one\\x0Dline two\n"
         "        ^~~~\n"
         "zelvorink: note: zelvorink ends lines at line feeds (LF); save the description with LF or CR LF line ends (a file of an old Mac ends its lines with CR alone)\n", 2},
    {"text after END_ANIMATION", "ANIMATION\nCOUNTS 1\nEND_ANIMATION camera { location <0 0 -5> }\nsphere { <0 0 0> 1 }\n", 0, {2, 3}, 0,
     "zelvorink: d.dat:3:15: warning: the text after END_ANIMATION on its line is dropped: the template begins on the next line\n"
         "END_ANIMATION camera { location <0 0 -5> }\n"
         "              ^~~~~~~~~~~~~~~~~~~~~~~~~~~~\n", 2},
    {"a comment opened after END_ANIMATION", "ANIMATION\nCOUNTS 1\nEND_ANIMATION { the scene:\nsphere { <0 0 0> 1 } }\n", 0, {2, 3}, 0,
     "zelvorink: d.dat:3:15: warning: the text after END_ANIMATION on its line is dropped: the template begins on the next line\n"
         "END_ANIMATION { the scene:\n"
         "              ^~~~~~~~~~~~\n"
         "zelvorink: d.dat:3:15: note: this comment ends with the line; the rest of it, up to its '}', goes into every frame\n", 2},
    {"a closed comment after END_ANIMATION", "ANIMATION\nCOUNTS 1\nEND_ANIMATION { the scene }\nT\n", 0, {2, 3}, 0,
     "", 2},
    {"COUNTS again after definitions", "ANIMATION\nCOUNTS 2\nb = MOVE <0 0 0> <2 0 0>\nCOUNTS 4\nEND_ANIMATION\n#b\n", 0, {2, 3, 4, 5}, 0,
     "zelvorink: d.dat:4:1: warning: COUNTS 4 comes after 1 definition made with another frame count; it keeps the steps worked out then\n"
         "COUNTS 4\n"
         "^~~~~~~~\n"
         "zelvorink: d.dat:3:1: note: 'b' is defined here with COUNTS 2; put COUNTS once, before the definitions\n", 5},
    {"COUNTS 0 after definitions for one frame", "ANIMATION\nCOUNTS 1\nb = MOVE <0 0 0> <2 0 0>\nCOUNTS 0\nEND_ANIMATION\n#b\n", 0, {2, 3, 4, 5}, 0,
     "", 1},
    {"Ctrl-Z before the end", "ANIMATION\nEND_ANIMATION\nkeep\nkeep\x1Alost\n", 0, {2}, 0,
     "zelvorink: d.dat:4:5: warning: the description ends at this Ctrl-Z byte (26); the 5 bytes after it are ignored\n"
         "keep\\x1Alost\n"
         "    ^~~~\n"
         "zelvorink: note: files joined with COPY /B keep the Ctrl-Z of the first; remove it to use what follows\n", 1},
    {"Ctrl-Z as the last byte", "ANIMATION\nEND_ANIMATION\nkeep\n\x1A", 0, {2}, 0,
     "", 1},
    {"several kinds in one run", "ANIMATION\nCOUNTS 2\nb = MOVE <0 0 O> <2 0 1..5>\nc = CREMENT x 1.2.3\nEND_ANIMATION x\n#b #c\n", 0, {2, 3, 4, 5}, 0,
     "zelvorink: d.dat:3:15: warning: 'O' is no number; it is read as 0 (and 1 more like it)\n"
         "b = MOVE <0 0 O> <2 0 1..5>\n"
         "              ^\n"
         "zelvorink: note: a number is written with the digits 0 to 9 (not the letters O or l), a point and a capital E\n"
         "zelvorink: d.dat:3:23: warning: '1..5' is read as '1.': only that first part of it forms a number, the rest is dropped (and 1 more like it)\n"
         "b = MOVE <0 0 O> <2 0 1..5>\n"
         "                      ^~~~\n"
         "zelvorink: note: a number has one point and one sign in front (a capital E may give an exponent with its own sign: -1.5E-3); separate numbers by blanks\n"
         "zelvorink: d.dat:5:15: warning: the text after END_ANIMATION on its line is dropped: the template begins on the next line\n"
         "END_ANIMATION x\n"
         "              ^\n", 3},
    // Silent before.
    {"COUNTS -1, no frames", "ANIMATION\nCOUNTS -1\nb = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\n#b\n", 0, {2, 3, 4}, 0,
     "zelvorink: d.dat:2:8: warning: COUNTS -1 makes no frames: no frame file is written\n"
         "COUNTS -1\n"
         "       ^~\n"
         "zelvorink: note: COUNTS n makes the n + 1 frames ANM0.DAT to ANMn.DAT; the count is 0 or more\n"},
    {"definitions never used", "ANIMATION\nCOUNTS 2\nb = MOVE <0 0 0> <1 0 0>\nc = CREMENT 0 1\nq = FOO\nd = CREMENT 1 0\nEND_ANIMATION\nobject { sphere { #d 1 } }\n", 0, {2, 3, 4, 5, 6, 7}, 0,
     "zelvorink: d.dat:3:1: warning: 'b' is defined but never used: the template holds no #b (and 2 more like it)\n"
         "b = MOVE <0 0 0> <1 0 0>\n"
         "^\n"
         "zelvorink: note: a #name in the scene template puts the variable's value there; remove a definition that no frame needs\n", 3},
    {"a name of no kind never used", "ANIMATION\nCOUNTS 2\nq = FOO\nEND_ANIMATION\nT\n", 0, {2, 3, 4}, 0,
     "zelvorink: d.dat:3:1: warning: 'q' is defined but never used, and its kind 'FOO' is none of MOVE, SPIN, POINTS, CREMENT\n"
         "q = FOO\n"
         "^\n"
         "zelvorink: note: a #name in the scene template puts the variable's value there; remove a definition that no frame needs\n", 3},
    {"SPIN in degrees", "ANIMATION\nCOUNTS 4\nmoon = SPIN <0 0 0> <3 3 0> 0 360\nEND_ANIMATION\n#moon\n", 0, {2, 3, 4}, 0,
     "zelvorink: d.dat:3:29: warning: the SPIN 'moon' turns by 360 radians, 57.3 turns, 90 a frame: angles are radians, and 360 looks like degrees\n"
         "moon = SPIN <0 0 0> <3 3 0> 0 360\n"
         "                            ^~~~~\n"
         "zelvorink: note: a whole turn is 6.2832 radians (360 degrees); degrees times 0.017453 give radians: 360 degrees is 6.2832\n", 5},
    {"SPIN of one turn in one frame, no warning", "ANIMATION\nCOUNTS 1\nmoon = SPIN <0 0 0> <3 3 0> 0 6.2832\nEND_ANIMATION\n#moon\n", 0, {2, 3, 4}, 0,
     "", 2},
    {"SPIN of 25 turns in 50 frames, no warning", "ANIMATION\nCOUNTS 50\nmoon = SPIN <0 0 0> <3 3 0> 0 157\nEND_ANIMATION\n#moon\n", 0, {2, 3, 4}, 0,
     "", 51},
    {"two descriptions joined", "ANIMATION\nCOUNTS 1\nb = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\nobject { sphere { #b 1 } }\n{ the second }\n  ANIMATION\nCOUNTS 2\nEND_ANIMATION\nANIMATION\n", 0, {2, 3, 4}, 0,
     "zelvorink: d.dat:7:3: warning: ANIMATION in the scene template: this line and all after it are copied into every frame as scene text (and 1 more like it)\n"
         "  ANIMATION\n"
         "  ^~~~~~~~~\n"
         "zelvorink: note: a description holds one animation block, which ends at the first END_ANIMATION; were two descriptions joined? Give each its own file (zelvorink-render a.dat b.dat renders them as one film)\n", 2},
    {"ANIMATION inside a word of the template, no warning", "ANIMATION\nEND_ANIMATION\nANIMATION_2 END_ANIMATION\n", 0, {2}, 0,
     "", 1},
    {"a name that begins with #, marked ##", "ANIMATION\nCOUNTS 1\n#ball = MOVE <0 0 0> <1 0 0>\nEND_ANIMATION\nobject { sphere { ##ball 1 } }\n", 0, {2, 3, 4}, 0,
     "zelvorink: d.dat:3:1: warning: the name '#ball' begins with '#', which is part of it: its mark in the template would be '##ball'\n"
         "#ball = MOVE <0 0 0> <1 0 0>\n"
         "^~~~~\n"
         "zelvorink: note: a definition names its variable without the '#' (ball = ...); the template marks it #ball\n", 2},
};

INSTANTIATE_TEST_SUITE_P(Warnings, Mistake_table, testing::ValuesIn(Warned_runs), Row_name<Mistake>);

TEST(Diagnostics, CleanRunWritesNothing) {
  Scoped_temp_dir dir;
  Write_file("d.dat", BALL);
  Run_result run = Run_program("d.dat");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
}

// Frame files of an earlier, longer run stay as they were; the warning names
// the first and counts the rest.
TEST(Diagnostics, FrameFilesOfAnEarlierLongerRun) {
  Scoped_temp_dir dir;
  for (int k = 0; k <= 24; k++) Write_file("ANM" + std::to_string(k) + ".DAT", "old\r\n");
  Write_file("d.dat", "ANIMATION\nCOUNTS 10\nEND_ANIMATION\nT\n");
  Run_result run = Run_program("d.dat");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(After_banner(run.output), READ + Trace({2, 3}) + WRITE + Frames(11) + DONE);
  EXPECT_EQ(run.errors,
            "zelvorink: ANM11.DAT: warning: a frame file of an earlier run, beside the 11 of this one (ANM0.DAT to "
            "ANM10.DAT) (and 13 more like it)\n"
            "zelvorink: note: remove the frame files of the earlier run, or run each animation in a folder of its own: "
            "a renderer given ANM*.DAT renders them all\n");
  EXPECT_EQ(Read_file("ANM10.DAT"), "T\r\n");
  EXPECT_EQ(Read_file("ANM11.DAT"), "old\r\n");
  EXPECT_EQ(Read_file("ANM24.DAT"), "old\r\n");

  Write_file("d.dat", "ANIMATION\nCOUNTS -1\nEND_ANIMATION\nT\n");
  run = Run_program("d.dat");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors,
            "zelvorink: d.dat:2:8: warning: COUNTS -1 makes no frames: no frame file is written\n"
            "COUNTS -1\n"
            "       ^~\n"
            "zelvorink: note: COUNTS n makes the n + 1 frames ANM0.DAT to ANMn.DAT; the count is 0 or more\n"
            "zelvorink: ANM0.DAT: warning: a frame file of an earlier run: this run wrote no frame file (and 24 "
            "more like it)\n"
            "zelvorink: note: remove the frame files of the earlier run, or run each animation in a folder of its own: "
            "a renderer given ANM*.DAT renders them all\n");
}

// The old frame files counted are those that follow this run's last one
// without a gap: one past a gap is of another run, or of none.
TEST(Diagnostics, FrameFilesOfAnEarlierRunUpToAGap) {
  Scoped_temp_dir dir;
  for (int k = 0; k <= 20; k++)
    if (k != 13) Write_file("ANM" + std::to_string(k) + ".DAT", "old\r\n");
  Write_file("d.dat", "ANIMATION\nCOUNTS 10\nEND_ANIMATION\nT\n");
  Run_result run = Run_program("d.dat");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors,
            "zelvorink: ANM11.DAT: warning: a frame file of an earlier run, beside the 11 of this one (ANM0.DAT to "
            "ANM10.DAT) (and 1 more like it)\n"
            "zelvorink: note: remove the frame files of the earlier run, or run each animation in a folder of its own: "
            "a renderer given ANM*.DAT renders them all\n");
  EXPECT_EQ(Read_file("ANM12.DAT"), "old\r\n");
  EXPECT_EQ(Read_file("ANM14.DAT"), "old\r\n");
}

// Every "d.dat:" of a diagnostic as "NAME:".
std::string Named(const std::string& errors, const std::string& name) {
  std::string text = errors;
  for (std::size_t at = 0; (at = text.find("d.dat:", at)) != std::string::npos; at += name.size() + 1)
    text.replace(at, 6, name + ":");
  return text;
}

// A description read from a pipe or a FIFO gets the diagnostics of the same
// bytes in a file, line, column and source line included: what was read is
// kept for the report.
TEST(Diagnostics, DescriptionFromAPipeOrAFifo) {
  SKIP_WITHOUT_POSIX("pipes and named pipes through a POSIX shell");
  const std::string descriptions[] = {
      "ANIMATION\nCOUNTS 2\nb = MOVE <3 l 0> <1 1 1\nEND_ANIMATION\n#b\n",
      "ANIMATION\r\nCOUNTS 2\r\nball = MOVE <0 0 0> <1 1 1>\r\nEND_ANIMATION\r\n\r\nsphere { #ballpos 1 }\r\n",
      "ANIMATION\nCOUNTS 1\nc = CREMENT 0..8 1\nEND_ANIMATION x\n#c\n",
  };
  for (const std::string& description : descriptions) {
    SCOPED_TRACE(description);
    std::string expected;
    int status;
    {
      Scoped_temp_dir dir;
      Write_file("d.dat", description);
      Run_result file = Run_program("d.dat");
      expected = file.errors;
      status = file.status;
      ASSERT_NE(expected.find("zelvorink: d.dat:"), std::string::npos) << expected;
    }
    {
      Scoped_temp_dir dir;
      Write_file("d.dat", description);
      Run_result piped = Run_command("cat d.dat | " + Program_command() + " /dev/stdin");
      EXPECT_EQ(piped.status, status);
      EXPECT_EQ(piped.errors, Named(expected, "/dev/stdin"));
    }
    {
      Scoped_temp_dir dir;
      Write_file("d.dat", description);
      Run_result fifo = Run_command("mkfifo f.dat && { cat d.dat > f.dat & } && " + Program_command() + " f.dat");
      EXPECT_EQ(fifo.status, status);
      EXPECT_EQ(fifo.errors, Named(expected, "f.dat"));
    }
  }
}

TEST(Diagnostics, FilesThatCannotBeOpenedOrMade) {
  {
    SCOPED_TRACE("a name in another case");
    Scoped_temp_dir dir;
    Write_file("WALK.ANM", BALL);
    if (Folder_folds_case()) {
      EXPECT_EQ(Run_program("walk.anm").status, 0) << "names fold case here: walk.anm is WALK.ANM";
    } else {
      Run_result run = Run_program("walk.anm");
      EXPECT_EQ(run.status, 8);
      EXPECT_EQ(After_banner(run.output), "walk.anm\r\n" + Report(8, "Dateifehler! ", 1));
      EXPECT_NE(run.errors.find("zelvorink: walk.anm: error: cannot open the description 'walk.anm': "
                                "No such file or directory"), std::string::npos) << run.errors;
      EXPECT_NE(run.errors.find("there is 'WALK.ANM'"), std::string::npos) << run.errors;
    }
  }
  {
    SCOPED_TRACE("a folder");
    Scoped_temp_dir dir;
    ASSERT_TRUE(Make_dir("d.dat"));
    EXPECT_NE(Run_program("d.dat").errors.find("'d.dat': it is a folder"), std::string::npos);
  }
  {
    SCOPED_TRACE("the work file is the description");
    Scoped_temp_dir dir;
    Write_file("ANIM.TMP", BALL);
    Run_result run = Run_program("ANIM.TMP");
    EXPECT_EQ(run.status, 8);
    EXPECT_NE(run.errors.find("the work file 'ANIM.TMP' would overwrite the description"), std::string::npos)
        << run.errors;
  }
  {
    SCOPED_TRACE("a folder where a frame file goes");
    Scoped_temp_dir dir;
    Write_file("d.dat", BALL);
    ASSERT_TRUE(Make_dir("ANM1.DAT"));
    Run_result run = Run_program("d.dat");
    EXPECT_EQ(run.status, 11);
    EXPECT_NE(run.errors.find("zelvorink: ANM1.DAT: error: cannot create the frame file 'ANM1.DAT': it is a folder"),
              std::string::npos) << run.errors;
  }
  {
    SCOPED_TRACE("a frame file limited in size");
    SKIP_WITHOUT_POSIX("a file size limit (RLIMIT_FSIZE)");
    Scoped_temp_dir dir;
    std::string references;
    for (int k = 0; k < 500; k++) references += "#h ";  // 1.5 KB of template, 150 KB of frame
    Write_file("d.dat", "ANIMATION\nCOUNTS 1\nh = CREMENT 1E300 1E300\nEND_ANIMATION\n" + references);
    Process_options limit;
    limit.file_size_limit = 100 * 1024;
    Run_result run = Run_argv({"d.dat"}, limit);
    EXPECT_EQ(run.status, 11);
    EXPECT_NE(run.errors.find("zelvorink: ANM0.DAT: error: cannot"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("File too large"), std::string::npos) << run.errors;
  }
}

}  // namespace
