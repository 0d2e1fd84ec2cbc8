// zelvorink-adapt: the rewrites, construct by construct (text in, text and
// summary out, and the copy adapted again unchanged), what must stay
// untouched, odd input, template copies, and the command line: the files a
// scene names, found and copied, and what is never written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "adapt/adapt.h"
#include "adapt/scan.h"
#include "adapt/template.h"
#include "adapt/words.h"
#include "tests/test_util.h"

namespace {

const std::string VERSION = "#version 1.0; ";
const std::string VERSION_LINE = "1 #version 1.0; put in front\n";

struct Adapt_case {
  const char* name;
  std::string in;
  std::string out;      // the copy after the "#version 1.0; " in front
  std::string summary;  // the summary without its version line
};

bool Starts_with(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

long Lines(const std::string& text) {
  long n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

const std::vector<Adapt_case> Cases = {
    // declare: the statement, of every kind of value
    {"DeclaredTexture", "declare T = texture { color red 1 }\nobject { sphere { <0 0 0> 1 } texture { T } }\n",
     "#declare T = texture { color red 1 }\nobject { sphere { <0 0 0> 1 } texture { T } }\n",
     "1 declare -> #declare\n"},
    {"DeclaredColourNumberVector",
     "declare Red = color red 1 green 0.2 blue 0.2\ndeclare R = 1.5\ndeclare P = <0 -1 0>\n",
     "#declare Red = color red 1 green 0.2 blue 0.2\n#declare R = 1.5\n#declare P = <0 -1 0>\n",
     "3 declare -> #declare\n"},
    {"DeclareAfterAStatementOnItsLine", "object { Ball } declare B = 2\n", "object { Ball } #declare B = 2\n",
     "1 declare -> #declare\n"},
    {"DeclareAcrossLinesAndComments", "declare /* name: */ Tex\n  = texture { Shiny }\n",
     "#declare /* name: */ Tex\n  = texture { Shiny }\n", "1 declare -> #declare\n"},
    {"HashDeclareKept", "#declare A = 1\n# declare B = 2\n", "#declare A = 1\n# declare B = 2\n", ""},
    {"DeclareInsideABlockKept", "object { declare X = 1 }\n", "object { declare X = 1 }\n", ""},
    {"DeclareWithoutEqualsKept", "declare X\ndeclare = 1\n", "declare X\ndeclare = 1\n", ""},
    {"LongerWordsKept", "declare declared_x = 1\nobject { undeclare declare2 }\n",
     "#declare declared_x = 1\nobject { undeclare declare2 }\n", "1 declare -> #declare\n"},
    // include
    {"Include", "include \"colors.inc\"\n#include \"shapes.inc\"\ninclude Name\n",
     "#include \"colors.inc\"\n#include \"shapes.inc\"\ninclude Name\n", "1 include -> #include\n"},
    // comments and strings are left alone
    {"CommentsAndStringsUntouched",
     "// declare A = 1; alpha composite\n/* declare B = 2 /* nested */ still a comment; */\n"
     "object { height_field { gif \"declare C = 1; alpha.gif\" } }\n",
     "// declare A = 1; alpha composite\n/* declare B = 2 /* nested */ still a comment; */\n"
     "object { height_field { gif \"declare C = 1; alpha.gif\" } }\n",
     ""},
    {"CommentAfterDeclareIsKept", "declare A = 1 // the radius\n", "#declare A = 1 // the radius\n",
     "1 declare -> #declare\n"},
    // names that POV-Ray 3.7 keeps for itself
    {"NameThatIsAKeyword", "declare x = <1 0 0>\nobject { sphere { <0 0 0> 1 } translate x }\n",
     "#declare x_ = <1 0 0>\nobject { sphere { <0 0 0> 1 } translate x_ }\n",
     "1 declare -> #declare\n2 name x -> x_ (a POV-Ray 3.7 keyword)\n"},
    {"NewNameAvoidsNamesInUse", "declare pi = 3.14\ndeclare pi_ = 6.28\nobject { Thing scale pi }\n",
     "#declare pi__ = 3.14\n#declare pi_ = 6.28\nobject { Thing scale pi__ }\n",
     "2 declare -> #declare\n2 name pi -> pi__ (a POV-Ray 3.7 keyword)\n"},
    {"UndeclaredKeywordKept", "object { sphere { <0 0 0> 1 } texture { pigment { rgb <1 0 0> } } }\n",
     "object { sphere { <0 0 0> 1 } texture { pigment { rgb <1 0 0> } } }\n", ""},
    {"Version1KeywordNeverRenamed", "declare sphere = 1\n", "#declare sphere = 1\n", "1 declare -> #declare\n"},
    // what 1.0 ignored
    {"Semicolons", "declare R = 1;\nobject { sphere { <0 0 0> R; } };\n#declare T = texture { Shiny }; object { A };\n",
     "#declare R = 1;\nobject { sphere { <0 0 0> R  } } \n#declare T = texture { Shiny }; object { A } \n",
     "1 declare -> #declare\n3 ; -> blank (1.0 ignored it)\n"},
    // colours and composites
    {"AlphaIsFilter",
     "texture { color red 1 alpha 0.5 }\ntexture { image_map { gif \"a.gif\" alpha all 0.3 alpha 2 1 } }\n",
     "texture { color red 1 filter 0.5 }\ntexture { image_map { gif \"a.gif\" filter all 0.3 filter 2 1 } }\n",
     "3 alpha -> filter\n"},
    {"CompositeIsUnion", "composite { object { A } object { B } bounded_by { sphere { <0 0 0> 3 } } }\n",
     "union { object { A } object { B } bounded_by { sphere { <0 0 0> 3 } } }\n", "1 composite -> union\n"},
    {"CompositeOfANameIsThatObject", "composite { Pair translate <1 0 0> }\n", "object { Pair translate <1 0 0> }\n",
     "1 shape { name } -> object { name }\n"},
    {"CompositeOfANameAndMore", "composite { Pair object { sphere { <0 0 0> 1 } } }\n",
     "union { object { Pair } object { sphere { <0 0 0> 1 } } }\n",
     "1 composite -> union\n1 name among the shapes of a union or intersection -> object { name }\n"},
    // declared shapes
    {"ShapeOfAName", "object { quadric { Cylinder_Y } scale 2 }\nobject { sphere { Ball translate <0 1 0> } }\n",
     "object { object { Cylinder_Y } scale 2 }\nobject { object { Ball translate <0 1 0> } }\n",
     "2 shape { name } -> object { name }\n"},
    {"ShapeOfAVectorNameKept", "declare C = <0 1 0>\nobject { sphere { C 1 } }\nobject { sphere { Centre 0.5 } }\n",
     "#declare C = <0 1 0>\nobject { sphere { C 1 } }\nobject { sphere { Centre 0.5 } }\n",
     "1 declare -> #declare\n"},
    {"NameAmongShapes", "object { intersection { Cube sphere { <0 0 0> 1.3 } scale 0.5 } }\n",
     "object { intersection { object { Cube } sphere { <0 0 0> 1.3 } scale 0.5 } }\n",
     "1 name among the shapes of a union or intersection -> object { name }\n"},
    {"NameAmongShapesKeepsItsContainer",
     "declare U = union { sphere { <0 0 0> 1 } }\nobject { intersection { U box { <0 0 0> <1 1 1> } } }\n",
     "#declare U = union { sphere { <0 0 0> 1 } }\nobject { union { object { U } box { <0 0 0> <1 1 1> } } }\n",
     "1 declare -> #declare\n1 name among the shapes of a union or intersection -> object { name }\n"},
    {"TransformedNameIsNoMember", "object { union { Rod translate Offset } }\n", "object { object { Rod translate Offset } }\n",
     "1 shape { name } -> object { name }\n"},
    {"DifferenceOfANameAndOneShape", "object { difference { Hollow sphere { <1 0 0> 1 } } }\n",
     "object { intersection { object { Hollow } sphere { <1 0 0> 1 } } }\n",
     "1 difference { name shape ... } -> difference { intersection { object { name } shape } ... }\n"},
    {"DifferenceOfANameAndShapes", "object { difference { Hollow sphere { <1 0 0> 1 } box { <0 0 0> <1 1 1> } } }\n",
     "object { difference { intersection { object { Hollow } sphere { <1 0 0> 1 } } box { <0 0 0> <1 1 1> } } }\n",
     "1 difference { name shape ... } -> difference { intersection { object { name } shape } ... }\n"},
    {"DifferenceOfAUnionKept",
     "declare U = union { sphere { <0 0 0> 1 } }\nobject { difference { U sphere { <1 0 0> 1 } } }\n",
     "#declare U = union { sphere { <0 0 0> 1 } }\nobject { difference { U sphere { <1 0 0> 1 } } }\n",
     "1 declare -> #declare\n"},
    {"LaterNameKept", "object { union { sphere { <0 0 0> 1 } Rod } }\n", "object { union { sphere { <0 0 0> 1 } Rod } }\n",
     ""},
    // fog, height fields, textures
    {"FogDistance", "fog { color red 0.5 green 0.5 blue 0.6 200 }\nfog { color Gray 80.5 }\nfog { color Gray distance 50 }\n",
     "fog { color red 0.5 green 0.5 blue 0.6 distance 200 }\nfog { color Gray distance 80.5 }\nfog { color Gray distance 50 }\n",
     "2 fog distance without its keyword -> distance\n"},
    // POV-Ray 3.7 divides the water level by 256 itself below #version 2.0
    {"WaterLevelKept", "height_field { gif \"h.gif\" water_level 128 }\nheight_field { gif \"h.gif\" water_level Sea }\n",
     "height_field { gif \"h.gif\" water_level 128 }\nheight_field { gif \"h.gif\" water_level Sea }\n", ""},
    {"FrequencyWithoutNormal", "texture { bozo frequency 2 phase -0.5 }\ntexture { color Red frequency Often }\n",
     "texture { bozo /* frequency 2 */ /* phase -0.5 */ }\ntexture { color Red /* frequency Often */ }\n",
     "3 frequency or phase without a normal pattern -> comment\n"},
    {"CommentNeverJoinsASlash", "texture { bozo /once }\n", "texture { bozo / /* once */ }\n",
     "1 once in a texture -> comment\n"},
    {"FrequencyWithNormalKept", "texture { ripples 0.5 frequency 2 }\ntexture { Waves frequency 3 }\n",
     "texture { ripples 0.5 frequency 2 }\ntexture { Waves frequency 3 }\n", ""},
    {"OnceInATexture", "texture { checker color red 1 color blue 1 once }\ntexture { image_map { gif \"a.gif\" once } }\n",
     "texture { checker color red 1 color blue 1 /* once */ }\ntexture { image_map { gif \"a.gif\" once } }\n",
     "1 once in a texture -> comment\n"},
    // the tokenizer's case switches
    {"CapitalKeywords", "SPHERE\ncase_sensitive_opt\nOBJECT { Sphere { <0 0 0> 1 } } Ball BALL\n",
     "SPHERE\n/* case_sensitive_opt */\nobject { sphere { <0 0 0> 1 } } Ball BALL\n",
     "1 case_sensitive_... -> comment\n2 keyword written in capitals -> lower case\n"},
    {"CapitalCompositeIsAUnion", "case_sensitive_opt\ncOmposite { object { A } }\n",
     "/* case_sensitive_opt */\nunion { object { A } }\n",
     "1 composite -> union\n1 case_sensitive_... -> comment\n1 keyword written in capitals -> lower case\n"},
    {"CapitalNames", "Case_Sensitive_No\ndeclare Ball = sphere { <0 0 0> 1 }\nobject { BALL }\nCASE_SENSITIVE_YES BALL\n",
     "/* Case_Sensitive_No */\n#declare Ball = sphere { <0 0 0> 1 }\nobject { Ball }\n/* CASE_SENSITIVE_YES */ BALL\n",
     "1 declare -> #declare\n2 case_sensitive_... -> comment\n1 name written in other capitals -> as first written\n"},
    // bytes: line ends and odd input
    {"CrLfKept", "declare A = 1\r\nobject { sphere { <0 0 0> A } }\r\n",
     "#declare A = 1\r\nobject { sphere { <0 0 0> A } }\r\n", "1 declare -> #declare\n"},
    // 1.0 read the rest of the file as the comment; 3.7 stops at the end ("No */ closing comment found")
    {"UnclosedComment", "declare A = 1 /* declare B = 2\n", "#declare A = 1 /* declare B = 2 */\n",
     "1 declare -> #declare\n1 comment never closed -> closed at the end of the file\n"},
    {"UnclosedNestedComment", "/* a /* b */\r\n/\r\n", "/* a /* b */\r\n/ */\r\n",
     "1 comment never closed -> closed at the end of the file\n"},
    {"UnclosedCommentWithoutALineEnd", "object { A } /* the end", "object { A } /* the end */",
     "1 comment never closed -> closed at the end of the file\n"},
    {"UnclosedString", "include \"colors.inc\ndeclare A = 1\n", "#include \"colors.inc\n#declare A = 1\n",
     "1 declare -> #declare\n1 include -> #include\n"},
    {"OddBytes", std::string("\x01\xFF\xE4 declare") + '\0' + "A = 1 }}} {{ <<",
     std::string("\x01\xFF\xE4 #declare") + '\0' + "A = 1 }}} {{ <<", "1 declare -> #declare\n"},
    // 1.0 skipped ";" everywhere, the block rules too
    {"SemicolonsInsideBlocks", "object { intersection {; Cube sphere { <0 0 0> 1 } } }\nobject { quadric { ;Cylinder_Y } }\n",
     "object { intersection {  object { Cube } sphere { <0 0 0> 1 } } }\nobject { object {  Cylinder_Y } }\n",
     "2 ; -> blank (1.0 ignored it)\n1 shape { name } -> object { name }\n"
     "1 name among the shapes of a union or intersection -> object { name }\n"},
    {"DeclarationEndsBeforeAShape",
     "declare A = 1\nintersection { sphere { <0 0 0> 1 } };\ndeclare B = 2\nsphere { <0 0 0> 1 };\n"
     "declare C = 3 difference { Hole };\ndeclare D = 4 merge { Drop };\n",
     "#declare A = 1\nintersection { sphere { <0 0 0> 1 } } \n#declare B = 2\nsphere { <0 0 0> 1 } \n"
     "#declare C = 3 object { Hole } \n#declare D = 4 object { Drop } \n",
     "4 declare -> #declare\n4 ; -> blank (1.0 ignored it)\n2 shape { name } -> object { name }\n"},
    {"DirectiveEndsWithItsBlock", "object { #declare R = 1 }\ncomposite { Ball; object { A } }\n",
     "object { #declare R = 1 }\nunion { object { Ball }  object { A } }\n",
     "1 ; -> blank (1.0 ignored it)\n1 composite -> union\n"
     "1 name among the shapes of a union or intersection -> object { name }\n"},
    {"SemicolonAfterIncludeBlanked", "#include \"x.inc\";\ninclude \"y.inc\";\n", "#include \"x.inc\" \n#include \"y.inc\" \n",
     "1 include -> #include\n2 ; -> blank (1.0 ignored it)\n"},
    // comments: a line comment ends at a lone CR too; tokens made comments one by one where a line comment between
    // them holds a comment mark
    {"LineCommentEndsAtALoneCr", "declare A = 1\r// a comment\rdeclare B = 2\r", "#declare A = 1\r// a comment\r#declare B = 2\r",
     "2 declare -> #declare\n"},
    {"CommentMarksInALineCommentBetween",
     "texture { bozo frequency // see */\n 2 }\ntexture { bozo phase /* a */ 0.5 // or /*\n once }\n",
     "texture { bozo /* frequency */ // see */\n /* 2 */ }\ntexture { bozo /* phase /* a */ 0.5 */ // or /*\n /* once */ }\n",
     "2 frequency or phase without a normal pattern -> comment\n1 once in a texture -> comment\n"},
    {"CommentNeverJoinsASlashBeforeASwitch", "bozo /case_sensitive_opt\n", "bozo / /* case_sensitive_opt */\n",
     "1 case_sensitive_... -> comment\n"},
    // inserted words stand apart from the words around them
    {"FogDistanceAfterAWord", "fog { color Haze.5 }\n", "fog { color Haze distance .5 }\n",
     "1 fog distance without its keyword -> distance\n"},
    {"FrequencyBeforeAKeyword", "texture { bozo frequency phong 1 }\n", "texture { bozo /* frequency */ phong 1 }\n",
     "1 frequency or phase without a normal pattern -> comment\n"},
    {"WordAfterAHashIsNoTextureName", "declare end = 1\ntexture { frequency 2 #end }\n",
     "#declare end_ = 1\ntexture { /* frequency 2 */ #end }\n",
     "1 declare -> #declare\n1 name end -> end_ (a POV-Ray 3.7 keyword)\n"
     "1 frequency or phase without a normal pattern -> comment\n"},
    {"DeclaredAlphaStaysAName", "declare alpha = 1\ntexture { color red 1 alpha 0.5 }\n",
     "#declare alpha = 1\ntexture { color red 1 filter 0.5 }\n", "1 declare -> #declare\n1 alpha -> filter\n"},
    // what POV-Ray 3.7 refuses in textures
    {"TextureInClippedByAndBoundedBy",
     "object { sphere { <0 0 0> 1 } clipped_by { plane { <0 1 0> 0 texture { color red 1 } } }\n"
     "  bounded_by { sphere { <0 0 0> 2 texture { T // not */ this\n } } } }\n",
     "object { sphere { <0 0 0> 1 } clipped_by { plane { <0 1 0> 0 /* texture { color red 1 } */ } }\n"
     "  bounded_by { sphere { <0 0 0> 2 /* texture */ /* { */ /* T */ // not */ this\n /* } */ } } }\n",
     "2 texture in bounded_by or clipped_by -> comment\n"},
    {"CommentMarkMadeOfMarks", "object { A bounded_by { sphere { <0 0 0> 1 texture {*/} } } }\n",
     "object { A bounded_by { sphere { <0 0 0> 1 /* texture */ /* { */ /* * */ /* / */ /* } */ } } }\n",
     "1 texture in bounded_by or clipped_by -> comment\n"},
    {"TilesWithFinishAndNormal",
     "texture { tiles { texture { color red 1 } tile2 texture { Blue_Tile } } phong 1 ripples 0.5 color red 1 scale 2 }\n",
     "texture { tiles { texture { color red 1 phong 1 ripples 0.5 } tile2 texture { Blue_Tile phong 1 ripples 0.5 } } "
     "/* phong 1 */ /* ripples 0.5 */ /* color */ /* red 1 */ scale 2 }\n",
     "1 tiles texture: its finish and normal -> into each tile\n"},
    {"TilesInsideTiles",
     "texture { tiles { texture { tiles { texture { A } tile2 texture { B } } } tile2 texture { C } } ripples 0.5 }\n",
     "texture { tiles { texture { tiles { texture { A } tile2 texture { B } } } tile2 texture { C ripples 0.5 } } "
     "/* ripples 0.5 */ }\n",
     "1 tiles texture: its finish and normal -> into each tile\n"},
    {"TilesItemOfAStringNotMoved", "texture { tiles { texture { T1 } tile2 texture { T2 } } phong \"x\" }\n",
     "texture { tiles { texture { T1 } tile2 texture { T2 } } /* phong \"x\" */ }\n",
     "1 tiles texture: its finish and normal -> into each tile\n"},
    {"WordAfterAHashInATextureStays",
     "texture { tiles { texture { T1 } tile2 texture { T2 } } #phong scale 2 }\ntexture { bozo #once }\n",
     "texture { tiles { texture { T1 } tile2 texture { T2 } } #phong scale 2 }\ntexture { bozo #once }\n", ""},
    {"TilesAloneKept", "texture { tiles { texture { T1 } tile2 texture { T2 } } rotate <0 45 0> }\n",
     "texture { tiles { texture { T1 } tile2 texture { T2 } } rotate <0 45 0> }\n", ""},
    // what 3.7 renders otherwise in a 1.0 texture: the axes of its maps, marble and wood, gradient, turbulence
    {"MapAxesRotated",
     "texture { image_map { <1 0 -1> gif \"a.gif\" } scale 4 }\ntexture { bump_map { <0 1 -1> gif \"b.gif\" bump_size 2 } }\n"
     "texture { material_map { <1.0 0.0 -1.0> gif \"m.gif\" texture { T1 } texture { T2 } } }\n"
     "declare Axes = <-1 0 1>\ntexture { image_map { Axes gif \"a.gif\" } }\n",
     "texture { image_map { /* <1 0 -1> */ gif \"a.gif\" } pigment { rotate <90 0 0> } scale 4 }\n"
     "texture { bump_map { /* <0 1 -1> */ gif \"b.gif\" bump_size 2 } normal { rotate <90 0 90> } }\n"
     "texture { material_map { /* <1.0 0.0 -1.0> */ gif \"m.gif\" texture { T1 } texture { T2 } } rotate <90 0 0> }\n"
     "#declare Axes = <-1 0 1>\ntexture { image_map { /* Axes */ gif \"a.gif\" } pigment { rotate <-90 -90 0> } }\n",
     "1 declare -> #declare\n4 picture axes of an image, bump or material map -> comment, the map rotated onto them "
     "(3.7 ignores them)\n"},
    {"MapAxesOfThreePointSevenOnlyCommented", "texture { image_map { <1 -1 0> gif \"a.gif\" once } }\n",
     "texture { image_map { /* <1 -1 0> */ gif \"a.gif\" once } }\n",
     "1 picture axes of an image, bump or material map -> comment, the map rotated onto them (3.7 ignores them)\n"},
    {"MapAxesKeptWhereTheMapUsesNone",
     "texture { image_map { <1 0 -1> gif \"a.gif\" map_type 1 } }\ntexture { image_map { <1 0 0> gif \"a.gif\" } }\n"
     "texture { image_map { <1 0 -1> gif \"a.gif\" map_type Sphere_Map } }\ntexture { image_map { 1 gif \"a.gif\" } }\n"
     "texture { image_map { <1 0 -1> <1 -1 0> gif \"a.gif\" } }\n",
     "texture { image_map { <1 0 -1> gif \"a.gif\" map_type 1 } }\ntexture { image_map { <1 0 0> gif \"a.gif\" } }\n"
     "texture { image_map { <1 0 -1> gif \"a.gif\" map_type Sphere_Map } }\ntexture { image_map { 1 gif \"a.gif\" } }\n"
     "texture { image_map { <1 0 -1> <1 -1 0> gif \"a.gif\" } }\n",
     ""},
    {"MarbleAndWoodWithTheirTriangleWave",
     "texture { marble turbulence 1 colour_map { [0 1 color red 1 color blue 1] } }\n"
     "texture { Stone wood scale 2 } texture { marble bozo }\ntexture { pigment { marble } } declare W = texture { wood }\n",
     "texture { marble turbulence 1 colour_map { [0 1 color red 1 color blue 1] } pigment { triangle_wave } }\n"
     "texture { Stone wood scale 2 pigment { triangle_wave } } texture { marble bozo }\n"
     "texture { pigment { marble } } #declare W = texture { wood pigment { triangle_wave } }\n",
     "1 declare -> #declare\n3 marble or wood -> pigment { triangle_wave } (1.0's wave; 3.7 makes it ramp_wave)\n"},
    {"GradientAsOnePointZeroComputedIt",
     "texture { gradient <0 1 0> }\ntexture { gradient <2 0 -1> turbulence 0.5 }\ntexture { gradient Dir } "
     "texture { gradient <0 0 0> }\ntexture { gradient <0 1 0> < }\n",
     "texture { gradient <0 1 0> pigment { function { abs(y) - floor(abs(y)) } } }\n"
     "texture { gradient <2 0 -1> turbulence 0.5 pigment { function { abs(x) - floor(abs(x)) + abs(z) - floor(abs(z)) } } }\n"
     "texture { gradient Dir } texture { gradient <0 0 0> pigment { function { 0 } } }\n"
     "texture { gradient <0 1 0> < pigment { function { abs(y) - floor(abs(y)) } } }\n",
     "4 gradient -> pigment { function { ... } } (1.0's: mirrored at 0, the axes added up)\n"},
    {"TurbulenceThatOnePointZeroIgnored",
     "texture { granite turbulence 0.5 } texture { bozo turbulence 0.5 }\n"
     "texture { checker color red 1 color blue 1 turbulence 1 } texture { agate }\n"
     "texture { image_map { gif \"a.gif\" } turbulence 0.2 }\n",
     "texture { granite turbulence 0.5 pigment { turbulence 0 } } texture { bozo turbulence 0.5 }\n"
     "texture { checker color red 1 color blue 1 turbulence 1 pigment { turbulence 0 } } texture { agate }\n"
     "texture { image_map { gif \"a.gif\" } turbulence 0.2 pigment { turbulence 0 } }\n",
     "3 turbulence of agate, granite, spotted, checker or an image map -> pigment { turbulence 0 } (1.0 ignored it)\n"},
    // fog: 3.7 leaves it out along the rays inside a solid object; for a camera inside one, everywhere
    {"HollowAroundTheCameraWithFog",
     "fog { color red 0.5 green 0.5 blue 0.5 distance 20 }\ncamera { location <0 2 -5> look_at <0 1 0> }\n"
     "object { plane { <0 1 0> 100 } texture { Sky } }\nobject { plane { <0 1 0> 0 } texture { Ground } }\n"
     "declare Dome = object { sphere { <0 0 0> 50 } }\nobject { Dome translate <0 1 0> }\n"
     "object { light_source { <0 5 0> color red 1 } }\nobject { sphere { <0 0 0> 1 } inverse }\n"
     "composite { object { plane { <0 -1 0> -1 } } }\nobject { box { <-1 -1 -1> <1 1 1> } scale 10 rotate <0 45 0> }\n"
     "object { box { <-1 -1 -1> <1 1 1> } scale <10 10 1> }\nobject { Dome hollow }\n",
     "fog { color red 0.5 green 0.5 blue 0.5 distance 20 }\ncamera { location <0 2 -5> look_at <0 1 0> }\n"
     "object { plane { <0 1 0> 100 } texture { Sky } hollow }\nobject { plane { <0 1 0> 0 } texture { Ground } }\n"
     "#declare Dome = object { sphere { <0 0 0> 50 } }\nobject { Dome translate <0 1 0> hollow }\n"
     "object { light_source { <0 5 0> color red 1 } }\nobject { sphere { <0 0 0> 1 } inverse hollow }\n"
     "union { object { plane { <0 -1 0> -1 } } hollow }\n"
     "object { box { <-1 -1 -1> <1 1 1> } scale 10 rotate <0 45 0> hollow }\n"
     "object { box { <-1 -1 -1> <1 1 1> } scale <10 10 1> }\nobject { Dome hollow }\n",
     "1 declare -> #declare\n1 composite -> union\n5 hollow added to an object around the camera (with fog, which 3.7 "
     "leaves out inside a solid object)\n"},
    {"HollowAroundADeclaredCamera",
     "declare Eye = <0 3 0>\ndeclare Cam = camera { location Eye }\nfog { color red 1 10 }\ncamera { Cam translate <0 5 0> }\n"
     "object { sphere { <0 0 0> 9 } }\nobject { sphere { <0 0 0> 7 } }\nobject { sphere { Far 100 } }\n",
     "#declare Eye = <0 3 0>\n#declare Cam = camera { location Eye }\nfog { color red 1 distance 10 }\n"
     "camera { Cam translate <0 5 0> }\nobject { sphere { <0 0 0> 9 } hollow }\nobject { sphere { <0 0 0> 7 } }\n"
     "object { sphere { Far 100 } }\n",
     "2 declare -> #declare\n1 fog distance without its keyword -> distance\n1 hollow added to an object around the camera "
     "(with fog, which 3.7 leaves out inside a solid object)\n"},
    // a declared object with a texture in a bound: 3.7 stops ("Illegal texture or patch in clip, bound"), 1.0
    // never used it; the bound gets a copy of it without the texture (of the ones it holds too)
    {"DeclaredObjectWithATextureInABound",
     "declare Ball = sphere { <0 0 0> 1 texture { color red 1 } }\n"
     "declare Pair = union { Ball sphere { <1, 0, 0> 1 pigment { rgb 1 } } }\ndeclare Plain = sphere { <0 0 0> 3 }\n"
     "object { sphere { <0 0 0> 2 } clipped_by { Plain } bounded_by { object { Ball } } texture { color blue 1 } }\n"
     "object { Pair clipped_by { union { Pair } } }\n",
     "#declare Ball = sphere { <0 0 0> 1 texture { color red 1 } } #declare Ball_bound = sphere { <0 0 0> 1 }\n"
     "#declare Pair = union { object { Ball } sphere { <1, 0, 0> 1 pigment { rgb 1 } } } #declare Pair_bound = union { "
     "object { Ball_bound } sphere { <1, 0, 0> 1 } }\n#declare Plain = sphere { <0 0 0> 3 }\n"
     "object { sphere { <0 0 0> 2 } clipped_by { Plain } bounded_by { object { Ball_bound } } texture { color blue 1 } }\n"
     "object { Pair clipped_by { object { Pair_bound } } }\n",
     "3 declare -> #declare\n1 shape { name } -> object { name }\n"
     "2 name among the shapes of a union or intersection -> object { name }\n"
     "2 declared object with a texture in bounded_by or clipped_by -> a copy of it without the texture\n"},
    // 1.0 took a colour's items in any order, a name setting the whole colour; 3.7 takes a name first only
    {"ColourItemsBeforeAColourName",
     "declare Moss = color red 0.1 green 0.4 blue 0.1\n"
     "texture { color alpha 0.5 red 1 Moss alpha 0.7 }\ntexture { color Moss red 1 }\ntexture { color red 1 Shiny }\n"
     "texture { colour red -0.5 green R Moss }\n",
     "#declare Moss = color red 0.1 green 0.4 blue 0.1\n"
     "texture { color /* alpha 0.5 red 1 */ Moss filter 0.7 }\ntexture { color Moss red 1 }\ntexture { color red 1 Shiny }\n"
     "texture { colour /* red -0.5 green R */ Moss }\n",
     "1 declare -> #declare\n1 alpha -> filter\n2 colour items before a colour name -> comment (1.0's name set the whole "
     "colour, 3.7 takes it first only)\n"},
    // POV-Ray renders from the last camera of a scene: only it counts (one whose place is not known, none)
    {"HollowAroundTheLastCameraOnly",
     "fog { color red 1 distance 9 }\ncamera { location <0 0 0> }\ncamera { location <20 0 0> }\n"
     "object { sphere { <0 0 0> 5 } }\nobject { sphere { <20 0 0> 5 } }\n",
     "fog { color red 1 distance 9 }\ncamera { location <0 0 0> }\ncamera { location <20 0 0> }\n"
     "object { sphere { <0 0 0> 5 } }\nobject { sphere { <20 0 0> 5 } hollow }\n",
     "1 hollow added to an object around the camera (with fog, which 3.7 leaves out inside a solid object)\n"},
    {"NoHollowWhereTheLastCameraIsNotKnown",
     "fog { color red 1 distance 9 }\ncamera { location <0 0 0> }\ncamera { location Somewhere }\n"
     "object { sphere { <0 0 0> 5 } }\n",
     "fog { color red 1 distance 9 }\ncamera { location <0 0 0> }\ncamera { location Somewhere }\n"
     "object { sphere { <0 0 0> 5 } }\n",
     ""},
    {"HollowAfterAVectorLeftOpen", "fog { color red 1 distance 9 }\ncamera { }\nsphere { <0 0 0> 5 < }\n",
     "fog { color red 1 distance 9 }\ncamera { }\nsphere { <0 0 0> 5 < hollow }\n",
     "1 hollow added to an object around the camera (with fog, which 3.7 leaves out inside a solid object)\n"},
    // a declared shape that holds itself, several times: looked into only so far
    {"HollowOfAShapeThatHoldsItself",
     "fog { color red 1 distance 9 }\ncamera { location <0 0 0> }\ndeclare P = union { P P P sphere { <0 0 0> 1 } }\n"
     "object { P }\nobject { sphere { <0 0 0> 2 } }\n",
     "fog { color red 1 distance 9 }\ncamera { location <0 0 0> }\n#declare P = union { P P P sphere { <0 0 0> 1 } }\n"
     "object { P hollow }\nobject { sphere { <0 0 0> 2 } hollow }\n",
     "1 declare -> #declare\n2 hollow added to an object around the camera (with fog, which 3.7 leaves out inside a "
     "solid object)\n"},
    {"NoHollowWithoutFog", "object { plane { <0 1 0> 100 } }\n", "object { plane { <0 1 0> 100 } }\n", ""},
    // a version directive inside a block or without its number is not the file's version
    {"VersionOnlyOutsideTheBlocks", "{ #version 2.0 } texture { #version }\ncase_sensitive_no\n",
     "{ #version 2.0 } texture { #version }\n/* case_sensitive_no */\n", "1 case_sensitive_... -> comment\n"},
    {"NothingBehindAStrayHash", "texture { marble # }\ntexture { gradient <0 1 0> # }\n",
     "texture { marble # }\ntexture { gradient <0 1 0> # }\n", ""},
};

void PrintTo(const Adapt_case& c, std::ostream* os) { *os << c.name; }

class Adapt_table : public testing::TestWithParam<Adapt_case> {};

TEST_P(Adapt_table, TextAndSummary) {
  const Adapt_case& c = GetParam();
  std::vector<Change_count> changes;
  // the scenes of this table are read as 1.0's (some hold words or marks
  // that tell a scene of later versions)
  std::string out = Adapt_text(c.in, &changes, LANGUAGE_POV10);
  EXPECT_EQ(out, VERSION + c.out);
  EXPECT_EQ(Summary_text(changes), c.summary + VERSION_LINE);
  EXPECT_EQ(Lines(out), Lines(c.in)) << "a line added or removed";
  // a copy adapted again is the same copy, and 1.0's
  std::vector<Change_count> again;
  EXPECT_EQ(Adapt_text(out, &again), out);
  EXPECT_EQ(Summary_text(again), "");
}

INSTANTIATE_TEST_SUITE_P(Constructs, Adapt_table, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Adapt_case>& param) { return std::string(param.param.name); });

TEST(Adapt, VersionDirective) {
  std::vector<Change_count> changes;
  // none in front of a file that sets its own version
  EXPECT_EQ(Adapt_text("#version 3.1;\nobject { A }\n", &changes), "#version 3.1;\nobject { A }\n");
  EXPECT_EQ(Summary_text(changes), "");
  // after a byte order mark, and alone for an empty file
  EXPECT_EQ(Adapt_text("\xEF\xBB\xBFobject { A }", &changes), "\xEF\xBB\xBF#version 1.0; object { A }");
  EXPECT_EQ(Adapt_text("\xEF\xBB\xBF", &changes), "\xEF\xBB\xBF#version 1.0; ");
  EXPECT_EQ(Adapt_text("", &changes), "#version 1.0; ");
  EXPECT_EQ(Summary_text(changes), VERSION_LINE);
  // a version without its "#" (as a template writes it) gets it back, and keeps its ";"
  EXPECT_EQ(Adapt_text("version 2.0;\nobject { A };\n", &changes), "#version 2.0;\nobject { A } \n");
  EXPECT_EQ(Summary_text(changes), "1 version -> #version\n1 ; -> blank (1.0 ignored it)\n");
}

TEST(Adapt, DeclaredVersionKeepsTheDirective) {
  std::vector<Change_count> changes;
  std::vector<std::string> copies =
      Adapt_texts({"declare version = 1\nobject { A scale version }\n", "#version 1.0;\nobject { B }\n"}, &changes);
  EXPECT_EQ(copies[0], VERSION + "#declare version_ = 1\nobject { A scale version_ }\n");
  EXPECT_EQ(copies[1], "#version 1.0;\nobject { B }\n");
  EXPECT_EQ(Summary_text(changes), "1 declare -> #declare\n2 name version -> version_ (a POV-Ray 3.7 keyword)\n" + VERSION_LINE);
}

TEST(Adapt, NamesRenamedAlikeInEveryFile) {
  std::vector<Change_count> changes;
  std::vector<std::string> copies =
      Adapt_texts({"object { box { <0 0 0> <1 1 1> } scale width }\r\n", "declare width = 2\r\n"}, &changes);
  EXPECT_EQ(copies[0], VERSION + "object { box { <0 0 0> <1 1 1> } scale width_ }\r\n");
  EXPECT_EQ(copies[1], VERSION + "#declare width_ = 2\r\n");
  EXPECT_EQ(Summary_text(changes),
            "1 declare -> #declare\n2 name width -> width_ (a POV-Ray 3.7 keyword)\n2 #version 1.0; put in front\n");
}

TEST(Adapt, TokensGiveTheTextBack) {
  for (const Adapt_case& c : Cases) {
    std::string joined;
    for (const Scene_token& t : Scan_scene(c.in)) joined += c.in.substr(t.start, t.length);
    EXPECT_EQ(joined, c.in) << c.name;
  }
}

TEST(Adapt, WordListsAreSorted) {
  EXPECT_TRUE(Words_sorted());
  EXPECT_TRUE(Is_version1_keyword("composite"));
  EXPECT_FALSE(Is_version1_keyword("cylinder"));
  EXPECT_TRUE(Is_povray37_word("cylinder"));
  EXPECT_FALSE(Is_povray37_word("Cylinder_Y"));
}

TEST(Adapt, EveryByteValueAnywhere) {
  // A byte of each value put into a scene at each position: never a crash,
  // and the copy keeps the lines.
  const std::string scene = "declare T = texture { color red 1 alpha 0.5 } // c\nfog { color T 20 };\n";
  for (int b = 0; b < 256; b++) {
    for (std::size_t at = 0; at <= scene.size(); at += 7) {
      std::string text = scene;
      text.insert(at, 1, static_cast<char>(b));
      std::string out = Adapt_text(text, nullptr);
      EXPECT_EQ(Lines(out), Lines(text));
    }
  }
}

// --- Names POV-Ray 3.7's own include files declare ---------------------------

// POV-Ray 1.0's textures.inc declared textures; 3.7's declares many of the
// same names as pigments, finishes or normals (a small file of that kind).
const std::string LIBRARY =
    "#declare Shiny = finish { phong 1 }\n#declare Jade =\n  pigment { marble }\n#declare Bumpy = normal { bumps 0.4 }\n"
    "#declare Stone = texture { pigment { Jade } }\n#declare Gloss = Shiny\n#declare Red = rgb <1, 0, 0>;\n";

const std::vector<Adapt_case> Library_cases = {
    {"AfterAColour", "texture { color Red Shiny }\n", "texture { color Red finish { Shiny } }\n", "1"},
    {"AfterANumber", "texture { ambient 0.3 Jade }\n", "texture { ambient 0.3 pigment { Jade } }\n", "1"},
    {"FirstInTheTexture", "texture { Bumpy scale 2 }\n", "texture { normal { Bumpy } scale 2 }\n", "1"},
    {"ANameOfAName", "texture { Gloss Jade }\n", "texture { finish { Gloss } pigment { Jade } }\n", "2"},
    {"ATextureStays", "texture { Stone }\n", "texture { Stone }\n", ""},
    {"AValueStays", "texture { color Red ambient Shiny }\n", "texture { color Red ambient Shiny }\n", ""},
    {"TheScenesOwnDeclarationWins", "declare Shiny = texture { phong 1 }\ntexture { Shiny }\n",
     "#declare Shiny = texture { phong 1 }\ntexture { Shiny }\n", ""},
};

class Library_table : public testing::TestWithParam<Adapt_case> {};

TEST_P(Library_table, KindOfTheName) {
  const Adapt_case& c = GetParam();
  Adapt_run run;
  Learn_library(LIBRARY, &run);
  Learn_names(c.in, &run);
  Choose_new_names(&run, {&c.in});
  EXPECT_EQ(Adapt_file(c.in, &run), VERSION + c.out);
  long wrapped = 0;
  for (const Change_count& change : Changes_made(run))
    if (change.what.compare(0, 12, "texture name") == 0) wrapped = change.count;
  EXPECT_EQ(std::to_string(wrapped), c.summary.empty() ? "0" : c.summary);
}

INSTANTIATE_TEST_SUITE_P(Names, Library_table, testing::ValuesIn(Library_cases),
                         [](const testing::TestParamInfo<Adapt_case>& param) { return std::string(param.param.name); });

// --- Template copies -----------------------------------------------------------

const std::string KEPT_HASH = "(zelvorink-adapt puts the # back)\n";

const std::vector<Adapt_case> Template_cases = {
    {"Directives", "#include \"colors.inc\"\n#declare R = 1;\n# declare S = texture { T }\nobject { A }\n",
     "include \"colors.inc\"\ndeclare R = 1;\n declare S = texture { T }\nobject { A }\n",
     "1 #include -> include " + KEPT_HASH + "2 #declare -> declare " + KEPT_HASH},
    // a word right before a directive stays apart from it
    {"DirectiveRightAfterAWord", "object { A } Ball#include \"b.inc\"\n", "object { A } Ball include \"b.inc\"\n",
     "1 #include -> include " + KEPT_HASH},
    {"IncludeInsideABlock", "object { #include \"part.inc\" }\n", "object { include \"part.inc\" }\n",
     "1 #include -> include " + KEPT_HASH},
    {"OlderDirectives", "#version 1.0;\n#default { texture { T } }\n#max_trace_level 5\n",
     "version 1.0;\ndefault { texture { T } }\nmax_trace_level 5\n",
     "3 #version, #default or #max_trace_level -> without # (as before POV-Ray 3.0)\n"},
    {"HashInComments", "// Row #1\r\n/* #2 /* #3 */ */ object { A }\r\n", "// Row  1\r\n/*  2 /*  3 */ */ object { A }\r\n",
     "3 # in a comment -> blank\n"},
    {"HashInAString", "object { height_field { gif \"hf#2.gif\" } }\n", "object { height_field { gif \"hf%232.gif\" } }\n",
     "1 # in a string -> %23 (zelvorink-adapt finds the file by its own name)\n"},
    {"DkbScene", "{ ball #1 }\nOBJECT\n  SPHERE <0 0 0> 1 END_SPHERE { see #2 }\nEND_OBJECT\n",
     "{ ball  1 }\nOBJECT\n  SPHERE <0 0 0> 1 END_SPHERE { see  2 }\nEND_OBJECT\n", "2 # in a comment -> blank\n"},
    // DKB's own comments, whatever they hold: a "/*" in braces opens no comment that would hide the string
    {"DkbCommentHoldingASlashStar",
     "{ map /* from the BBS }\nOBJECT SPHERE <0 0 0> 1 END_SPHERE\n  TEXTURE IMAGEMAP GIF \"map#2.gif\" END_TEXTURE\nEND_OBJECT\n",
     "{ map /* from the BBS }\nOBJECT SPHERE <0 0 0> 1 END_SPHERE\n  TEXTURE IMAGEMAP GIF \"map%232.gif\" END_TEXTURE\nEND_OBJECT\n",
     "1 # in a string -> %23 (zelvorink-adapt finds the file by its own name)\n"},
    // "declare" without "NAME =" declares nothing: the copy's version line still says 1.0
    {"VersionRightAfterDeclare", "declare#version 1.0;\nobject { A }\n#declare H = 1/2;\n",
     "declare version 1.0;\nobject { A }\ndeclare H = 1/2;\n",
     "1 #declare -> declare " + KEPT_HASH +
         "1 #version, #default or #max_trace_level -> without # (as before POV-Ray 3.0)\n"},
    {"NothingToChange", "object { sphere { <0 0 0> 1 } }\n", "object { sphere { <0 0 0> 1 } }\n", ""},
};

class Template_table : public testing::TestWithParam<Adapt_case> {};

TEST_P(Template_table, CopyAndSummary) {
  const Adapt_case& c = GetParam();
  std::vector<Change_count> changes;
  std::vector<Template_problem> problems;
  std::string out = Template_text(c.in, &changes, &problems);
  EXPECT_EQ(out, c.out);
  EXPECT_EQ(Summary_text(changes), c.summary);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(out.find('#'), std::string::npos);
  EXPECT_EQ(Template_text(out, &changes, &problems), out);
  EXPECT_TRUE(changes.empty());
}

INSTANTIATE_TEST_SUITE_P(Scenes, Template_table, testing::ValuesIn(Template_cases),
                         [](const testing::TestParamInfo<Adapt_case>& param) { return std::string(param.param.name); });

struct Template_problem_case {
  const char* name;
  std::string in;
  std::size_t offset;   // of the only problem
  std::string message;
};

const std::string LATER = " is a directive of later POV-Ray versions, which always needs its '#': a template cannot "
                          "hold it (zelvorink reads every '#' as the mark of a value); write the scene without it";

TEST(Template, WhatCannotLoseItsHash) {
  const std::vector<Template_problem_case> cases = {
      // a 3.x scene keeps its directives; one that says it is 1.0's cannot
      {"LaterDirective", "#version 1.0;\nobject { A }\n#local X = 1;\n", 27, "'#local'" + LATER},
      {"DeclareInABlock", "object { #declare X = 1; }\n", 9,
       "'#declare' inside a block: zelvorink-adapt puts the '#' back only where a statement stands"},
      {"DeclareWithoutAName", "#declare = 1\n", 0, "'#declare' without 'NAME =': zelvorink-adapt could not put its '#' back"},
      {"IncludeOfAName", "#include Name\n", 0,
       "'#include' without a file name in quotes: zelvorink-adapt could not put its '#' back"},
      {"VersionOfAFileThatDeclaresVersion", "declare version = 1\n#version 1.0;\n", 20,
       "'#version' in a file that declares a name 'version': zelvorink-adapt could not tell the two apart"},
      {"VersionWithoutItsNumber", "#version V;\n", 0, "'#version' without its number: zelvorink-adapt could not put its '#' back"},
      {"HashAlone", "object { A } # 1\n", 13,
       "a '#' that marks no directive: zelvorink would read it as the mark of a value; a template holds no '#' but "
       "the marks zelvorink is to fill"},
      {"HashAtTheEnd", "object { A } #", 13,
       "a '#' that marks no directive: zelvorink would read it as the mark of a value; a template holds no '#' but "
       "the marks zelvorink is to fill"},
  };
  for (const Template_problem_case& c : cases) {
    std::vector<Template_problem> problems;
    Template_text(c.in, nullptr, &problems);
    ASSERT_EQ(problems.size(), 1u) << c.name;
    EXPECT_EQ(problems[0].offset, c.offset) << c.name;
    EXPECT_EQ(problems[0].message, c.message) << c.name;
  }
}

TEST(Template, AdaptedItGivesTheDirectivesBack) {
  // The frames of a template render as the scene does: the copy of the
  // template is the copy of the scene.
  const std::string scene =
      "#version 1.0;\n#include \"colors.inc\"\r\n#declare R = 1;\n#declare T = texture { color Red }\n"
      "object { sphere { <0 0 0> R } texture { T } }\n";
  std::string from_template = Adapt_text(Template_text(scene, nullptr, nullptr), nullptr);
  EXPECT_EQ(from_template, Adapt_text(scene, nullptr));
  EXPECT_EQ(from_template, "#version 1.0;\n#include \"colors.inc\"\r\n#declare R = 1;\n#declare T = texture { color Red }\n"
                           "object { sphere { <0 0 0> R } texture { T } }\n");
}

// --- The command --------------------------------------------------------------

struct Command_result {
  int status;
  std::string out;
  std::string err;
};

// POV-Ray's own include folder, for the command's runs: a folder of the
// test's (it need not exist), never the machine's.
const char POVRAY_INCLUDE[] = "povray-include";

Command_result Adapt_command(const std::string& args, Process_options options = {}) {
  static const std::string adapt = Built_path(ZELVORINK_ADAPT_BINARY);
  bool chosen = false;
  for (const auto& set : options.set_env) chosen = chosen || set.first == "ZELVORINK_POVRAY_INCLUDE";
  if (!chosen) options.set_env.emplace_back("ZELVORINK_POVRAY_INCLUDE", POVRAY_INCLUDE);
  Run_result r = Run_process(Built_argv(adapt, Words(args)), options);
  return Command_result{r.status, r.output, r.errors};
}

// The names in a folder, sorted ("" for none).
std::string Names_in(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator entry(std::filesystem::u8path(folder), ec), end; !ec && entry != end;
       entry.increment(ec))
    names.push_back(entry->path().filename().u8string());
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
  return list;
}

TEST(AdaptCommand, WritesACopyOfEveryFileAndTheSummary) {
  Scoped_temp_dir dir;
  for (const char* folder : {"scenes", "scenes/a", "scenes/b", "out"}) Make_dir(folder);
  Write_file("scenes/a/ANM0.DAT", "declare R = 1\r\nobject { sphere { <0 0 0> R } };\r\n");
  Write_file("scenes/b/ANM1.DAT", "declare R = 2\r\ncomposite { object { A } }\r\n");
  Command_result r = Adapt_command("out scenes/a/ANM0.DAT scenes/b/ANM1.DAT");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "2 files in POV-Ray 1.0\n2 declare -> #declare\n1 ; -> blank (1.0 ignored it)\n1 composite -> union\n"
            "2 #version 1.0; put in front\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Read_file("out/ANM0.DAT"), VERSION + "#declare R = 1\r\nobject { sphere { <0 0 0> R } } \r\n");
  EXPECT_EQ(Read_file("out/ANM1.DAT"), VERSION + "#declare R = 2\r\nunion { object { A } }\r\n");
  EXPECT_EQ(Read_file("scenes/a/ANM0.DAT"), "declare R = 1\r\nobject { sphere { <0 0 0> R } };\r\n");
  EXPECT_EQ(Names_in("out"), "ANM0.DAT ANM1.DAT");
}

TEST(AdaptCommand, NothingToChangeButTheVersion) {
  // the summary says which language each file was read in
  Scoped_temp_dir dir;
  Make_dir("out");
  Write_file("plain.pov", "object { sphere { <0 0 0> 1 } }\n");
  Write_file("empty.inc", "");
  Write_file("words.inc", "Ball 1 2\n");
  Command_result r = Adapt_command("out plain.pov empty.inc words.inc");
  EXPECT_EQ(r.status, 0);
  // (by name where they differ; a file of comments only is in any language)
  EXPECT_EQ(r.out, "1 file in POV-Ray 1.0: plain.pov\n1 file in no known scene language (neither DKB 2.12 nor POV-Ray "
                   "1.0, 2.x or 3.x: taken as POV-Ray 1.0): words.inc\n"
                   "1 file of blanks and comments only: empty.inc\n3 #version 1.0; put in front\n");
  EXPECT_EQ(Read_file("out/plain.pov"), VERSION + "object { sphere { <0 0 0> 1 } }\n");
  EXPECT_EQ(Read_file("out/words.inc"), VERSION + "Ball 1 2\n");
}

TEST(AdaptCommand, Help) {
  Scoped_temp_dir dir;
  for (const char* option : {"-h", "--help"}) {
    Command_result r = Adapt_command(option);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Starts_with(r.out, "usage: zelvorink-adapt [-L DIR]... [--inputs LIST] [--report FILE] OUTDIR FILE...\n"
                                   "       zelvorink-adapt --template [--report FILE] OUTDIR FILE...\n"
                                   "       zelvorink-adapt --version\nWrites"))
        << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST(AdaptCommand, VersionOfTheProject) {
  Scoped_temp_dir dir;
  Command_result r = Adapt_command("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "zelvorink-adapt " ZELVORINK_PROJECT_VERSION "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(List_dir().empty()) << "nothing is written";
}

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

void Make_files(const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& f : files) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::u8path(f.first).parent_path(), ec);
    Write_file(f.first, f.second);
  }
}

TEST(AdaptCommand, FilesTheScenesName) {
  for (const Files_case& c : Files_cases) {
    Scoped_temp_dir dir;
    Make_dir("out");
    Make_files(c.files);
    Command_result r = Adapt_command(c.args);
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.out, c.summary) << c.name;
    std::string names;
    std::vector<std::pair<std::string, std::string>> copies = c.copies;
    std::sort(copies.begin(), copies.end());
    for (const auto& copy : copies) {
      names += (names.empty() ? "" : " ") + copy.first;
      EXPECT_EQ(Read_file("out/" + copy.first), copy.second) << c.name << ": " << copy.first;
    }
    EXPECT_EQ(Names_in("out"), names) << c.name;
    for (const auto& f : c.files) EXPECT_EQ(Read_file(f.first), f.second) << c.name << ": " << f.first;
  }
}

TEST(AdaptCommand, InputsListsEveryFileReadOrNamed) {
  Scoped_temp_dir dir;
  Make_dir("out");
  Make_dir(std::string(POVRAY_INCLUDE));
  Make_files({{"s/scene.pov", "include \"parts.inc\"\ninclude \"colors.inc\"\nobject { Ball }\n"},
              {"s/parts.inc", "declare Ball = sphere { <0 0 0> 1 texture { image_map { gif \"Map.GIF\" } } }\n"},
              {"s/map.gif", "GIF89a"},
              {std::string(POVRAY_INCLUDE) + "/colors.inc", "#declare Red = color red 1\n"}});
  Command_result r = Adapt_command("--inputs list out s/scene.pov");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string nul(1, '\0');
  EXPECT_EQ(Read_file("list"), "scene s/scene.pov" + nul + "include s/parts.inc" + nul + "picture s/map.gif" + nul +
                                   "library " +
                                   std::filesystem::canonical(std::filesystem::path(POVRAY_INCLUDE) / "colors.inc").u8string() +
                                   nul);  // the file's own name, links resolved (all "\\" on Windows)
  EXPECT_EQ(Names_in("out"), "map.gif parts.inc scene.pov");
  EXPECT_EQ(Adapt_command("--inputs").status, 2);
  EXPECT_EQ(Adapt_command("--template --inputs list out s/scene.pov").err,
            "zelvorink-adapt: error: --template takes no --inputs: a template reads the scene file alone\n" +
                Adapt_command("--help").out);
}

TEST(AdaptCommand, TemplateCopies) {
  // the files a template names are not looked for: zelvorink-adapt finds them when the frames are adapted
  Scoped_temp_dir dir;
  Make_dir("out");
  Make_files({{"s/scene.pov", "#include \"parts.inc\"\r\n#declare R = 2;\r\nobject { Part scale R }\r\n"},
              {"s/other.pov", "// Row #1\nobject { sphere { <0 0 0> 1 } }\n"},
              {"s/ball.dat", "{ ball #1 }\nOBJECT SPHERE <0 0 0> 1 END_SPHERE END_OBJECT\n"}});
  Command_result r = Adapt_command("--template out s/other.pov s/scene.pov s/ball.dat");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // a DKB scene's template is still DKB's: its frames are translated when they are adapted
  EXPECT_EQ(r.out, "2 files in POV-Ray 1.0: other.pov, scene.pov\n1 file in DKB 2.12 (left in DKB's language: "
                   "zelvorink-adapt translates its frames): ball.dat\n1 #include -> include " + KEPT_HASH + "1 #declare -> declare " + KEPT_HASH +
                       "2 # in a comment -> blank\n");
  EXPECT_EQ(Read_file("out/scene.pov"), "include \"parts.inc\"\r\ndeclare R = 2;\r\nobject { Part scale R }\r\n");
  EXPECT_EQ(Read_file("out/other.pov"), "// Row  1\nobject { sphere { <0 0 0> 1 } }\n");
  EXPECT_EQ(Read_file("out/ball.dat"), "{ ball  1 }\nOBJECT SPHERE <0 0 0> 1 END_SPHERE END_OBJECT\n");
  EXPECT_EQ(Names_in("out"), "ball.dat other.pov scene.pov");
}

// A small IFF picture (ILBM, 2x2 pixels, one plane): red and black.
const std::string IFF_PICTURE = std::string("FORM\0\0\0\x3a" "ILBM" "BMHD\0\0\0\x14" "\0\x02\0\x02\0\0\0\0\x01\0\0\0\0\0\x01\x01\0\x02\0\x02"
                                            "CMAP\0\0\0\x06" "\0\0\0\xff\0\0" "BODY\0\0\0\x04" "\x80\0\x40\0", 66);

// A small dump picture, the format DKB 2.12 and POV-Ray 1.0 wrote (QRT's):
// the width and height, then each row's number and its red, green and blue
// bytes; 2x1 pixels, red and blue.
const std::string DUMP_PICTURE = std::string("\x02\0\x01\0" "\0\0" "\xff\0" "\0\0" "\0\xff", 12);

// Pictures that POV-Ray 3.7 cannot read, made PNG pictures by netpbm.
struct Picture_case {
  const char* name;
  std::string scene, file, bytes;
  std::string copy;  // without the version in front
  std::string summary;
  std::string png;  // its name in out/
};

TEST(AdaptCommand, PicturesMadePng) {
#ifdef _WIN32
  GTEST_SKIP() << "needs netpbm for Windows";
#endif
  if (!On_path("ilbmtoppm") || !On_path("qrttoppm") || !On_path("pnmtopng"))
    GTEST_SKIP() << "needs netpbm (ilbmtoppm, qrttoppm, pnmtopng)";
  const std::vector<Picture_case> cases = {
      {"Iff", "object { sphere { <0 0 0> 1 } texture { image_map { iff \"Tile.IFF\" } } }\n", "s/tile.iff",
       IFF_PICTURE, "object { sphere { <0 0 0> 1 } texture { image_map { png \"tile.png\" } } }\n",
       "1 file in POV-Ray 1.0\n1 IFF picture made PNG (netpbm)\n1 file name -> the name of the file found\n"
       "1 iff picture -> png\n1 #version 1.0; put in front\n",
       "tile.png"},
      {"Dump", "object { plane { <0 1 0> 0 } texture { image_map { dump \"SKY.DIS\" } } }\n", "s/sky.dis",
       DUMP_PICTURE, "object { plane { <0 1 0> 0 } texture { image_map { png \"sky.png\" } } }\n",
       "1 file in POV-Ray 1.0\n1 dump picture made PNG (netpbm)\n1 file name -> the name of the file found\n"
       "1 dump picture -> png\n1 #version 1.0; put in front\n",
       "sky.png"},
  };
  for (const Picture_case& c : cases) {
    Scoped_temp_dir dir;
    Make_dir("out");
    Make_files({{"s/scene.pov", c.scene}, {c.file, c.bytes}});
    Command_result r = Adapt_command("out s/scene.pov");
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.out, c.summary) << c.name;
    EXPECT_EQ(Read_file("out/scene.pov"), VERSION + c.copy) << c.name;
    EXPECT_EQ(Read_file("out/" + c.png).substr(0, 8), "\x89PNG\r\n\x1a\n") << c.name;
    EXPECT_EQ(Names_in("out"), "scene.pov " + c.png) << c.name;
  }
}

TEST(AdaptCommand, IffPictureWithoutNetpbm) {
  SKIP_WITHOUT_POSIX("a PATH without netpbm");
  if (!Target_emulator().empty()) GTEST_SKIP() << "the emulator is looked up on PATH too";
  Scoped_temp_dir dir;
  Make_dir("out");
  Make_dir("empty");
  Make_files({{"s/scene.pov", "object { sphere { <0 0 0> 1 } texture { image_map { iff \"tile.iff\" } } }\n"},
              {"s/tile.iff", IFF_PICTURE}});
  Process_options options;
  options.set_env.emplace_back("PATH", dir.path + "/empty");
  Command_result r = Adapt_command("out s/scene.pov", options);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zelvorink-adapt: s/tile.iff: error: an IFF picture needs netpbm's ilbmtoppm to become a PNG picture, "
                   "and it is not installed (Debian, Ubuntu: apt-get install netpbm)\n");
  EXPECT_EQ(Names_in("out"), "");
}

// --- What makes a run write nothing ------------------------------------------------

// The system's text for a missing file.
const char NO_FILE[] = "No such file or directory";

struct Bad_case {
  const char* name;
  void (*setup)();  // run first
  std::string args;
  std::string err;  // all of standard error, where USAGE stands for the usage text
};

const std::string USAGE = "(the usage text)\n";
const std::string NOT_THERE = "zelvorink-adapt: s.pov:1:9: error: the include file \"parts.inc\" is not there; searched: ";

TEST(AdaptCommand, BadUsageAndFilesThatCannotBeUsed) {
  const std::vector<Bad_case> cases = {
      {"NoArguments", [] {}, "", "zelvorink-adapt: error: an output folder and at least one scene file are needed\n" + USAGE},
      {"NoFile", [] { Make_dir("out"); }, "out", "zelvorink-adapt: error: an output folder and at least one scene file are needed\n" + USAGE},
      {"NoFolder", [] { Write_file("a.pov", "x\n"); }, "missing a.pov",
       "zelvorink-adapt: missing: error: OUTDIR, the folder the copies go into, is not there: it must exist\n"
       "zelvorink-adapt: note: make it first (mkdir missing); zelvorink-adapt makes no folder\n"},
      {"FolderIsAFile", [] { Write_file("a.pov", "x\n"); }, "a.pov a.pov",
       "zelvorink-adapt: a.pov: error: OUTDIR, the folder the copies go into, is not a folder\n"
       "zelvorink-adapt: note: the first name after the options is OUTDIR, then the scene files\n"},
      {"MissingFile", [] { Make_dir("out"); Write_file("a.pov", "x\n"); }, "out a.pov b.pov",
       "zelvorink-adapt: b.pov: error: " + std::string(NO_FILE) + "\n"},
      {"FileIsAFolder", [] { Make_dir("out"); Make_dir("d"); }, "out d", "zelvorink-adapt: d: error: is a folder\n"},
      {"TwoFilesOfOneName",
       [] {
         for (const char* folder : {"out", "a", "b"}) Make_dir(folder);
         Write_file("a/s.pov", "x\n");
         Write_file("b/S.POV", "y\n");
       },
       "out a/s.pov b/S.POV", "zelvorink-adapt: b/S.POV: error: a second file named S.POV (the copies would overwrite each other)\n"},
      {"CopyOverTheFile", [] { Make_dir("out"); Write_file("out/s.pov", "x\n"); }, "out out/s.pov",
       "zelvorink-adapt: out/s.pov: error: is out/s.pov, which this run reads: its copy would overwrite it\n"},
      {"CopyOverAFolder", [] { Make_dir("out"); Make_dir("out/s.pov"); Write_file("s.pov", "x\n"); }, "out s.pov",
       "zelvorink-adapt: out/s.pov: error: is a folder\n"},
      {"NoNameInThePath", [] { Make_dir("out"); }, "out scenes/", "zelvorink-adapt: scenes/: error: names no file\n"},
      {"UnknownOption", [] { Make_dir("out"); }, "-x out s.pov", "zelvorink-adapt: error: unknown option -x\n" + USAGE},
      {"FolderOptionWithoutAFolder", [] {}, "-L", "zelvorink-adapt: error: -L needs a folder\n" + USAGE},
      {"FolderOptionOfAFile", [] { Make_dir("out"); Write_file("s.pov", "x\n"); }, "-L s.pov out s.pov",
       "zelvorink-adapt: s.pov: error: not a folder (-L names folders to look for files in)\n"},
      {"TemplateWithFolders", [] { Make_dir("out"); Make_dir("lib"); }, "--template -L lib out s.pov",
       "zelvorink-adapt: error: --template takes no -L: a template is a copy of the scene file alone\n" + USAGE},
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
      {"TemplateOfALaterDirective",
       [] {
         Make_dir("out");
         Write_file("s.pov", "#version 1.0;\r\nobject { A }\r\n  #while (1)\r\n");
       },
       "--template out s.pov", "zelvorink-adapt: s.pov:3:3: error: '#while'" + LATER + "\n  #while (1)\n  ^\n"},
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
      {"BinaryFileForATemplate",
       [] {
         Make_dir("out");
         Write_file("s.pov", std::string("\0", 1));
       },
       "--template out s.pov",
       "zelvorink-adapt: s.pov: error: a binary file, not a scene: its byte at offset 0 is a NUL\n"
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
  };
  const std::string usage = Adapt_command("--help").out;
  for (const Bad_case& c : cases) {
    Scoped_temp_dir dir;
    // two names in other capitals are one file where the file system folds case
    if (std::string(c.name) == "AmbiguousName" && Folder_folds_case()) continue;
    c.setup();
    std::string before = Names_in("out");
    Command_result r = Adapt_command(c.args);
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    std::string err = c.err;
    if (err.size() > USAGE.size() && err.compare(err.size() - USAGE.size(), USAGE.size(), USAGE) == 0)
      err.replace(err.size() - USAGE.size(), USAGE.size(), usage);
    EXPECT_EQ(r.err, err) << c.name;
    EXPECT_EQ(Names_in("out"), before) << c.name << ": out/ changed";
  }
}

// What a scene most likely did not mean: a warning at its place, and the copies written.
struct Warning_case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // path (folders made), bytes
  std::string args;
  std::string err;
  std::vector<std::pair<std::string, std::string>> copies;  // name in out/, bytes
};

TEST(AdaptCommand, WarningsAndTheCopiesStillWritten) {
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
    std::string names;
    std::vector<std::pair<std::string, std::string>> copies = c.copies;
    std::sort(copies.begin(), copies.end());
    for (const auto& copy : copies) {
      names += (names.empty() ? "" : " ") + copy.first;
      EXPECT_EQ(Read_file("out/" + copy.first), copy.second) << c.name << ": " << copy.first;
    }
    EXPECT_EQ(Names_in("out"), names) << c.name;
  }
}

#ifndef _WIN32
TEST(AdaptCommand, NeverWritesThroughALinkOrOntoAnInput) {
  // out/a.pov a link to the second input, then a second name (hard link) of it
  for (bool hard : {false, true}) {
    Scoped_temp_dir dir;
    Make_dir("in");
    Make_dir("out");
    Write_file("in/a.pov", "declare A = 1\n");
    Write_file("in/b.pov", "declare B = 2\n");
    std::error_code ec;
    if (hard) std::filesystem::create_hard_link("in/b.pov", "out/a.pov", ec);
    else std::filesystem::create_symlink("../in/b.pov", "out/a.pov", ec);
    ASSERT_FALSE(ec) << ec.message();
    Command_result r = Adapt_command("out in/a.pov in/b.pov");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, hard ? "zelvorink-adapt: out/a.pov: error: is in/b.pov, which this run reads: its copy would overwrite it\n"
                          : "zelvorink-adapt: out/a.pov: error: is a link: zelvorink-adapt writes no copy over a link or "
                            "through one (remove it first)\n");
    EXPECT_EQ(Read_file("in/b.pov"), "declare B = 2\n");
    EXPECT_EQ(Names_in("out"), "a.pov");
  }
}

TEST(AdaptCommand, SceneOnAFifoReadOnce) {
  Scoped_temp_dir dir;
  Make_dir("out");
  ASSERT_EQ(mkfifo("scene.pov", 0600), 0);
  const std::string scene = "declare A = 1\nobject { sphere { <0 0 0> A } };\n";
  std::thread writer([&scene] {
    int fd = open("scene.pov", O_WRONLY);  // waits for the program to open it
    if (fd < 0) return;
    ssize_t ignored = write(fd, scene.data(), scene.size());
    static_cast<void>(ignored);
    close(fd);
  });
  Process_options options;
  options.timeout_seconds = 60;  // a run that waits for a second writer fails instead of hanging the suite
  Command_result r = Adapt_command("out scene.pov", options);
  if (r.status == -1) {  // let the writer go
    int fd = open("scene.pov", O_RDONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  }
  writer.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read_file("out/scene.pov"), VERSION + "#declare A = 1\nobject { sphere { <0 0 0> A } } \n");
}
#endif

TEST(AdaptCommand, NothingWrittenWhenAFileIsMissing) {
  Scoped_temp_dir dir;
  Make_dir("out");
  Write_file("a.pov", "declare A = 1\n");
  Command_result r = Adapt_command("out a.pov missing.pov");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Names_in("out"), "");
}

TEST(AdaptCommand, FullDisk) {
  // Files may not grow beyond one block (SIGXFSZ ignored: the write fails
  // with EFBIG as on a full disk); the copies before it are removed too.
  SKIP_WITHOUT_POSIX("a file size limit (RLIMIT_FSIZE)");
  Scoped_temp_dir dir;
  Make_dir("out");
  Write_file("small.pov", "declare A = 1\n");
  Write_file("big.pov", std::string(200000, ' ') + "declare A = 1\n");
  Process_options limit;
  limit.file_size_limit = 1024;  // ulimit -f 1
  Command_result r = Adapt_command("out small.pov big.pov", limit);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zelvorink-adapt: out/big.pov: error: File too large\n");
  EXPECT_EQ(Names_in("out"), "");
}

TEST(AdaptCommand, OutOfMemory) {
  // 4 MiB of "{" (after a word: a POV-Ray scene) in an address space of 32 MiB: status 2 and a message, no
  // copy (the run needs about 80 MiB; --help runs in 8 MiB).
  SKIP_WITHOUT_POSIX("an address space limit (prlimit)");
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs far more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer needs far more address space than the limit";
#endif
#endif
  if (!On_path("prlimit")) GTEST_SKIP() << "needs prlimit (util-linux)";
  if (!Target_emulator().empty()) GTEST_SKIP() << "the limit would hold the emulator, not the program";
  Scoped_temp_dir dir;
  Make_dir("out");
  Write_file("braces.pov", "object " + std::string(4 << 20, '{'));
  static const std::string adapt = Built_path(ZELVORINK_ADAPT_BINARY);
  std::vector<std::string> argv = {"prlimit", "--as=33554432", "--"};
  for (const std::string& word : Built_argv(adapt, {"out", "braces.pov"})) argv.push_back(word);
  Process_options options;
  options.set_env.emplace_back("ZELVORINK_POVRAY_INCLUDE", POVRAY_INCLUDE);
  Run_result r = Run_process(argv, options);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.errors, "zelvorink-adapt: error: out of memory: the files are too large for the memory this run may use\n");
  EXPECT_EQ(Names_in("out"), "");
}

}  // namespace
