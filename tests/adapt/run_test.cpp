// adapt/run.cpp: the files of a run: the include files, pictures and height
// fields the scenes name, found and copied, the summary of what was read;
// what makes a run refuse them (each message at its place, on the line of
// the file as written, a DKB file's own too); and the warnings.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "adapt/language.h"
#include "adapt/run.h"
#include "tests/adapt/adapt_cases.h"
#include "tests/test_util.h"

namespace {

// --- The files a scene names -----------------------------------------------------

struct Files_case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // path (folders made), bytes
  std::string args;
  std::vector<std::pair<std::string, std::string>> copies;  // name in out/, bytes
  std::string summary;
};

const std::string OF_SCENES = " of the scenes adapted beside the copies\n";

const std::vector<Files_case> Files_cases = {
    {"IncludeBesideInOtherCapitals",
     {{"s/scene.pov", "include \"MyShapes.INC\"\nobject { Ball }\n"}, {"s/myshapes.inc", "declare Ball = sphere { <0 0 0> 1 }\n"}},
     "out s/scene.pov",
     {{"scene.pov", VERSION + "#include \"myshapes.inc\"\nobject { Ball }\n"},
      {"myshapes.inc", VERSION + "#declare Ball = sphere { <0 0 0> 1 }\n"}},
     "2 files in POV-Ray 1.0\n1 include file" + OF_SCENES +
         "1 declare -> #declare\n1 include -> #include\n1 file name -> the name of the file found\n"
         "2 #version 1.0; put in front\n"},
    {"NamesOutsideAscii",  // UTF-8 names, wide ones on Windows
     {{"szenen-\u00e4/kugel-\u00f6.pov", "include \"teil-\u00fc.inc\"\nobject { Ball }\n"},
      {"szenen-\u00e4/teil-\u00fc.inc", "declare Ball = sphere { <0 0 0> 1 }\n"}},
     "out szenen-\u00e4/kugel-\u00f6.pov",
     {{"kugel-\u00f6.pov", VERSION + "#include \"teil-\u00fc.inc\"\nobject { Ball }\n"},
      {"teil-\u00fc.inc", VERSION + "#declare Ball = sphere { <0 0 0> 1 }\n"}},
     "2 files in POV-Ray 1.0\n1 include file" + OF_SCENES +
         "1 declare -> #declare\n1 include -> #include\n2 #version 1.0; put in front\n"},
    {"BesideFirstThenEachFolderInOrder",
     {{"s/scene.pov", "include \"a.inc\"\ninclude \"b.inc\"\n"}, {"s/a.inc", "// beside\n"}, {"one/a.inc", "// one\n"},
      {"one/b.inc", "// one\n"}, {"two/b.inc", "// two\n"}},
     "-L one -L two out s/scene.pov",
     {{"scene.pov", VERSION + "#include \"a.inc\"\n#include \"b.inc\"\n"}, {"a.inc", VERSION + "// beside\n"},
      {"b.inc", VERSION + "// one\n"}},
     "1 file in POV-Ray 1.0\n2 files of blanks and comments only\n2 include files" +
         OF_SCENES + "2 include -> #include\n3 #version 1.0; put in front\n"},
    {"DosNames",
     {{"s/scene.pov", "include \"C:\\POV\\INCLUDE\\SHAPES.INC\"\n"
                      "object { sphere { <0 0 0> 1 } texture { image_map { gif \"MAPS\\Earth.GIF\" } } }\n"},
      {"lib/Shapes.inc", "declare Cube = box { <-1 -1 -1> <1 1 1> }\n"},
      {"s/maps/earth.gif", "GIF89a"}},
     "-Llib out s/scene.pov",
     {{"scene.pov", VERSION + "#include \"Shapes.inc\"\n"
                              "object { sphere { <0 0 0> 1 } texture { image_map { gif \"earth.gif\" } } }\n"},
      {"Shapes.inc", VERSION + "#declare Cube = box { <-1 -1 -1> <1 1 1> }\n"}, {"earth.gif", "GIF89a"}},
     "2 files in POV-Ray 1.0\n1 include file" + OF_SCENES + "1 picture or height field copied\n"
         "1 declare -> #declare\n1 include -> #include\n2 file name -> the name of the file found\n"
         "2 #version 1.0; put in front\n"},
    {"NestedIncludesEachBesideItsOwnFile",
     {{"s/scene.pov", "include \"parts/all.inc\"\n"}, {"s/parts/all.inc", "include \"wheel.inc\"\n"},
      {"s/parts/wheel.inc", "declare Wheel = sphere { <0 0 0> 1 }\n"}, {"s/wheel.inc", "// not this one\n"}},
     "out s/scene.pov",
     {{"scene.pov", VERSION + "#include \"all.inc\"\n"}, {"all.inc", VERSION + "#include \"wheel.inc\"\n"},
      {"wheel.inc", VERSION + "#declare Wheel = sphere { <0 0 0> 1 }\n"}},
     "3 files in POV-Ray 1.0\n2 include files" + OF_SCENES +
         "1 declare -> #declare\n2 include -> #include\n1 file name -> the name of the file found\n"
         "3 #version 1.0; put in front\n"},
    {"OneCopyOfAFileNamedTwiceOrGiven",
     {{"s/a.pov", "include \"common.inc\"\nobject { height_field { tga \"land.tga\" } }\n"},
      {"s/b.pov", "include \"COMMON.INC\"\nobject { height_field { tga \"land.tga\" } }\n"},
      {"s/common.inc", "declare x = 1\n"}, {"s/land.tga", "TGA"}},
     "out s/a.pov s/b.pov s/common.inc",
     {{"a.pov", VERSION + "#include \"common.inc\"\nobject { height_field { tga \"land.tga\" } }\n"},
      {"b.pov", VERSION + "#include \"common.inc\"\nobject { height_field { tga \"land.tga\" } }\n"},
      {"common.inc", VERSION + "#declare x_ = 1\n"}, {"land.tga", "TGA"}},
     "3 files in POV-Ray 1.0\n1 picture or height field copied\n1 declare -> #declare\n2 include -> #include\n"
     "1 name x -> x_ (a POV-Ray 3.7 keyword)\n1 file name -> the name of the file found\n3 #version 1.0; put in front\n"},
    {"PovraysOwnFilesNamedNotCopied",
     {{"s/scene.pov", "include \"Colors.inc\"\ninclude \"stones.inc\"\ninclude \"textures.inc\"\n"
                      "object { plane { <0 1 0> 0 } texture { Stone1 } texture { ambient 0.3 Jade } }\n"},
      {"povray-include/colors.inc", "#declare Red = rgb <1, 0, 0>;\n"},
      {"povray-include/stones.inc", "#declare T_Stone1 = texture { pigment { rgb 1 } }\n"},
      {"povray-include/stoneold.inc", "#declare Stone1 = texture { pigment { rgb 1 } }\n"},
      {"povray-include/textures.inc", "#include \"finish.inc\"\n#declare Jade = pigment { rgb 1 }\n"}},
     "out s/scene.pov",
     {{"scene.pov", VERSION + "#include \"colors.inc\"\n#include \"stoneold.inc\"\n#include \"textures.inc\"\n"
                              "object { plane { <0 1 0> 0 } texture { Stone1 } texture { ambient 0.3 pigment { Jade } } }\n"}},
     "1 file in POV-Ray 1.0\n3 files of POV-Ray's own named (povray-include)\n3 include -> #include\n"
     "1 texture name that POV-Ray 3.7 declares as a pigment, finish or normal -> pigment { name } ...\n"
     "1 file name -> the name of the file found\n1 stones.inc -> stoneold.inc\n1 #version 1.0; put in front\n"},
    {"ColourItemsBeforeAColourOfPovraysOwn",
     {{"s/scene.pov", "include \"colors.inc\"\nobject { sphere { <0 0 0> 1 } texture { color alpha 0.5 Red } }\n"},
      {"povray-include/colors.inc", "#declare Red = rgb <1, 0, 0>;\n"}},
     "out s/scene.pov",
     {{"scene.pov", VERSION + "#include \"colors.inc\"\nobject { sphere { <0 0 0> 1 } texture { color /* alpha 0.5 */ Red } }\n"}},
     "1 file in POV-Ray 1.0\n1 file of POV-Ray's own named (povray-include)\n1 include -> #include\n"
     "1 colour items before a colour name -> comment (1.0's name set the whole colour, 3.7 takes it first only)\n"
     "1 #version 1.0; put in front\n"},
    // POV-Ray 3.7 puts the ending of the kind after a name that names no file as written
    {"FontOfPovraysOwnAndIncludeWithoutTheirEndings",  // text came with POV-Ray 3.0
     {{"s/scene.pov", "#include \"parts\"\nobject { text { ttf \"Cyrvetic\" \"Hi\" 1, 0 } }\n"},
      {"s/parts.inc", "#declare Part = sphere { <0, 0, 0>, 1 }\n"}, {"povray-include/cyrvetic.ttf", "TTF"}},
     "out s/scene.pov",
     {{"scene.pov", "#version 3.62; #include \"parts.inc\"\nobject { text { ttf \"cyrvetic.ttf\" \"Hi\" 1, 0 } }\n"},
      {"parts.inc", "#declare Part = sphere { <0, 0, 0>, 1 }\n"}},
     "2 files in POV-Ray 3.x\n1 include file" + OF_SCENES + "1 file of POV-Ray's own named (povray-include)\n"
     "2 file name -> the name of the file found\n"
     "1 #version 3.62; put in front (what POV-Ray 3.7 takes a scene without #version for)\n"},
    // DKB 2.12's include file declares a shape with a texture, the scene bounds an object by it
    {"DkbBoundByATexturedShapeOfAnIncludeFile",
     {{"s/scene.dat", "INCLUDE \"shapes.dat\"\nOBJECT SPHERE <0 0 0> 1.5 END_SPHERE\n"
                      "  BOUNDED_BY SPHERE Ball SCALE <1.1 1.1 1.1> END_SPHERE END_BOUND\nEND_OBJECT\n"},
      {"s/shapes.dat", "DECLARE Ball = SPHERE <0 0 0> 1.0 TEXTURE COLOUR RED 1.0 END_TEXTURE END_SPHERE\n"}},
     "out s/scene.dat",
     {{"scene.dat", VERSION + "#include \"shapes.dat\"\nobject { sphere { <0 0 0> 1.5 }\n"
                              "  bounded_by { object { Ball_bound scale <1.1 1.1 1.1> } }\n}\n"},
      {"shapes.dat", VERSION + "#declare Ball = sphere { <0 0 0> 1.0 texture { ambient 0.3 diffuse 0.7 colour red 1.0 } } "
                               "#declare Ball_bound = sphere { <0 0 0> 1.0 }\n"}},
     "2 files in DKB 2.12 (translated into POV-Ray 1.0)\n1 include file" + OF_SCENES +
         "1 DKB texture -> starts with DKB's defaults ambient 0.3 diffuse 0.7\n1 declare -> #declare\n"
         "1 include -> #include\n1 shape { name } -> object { name }\n"
         "1 declared object with a texture in bounded_by or clipped_by -> a copy of it without the texture\n"
         "2 #version 1.0; put in front\n"},
    {"TheScenesOwnStonesInc",
     {{"s/scene.pov", "include \"stones.inc\"\n"}, {"s/stones.inc", "declare Stone1 = texture { color red 1 }\n"},
      {"povray-include/stoneold.inc", "#declare Stone1 = texture { pigment { rgb 1 } }\n"}},
     "out s/scene.pov",
     {{"scene.pov", VERSION + "#include \"stones.inc\"\n"}, {"stones.inc", VERSION + "#declare Stone1 = texture { color red 1 }\n"}},
     "2 files in POV-Ray 1.0\n1 include file" + OF_SCENES + "1 declare -> #declare\n1 include -> #include\n"
     "2 #version 1.0; put in front\n"},
    // an include file is read in the version of the scene that includes it, unless it sets its own
    {"A3xSceneAndItsInclude",
     {{"s/scene.pov", "#version 3.7;\n#include \"Parts.inc\"\nobject { Part }\n"},
      {"s/parts.inc", "declare Part = sphere { <0 0 0> 1 }\n"}},
     "out s/scene.pov",
     {{"scene.pov", "#version 3.7;\n#include \"parts.inc\"\nobject { Part }\n"},
      {"parts.inc", "declare Part = sphere { <0 0 0> 1 }\n"}},
     "2 files in POV-Ray 3.x\n1 include file" + OF_SCENES + "1 file name -> the name of the file found\n"},
    {"A2xSceneAndItsInclude",
     {{"s/scene.pov", "include \"parts.inc\"\ncamera { location <0, 0, -5> }\nobject { Part }\n"},
      {"s/parts.inc", "declare Part = sphere { <0 0 0> 1 }\n"}},
     "out s/scene.pov",
     {{"scene.pov", "#version 2.0; #include \"parts.inc\"\ncamera { location <0, 0, -5> }\nobject { Part }\n"},
      {"parts.inc", "#declare Part = sphere { <0 0 0> 1 }\n"}},
     "2 files in POV-Ray 2.x\n1 include file" + OF_SCENES + "1 declare -> #declare\n1 include -> #include\n"
     "1 #version 2.0; put in front\n"},
    // POV-Ray 3.7's own stones.inc is a 3.x scene's (3.7's stoneold.inc holds 1.0's stones)
    {"A3xScenesStones",
     {{"s/scene.pov", "#version 3.7;\n#include \"stones.inc\"\nplane { y, 0 texture { T_Stone1 } }\n"},
      {"povray-include/stones.inc", "#declare T_Stone1 = texture { pigment { rgb 1 } }\n"},
      {"povray-include/stoneold.inc", "#declare Stone1 = texture { pigment { rgb 1 } }\n"}},
     "out s/scene.pov",
     {{"scene.pov", "#version 3.7;\n#include \"stones.inc\"\nplane { y, 0 texture { T_Stone1 } }\n"}},
     "1 file in POV-Ray 3.x\n1 file of POV-Ray's own named (povray-include)\n"},
    // a frame of a 3.x template: its directives back, zelvorink's vector with commas, its include found
    {"AFrameOfA3xTemplate",
     {{"f/ANM0.DAT", "/* zelvorink-adapt --template: a POV-Ray 3.x scene, % before each directive */ "
                     "%include \"parts.inc\"\r\ncamera { location <0.000 2.000 -5.000> }\r\n// row %231\r\n"},
      {"f/parts.inc", "#declare Part = sphere { <0, 0, 0>, 1 }\n"}},
     "out f/ANM0.DAT",
     {{"ANM0.DAT", "#version 3.62; #include \"parts.inc\"\r\ncamera { location <0.000, 2.000, -5.000> }\r\n// row #1\r\n"},
      {"parts.inc", "#declare Part = sphere { <0, 0, 0>, 1 }\n"}},
     "2 files in POV-Ray 3.x\n1 include file" + OF_SCENES +
         "2 % -> # (a frame of a 2.x or 3.x template: its directives, comments and strings as in the scene)\n"
         "1 vector of numbers -> commas between them (zelvorink's <0.000 2.000 -5.000>: 2.0 and later read "
         "\"2.000 -5.000\" as a subtraction)\n"
         "1 #version 3.62; put in front (what POV-Ray 3.7 takes a scene without #version for)\n"},
    {"AHashOfATemplate",
     {{"s/scene.pov", "object { height_field { gif \"hill%231.gif\" } }\n"}, {"s/hill#1.gif", "GIF87a"}},
     "out s/scene.pov",
     {{"scene.pov", VERSION + "object { height_field { gif \"hill#1.gif\" } }\n"}, {"hill#1.gif", "GIF87a"}},
     "1 file in POV-Ray 1.0\n1 picture or height field copied\n1 file name -> the name of the file found\n"
     "1 #version 1.0; put in front\n"},
};

TEST(AdaptRun, FilesTheScenesName) {
  for (const Files_case& c : Files_cases) {
    Scoped_temp_dir dir;
    Make_dir("out");
    Make_files(c.files);
    Command_result r = Adapt_command(c.args);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.out, c.summary) << c.name;
    Expect_copies(c.copies, c.name);
    for (const auto& f : c.files) EXPECT_EQ(Read_file(f.first), f.second) << c.name << ": " << f.first;
  }
}

const std::string NOT_THERE = "zelvorink-adapt: s.pov:1:9: error: the include file \"parts.inc\" is not there; searched: ";

TEST(AdaptRun, NamedFilesThatCannotBeUsed) {
  Expect_refused({
      {"IncludeNotThere",
       [] {
         Make_dir("out");
         Make_dir("lib");
         Write_file("s.pov", "include \"parts.inc\"\n");
       },
       "-L lib out s.pov",
       NOT_THERE + "., lib, povray-include\ninclude \"parts.inc\"\n        ^~~~~~~~~~~\n"},
      {"IncludeOfOnePointZeroThatThreePointSevenLacks",
       [] {
         Make_dir("out");
         Write_file("s.pov", "include \"C:\\POV\\FOV.INC\"\n");
       },
       "out s.pov",
       "zelvorink-adapt: s.pov:1:9: error: the include file \"C:\\POV\\FOV.INC\" is not there; searched: ., povray-include\n"
       "include \"C:\\POV\\FOV.INC\"\n        ^~~~~~~~~~~~~~~~\n"
       "zelvorink-adapt: note: fov.inc came with POV-Ray 1.0, POV-Ray 3.7 has none: give the folder of 1.0's include "
       "files with -L\n"},
      {"PictureNotThere",
       [] {
         Make_dir("out");
         // said once, at its first use
         Write_file("s.pov", "object { height_field { pot \"Land.pot\" } }\r\nobject { height_field { pot \"Land.pot\" } }\r\n");
       },
       "out s.pov",
       "zelvorink-adapt: s.pov:1:29: error: the pot file \"Land.pot\" is not there; searched: ., povray-include\n"
       "object { height_field { pot \"Land.pot\" } }\n                            ^~~~~~~~~~\n"},
      {"AmbiguousName",
       [] {
         Make_dir("out");
         Write_file("s.pov", "include \"Parts.Inc\"\n");
         Write_file("PARTS.INC", "");
         Write_file("parts.inc", "");
       },
       "out s.pov",
       "zelvorink-adapt: s.pov:1:9: error: the include file \"Parts.Inc\": \"Parts.Inc\" in . could be any of "
       "PARTS.INC parts.inc\ninclude \"Parts.Inc\"\n        ^~~~~~~~~~~\n"},
      {"TwoFilesForOneCopy",
       [] {
         for (const char* folder : {"out", "a", "b"}) Make_dir(folder);
         Write_file("a/s.pov", "include \"part.inc\"\n");
         Write_file("b/t.pov", "include \"part.inc\"\n");
         Write_file("a/part.inc", "// a\n");
         Write_file("b/part.inc", "// b\n");
       },
       "out a/s.pov b/t.pov",
       "zelvorink-adapt: out/part.inc: error: both a/part.inc and b/part.inc would be copied to this name\n"},
      {"ACopyWouldHidePovraysOwn",
       [] {
         for (const char* folder : {"out", "a", "b", "povray-include"}) Make_dir(folder);
         Write_file("a/s.pov", "include \"colors.inc\"\n");
         Write_file("b/t.pov", "include \"colors.inc\"\n");
         Write_file("a/colors.inc", "// a\n");
         Write_file("povray-include/colors.inc", "// 3.7\n");
       },
       "out a/s.pov b/t.pov",
       "zelvorink-adapt: out/colors.inc: error: the copy of a/colors.inc would stand in for POV-Ray's own "
       "povray-include/colors.inc, which a file names too\n"},
      {"DkbBlockClosedTooEarly",
       [] {
         Make_dir("out");
         Write_file("d.dat", "{ DKB 2.12 }\r\nOBJECT\r\n  SPHERE <0 0 0> 1 END_OBJECT\r\n");
       },
       "out d.dat",
       "zelvorink-adapt: d.dat:3:20: error: END_OBJECT comes before the SPHERE of line 3 is closed (by END_SPHERE)\n"
       "  SPHERE <0 0 0> 1 END_OBJECT\n                   ^~~~~~~~~~\n"},
      {"DkbIncludeNotThere",  // the line shown is the DKB file's own
       [] {
         Make_dir("out");
         Write_file("d.dat", "{ DKB }\r\n  INCLUDE \"Parts.dat\"\r\nOBJECT SPHERE <0 0 0> 1 END_SPHERE END_OBJECT\r\n");
       },
       "out d.dat",
       "zelvorink-adapt: d.dat:2:11: error: the include file \"Parts.dat\" is not there; searched: ., povray-include\n"
       "  INCLUDE \"Parts.dat\"\n          ^~~~~~~~~~~\n"},
      {"DkbIncludeNotThereInAFileOfLoneCrs",  // its lines end where the DKB file's own end
       [] {
         Make_dir("out");
         Write_file("d.dat", "{ DKB }\r  INCLUDE \"Parts.dat\"\rOBJECT SPHERE <0 0 0> 1 END_SPHERE END_OBJECT\r");
       },
       "out d.dat",
       "zelvorink-adapt: d.dat:2:11: error: the include file \"Parts.dat\" is not there; searched: ., povray-include\n"
       "  INCLUDE \"Parts.dat\"\n          ^~~~~~~~~~~\n"},
      {"RawPicture",
       [] {
         Make_dir("out");
         Write_file("s.pov", "object { plane { <0 1 0> 0 }\n  texture { image_map { raw \"sky\" } } }\n");
         for (const char* part : {"sky.red", "sky.grn", "sky.blu"}) Write_file(part, std::string(6, '\x80'));
       },
       "out s.pov",
       "zelvorink-adapt: s.pov:2:29: error: the raw picture \"sky\" (its files sky.red, .grn and .blu) cannot be made a "
       "picture POV-Ray 3.7 reads: its files do not hold its width and height\n"
       "  texture { image_map { raw \"sky\" } } }\n                            ^~~~~\n"
       "zelvorink-adapt: note: make it a PNG picture by hand (netpbm: rawtopgm WIDTH HEIGHT for each file, rgb3toppm, "
       "pnmtopng) and name that (png \"sky.png\")\n"},
      {"StrayBraceInFrontOfAScene",  // DKB's only for a comment never closed: neither language's
       [] {
         Make_dir("out");
         Write_file("s.pov", "  {\n// a scene\ncamera { location <0 0 -5> }\n");
       },
       "out s.pov",
       "zelvorink-adapt: s.pov:1:3: error: the file is in neither DKB 2.12's language nor POV-Ray's: this '{' is never "
       "closed, so for DKB 2.12 all from here to the end is one comment, with nothing to render\n  {\n  ^\n"
       "zelvorink-adapt: note: in POV-Ray's language a '{' opens a block only after its word (object {, camera {): "
       "remove the stray one\n"},
      {"BinaryFile",
       [] {
         Make_dir("out");
         Write_file("s.pov", std::string("object {\0\x01 }\n", 13));
       },
       "out s.pov",
       "zelvorink-adapt: s.pov: error: a binary file, not a scene: its byte at offset 8 is a NUL\n"
       "zelvorink-adapt: note: scene files are text; a NUL byte stands in none\n"},
#ifndef _WIN32
      {"NameWithALatin1Byte",  // standard error stays UTF-8: the byte is shown as \xNN, in the place and the text
       [] {
         Make_dir("out");
         Write_file("sc\xE8ne.pov", "// sc\xE8ne\ninclude \"pi\xE8" "ce.inc\"\n");
       },
       "out sc\xE8ne.pov",
       "zelvorink-adapt: sc\\xE8ne.pov:2:9: error: the include file \"pi\\xE8ce.inc\" is not there; searched: ., "
       "povray-include\ninclude \"pi\\xE8ce.inc\"\n        ^~~~~~~~~~~~~~\n"},
#endif
      {"LinesEndedByALoneCr",  // as the scanner counts them
       [] {
         Make_dir("out");
         Write_file("s.pov", "// one\r// two\r\ninclude \"a.inc\"\rinclude \"parts.inc\"\r");
         Write_file("a.inc", "");
       },
       "out s.pov",
       "zelvorink-adapt: s.pov:4:9: error: the include file \"parts.inc\" is not there; searched: ., povray-include\n"
       "include \"parts.inc\"\n        ^~~~~~~~~~~\n"},
  });
}

// What a scene most likely did not mean: a warning at its place, and the copies written.
struct Warning_case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // path (folders made), bytes
  std::string args;
  std::string err;
  std::vector<std::pair<std::string, std::string>> copies;  // name in out/, bytes
};

TEST(AdaptRun, WarningsAndTheCopiesStillWritten) {
  const std::vector<Warning_case> cases = {
      {"CommentNeverClosed",
       {{"s.pov", "object { A }\n  /* the end\n"}},
       "out s.pov",
       "zelvorink-adapt: s.pov:2:3: warning: this comment is never closed: POV-Ray 1.0 read all to the end of the file "
       "as part of it, POV-Ray 3.7 stops at the end of the file (\"No */ closing comment found\")\n"
       "  /* the end\n  ^~\nzelvorink-adapt: note: the copy closes it at the end of the file\n",
       {{"s.pov", VERSION + "object { A }\n  /* the end */\n"}}},
      {"BlockNotClosedAtTheEnd",
       {{"s.pov", "object {\r\n  sphere { <0 0 0> 1 }\r\n"}},
       "out s.pov",
       "zelvorink-adapt: s.pov:1:8: warning: this block is not closed at the end of the file: POV-Ray stops there "
       "(\"No matching } ..., End of File found\")\nobject {\n       ^\n"
       "zelvorink-adapt: note: put its '}' where it ends\n",
       {{"s.pov", VERSION + "object {\r\n  sphere { <0 0 0> 1 }\r\n"}}},
      {"IncludesItself",
       {{"s/s.pov", "object { A }\ninclude \"S.POV\"\n"}},
       "out s/s.pov",
       "zelvorink-adapt: s/s.pov:2:9: warning: this include file includes itself: POV-Ray reads it inside itself again "
       "and again until it stops at its limit of nested include files\ninclude \"S.POV\"\n        ^~~~~~~\n"
       "zelvorink-adapt: note: remove this line, or (POV-Ray 3.x) put it under an #if that ends the recursion\n",
       {{"s.pov", VERSION + "object { A }\n#include \"s.pov\"\n"}}},
      {"IncludesReachItAgain",
       {{"s/scene.pov", "include \"a.inc\"\n"}, {"s/a.inc", "include \"b.inc\"\n"}, {"s/b.inc", "include \"a.inc\"\n"}},
       "out s/scene.pov",
       "zelvorink-adapt: s/b.inc:1:9: warning: this file includes s/a.inc, which includes it in turn: POV-Ray reads it "
       "inside itself again and again until it stops at its limit of nested include files\ninclude \"a.inc\"\n"
       "        ^~~~~~~\nzelvorink-adapt: note: remove this line, or (POV-Ray 3.x) put it under an #if that ends the "
       "recursion\n",
       {{"scene.pov", VERSION + "#include \"a.inc\"\n"}, {"a.inc", VERSION + "#include \"b.inc\"\n"},
        {"b.inc", VERSION + "#include \"a.inc\"\n"}}},
  };
  for (const Warning_case& c : cases) {
    Scoped_temp_dir dir;
    Make_dir("out");
    Make_files(c.files);
    Command_result r = Adapt_command(c.args);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    Expect_copies(c.copies, c.name);
  }
}

TEST(AdaptRun, NothingWrittenWhenAFileIsMissing) {
  Scoped_temp_dir dir;
  Make_dir("out");
  Write_file("a.pov", "declare A = 1\n");
  Command_result r = Adapt_command("out a.pov missing.pov");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Names_in("out"), "");
}

// The files of a run as Add_file and Resolve_all leave them: the scene, then
// each include file found, in the language its includer reads it in.
TEST(AdaptRun, IncludeFilesInTheirIncludersLanguage) {
  Scoped_temp_dir dir;
  Make_files({{"s/scene.pov", "#version 3.7;\n#include \"Parts.inc\"\n#include \"old.inc\"\n"},
              {"s/parts.inc", "#include \"deep/wheel.inc\"\n"}, {"s/deep/wheel.inc", "#declare W = 1;\n"},
              {"s/old.inc", "#version 2.0;\n#declare O = 1\n"}, {"d/ball.dat", "INCLUDE \"shapes.dat\"\r\n"},
              {"d/shapes.dat", "DECLARE Ball = SPHERE <0 0 0> 1 END_SPHERE\r\n"}});
  Run_files r;
  r.out = "out";
  ASSERT_TRUE(Add_file(&r, "s/scene.pov", "scene.pov"));
  ASSERT_TRUE(Add_file(&r, "d/ball.dat", "ball.dat"));
  ASSERT_TRUE(Resolve_all(&r));
  std::vector<std::string> files;
  for (std::size_t i = 0; i < r.files.size(); i++) {
    const Run_file& f = r.files[i];
    files.push_back(f.path + " " + Language_name(f.language) + (f.inherits ? " inherited" : "") + " by " +
                    (r.included_by[i] == NO_RUN_FILE ? std::string("none") : r.files[r.included_by[i]].path));
  }
  // a file that names its own version keeps it; the include beside the one that names it
  EXPECT_EQ(files, (std::vector<std::string>{"s/scene.pov POV-Ray 3.x by none", "d/ball.dat DKB 2.12 by none",
                                             "s/parts.inc POV-Ray 3.x inherited by s/scene.pov",
                                             "s/old.inc POV-Ray 2.x by s/scene.pov",
                                             "d/shapes.dat DKB 2.12 by d/ball.dat",
                                             "s/deep/wheel.inc POV-Ray 3.x inherited by s/parts.inc"}));
  // a DKB file's own text kept for its messages, its 1.0 text with the same lines
  EXPECT_EQ(r.files[1].original, "INCLUDE \"shapes.dat\"\r\n");
  EXPECT_EQ(r.files[1].text, "include \"shapes.dat\"\r\n");
}

}  // namespace
