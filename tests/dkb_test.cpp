// DKB 2.12's scene language through zelvorink-adapt: every construct of the
// language, DKB text in and the POV-Ray 3.7 copy and summary out; what
// cannot be translated, with where and why; and which language a file is.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "adapt/adapt.h"
#include "adapt/dkb.h"
#include "adapt/dkb_scan.h"
#include "adapt/dkb_words.h"
#include "adapt/language.h"
#include "adapt/scan.h"

namespace {

const std::string VERSION = "#version 1.0; ";
const std::string VERSION_LINE = "1 #version 1.0; put in front\n";
const std::string DEFAULTS = "ambient 0.3 diffuse 0.7";
std::string Triangle_wave_line(int n) {
  return std::to_string(n) + " marble or wood -> pigment { triangle_wave } (1.0's wave; 3.7 makes it ramp_wave)\n";
}
std::string Map_axes_line(int n) {
  return std::to_string(n) + " picture axes of an image, bump or material map -> comment, the map rotated onto them "
                             "(3.7 ignores them)\n";
}
std::string Defaults_line(int n) { return std::to_string(n) + " DKB texture -> starts with DKB's defaults ambient 0.3 diffuse 0.7\n"; }
const std::string LIGHT_LINE =
    "1 DKB LIGHT_SOURCE object -> union { object { ... no_shadow } light_source { <0 0 0> ... } }\n";

struct Dkb_case {
  const char* name;
  std::string in;
  std::string out;      // the copy after the "#version 1.0; " in front
  std::string summary;  // between the DKB line and the version line
};

long Lines(const std::string& text) {
  long n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// The comments (their text), strings and numbers of a DKB text, in order.
std::vector<std::string> Kept_items(const std::string& dkb) {
  std::vector<std::string> items;
  for (std::size_t at = 0; at < dkb.size();) {
    Dkb_token t = Next_dkb_token(dkb, at, false);
    at += t.length;
    if (t.kind == DKB_COMMENT) {
      // the text of a comment never closed: without its last line ends, which stay line ends
      std::string inside = dkb.substr(t.start + 1, t.length - (t.closed ? 2 : 1));
      items.push_back(t.closed ? inside : inside.substr(0, inside.find_last_not_of("\r\n") + 1));
    }
    if (t.kind == DKB_STRING || t.kind == DKB_NUMBER) items.push_back(dkb.substr(t.start, t.length));
  }
  return items;
}

// Where the first item of `items` that the copy lacks (in order) is, or "".
std::string First_lost(const std::vector<std::string>& items, const std::string& copy) {
  std::size_t at = 0;
  for (const std::string& item : items) {
    std::size_t found = copy.find(item, at);
    if (found == std::string::npos) return item;
    at = found + item.size();
  }
  return "";
}

const std::vector<Dkb_case> Cases = {
    // comments in braces: the text unchanged, nested, and with 1.0's comment marks in it
    {"Comment", "{ a comment } { a { nested } one }\n", "/* a comment */ /* a { nested } one */\n", ""},
    {"CommentHoldingAnEnd", "{ x */ y }\n{ a /* b }\n{a/}\n", "/*/*  x */ y */\n/* a /* b */*/\n/*a/ */\n", ""},
    {"CommentNeverClosed", "DECLARE A = 1 { to the end\r\n\r\n",
     "#declare A = 1 /* to the end*/\r\n\r\n",
     "1 DKB comment { never closed -> closed at the end of the file\n1 declare -> #declare\n"},
    {"CommentAcrossLines", "OBJECT { the\n ball } SPHERE <0 0 0> 1 END_SPHERE END_OBJECT\n",
     "object { /* the\n ball */ sphere { <0 0 0> 1 } }\n", ""},
    // INCLUDE and DECLARE of every kind
    {"Include", "INCLUDE \"colors.dat\"\nINCLUDE \"shapes.dat\"\n", "#include \"colors.dat\"\n#include \"shapes.dat\"\n",
     "2 include -> #include\n"},
    {"DeclareColourNumberVector", "DECLARE Red = COLOUR RED 1.0\nDECLARE R = 1.5\nDECLARE P = <0 -1 0>\n",
     "#declare Red = colour red 1.0\n#declare R = 1.5\n#declare P = <0 -1 0>\n", "3 declare -> #declare\n"},
    {"DeclareShapeAndCsg",
     "DECLARE Ball = SPHERE <0 0 0> 1 END_SPHERE\nDECLARE Cap = INTERSECTION QUADRIC Cyl END_QUADRIC "
     "PLANE <0 1 0> 1 END_PLANE END_INTERSECTION\n",
     "#declare Ball = sphere { <0 0 0> 1 }\n#declare Cap = intersection { object { Cyl } plane { <0 1 0> 1 } }\n",
     "2 declare -> #declare\n1 shape { name } -> object { name }\n"},
    {"DeclareTextureWithoutEquals", "DECLARE Dull TEXTURE AMBIENT 0.2 END_TEXTURE\n",
     "#declare Dull = texture { " + DEFAULTS + " ambient 0.2 }\n",
     Defaults_line(1) + "1 DKB DECLARE NAME without = -> declare NAME =\n1 declare -> #declare\n"},
    {"DeclareLayeredTexture",
     "DECLARE Cloud_Wood = TEXTURE Dark_Wood END_TEXTURE\nTEXTURE BOZO TURBULENCE 0.5 END_TEXTURE\n",
     "#declare Cloud_Wood = texture { Dark_Wood }\ntexture { " + DEFAULTS + " bozo turbulence 0.5 }\n",
     Defaults_line(1) + "1 declare -> #declare\n"},
    // the camera
    {"ViewPoint",
     "VIEW_POINT\n  LOCATION <0 2 -10> DIRECTION <0 0 2> UP <0 1 0> RIGHT <1.33333 0 0>\n"
     "  SKY <0 1 0> LOOK_AT <0 0 0> TRANSLATE <1 0 0> ROTATE <0 30 0>\nEND_VIEW_POINT\n",
     "camera {\n  location <0 2 -10> direction <0 0 2> up <0 1 0> right <1.33333 0 0>\n"
     "  sky <0 1 0> look_at <0 0 0> translate <1 0 0> rotate <0 30 0>\n}\n",
     ""},
    {"ViewPointWithoutUnderscore", "VIEWPOINT LOCATION <0 0 -5> END_VIEWPOINT\n", "camera { location <0 0 -5> }\n", ""},
    // fog
    {"Fog", "FOG COLOUR RED 0.5 GREEN 0.5 BLUE 0.6 200.0 END_FOG\n",
     "fog { colour red 0.5 green 0.5 blue 0.6 distance 200.0 }\n",
     "1 fog distance without its keyword -> distance\n"},
    // shapes
    {"Sphere", "OBJECT SPHERE <0 25 0> 10 END_SPHERE END_OBJECT\n", "object { sphere { <0 25 0> 10 } }\n", ""},
    {"Plane", "OBJECT PLANE <0.0 1.0 0.0> -10. INVERSE END_PLANE END_OBJECT\n",
     "object { plane { <0.0 1.0 0.0> -10. inverse } }\n", ""},
    {"Triangle", "OBJECT TRIANGLE <0 20 0> <20 0 0> <-20 0 0> END_TRIANGLE END_OBJECT\n",
     "object { triangle { <0 20 0> <20 0 0> <-20 0 0> } }\n", ""},
    {"SmoothTriangleEitherEnd",
     "OBJECT SMOOTH_TRIANGLE <0 1 0> <0 0 -1> <1 0 0> <0 0 -1> <-1 0 0> <0 0 -1> END_SMOOTH_TRIANGLE END_OBJECT\n"
     "OBJECT SMOOTH_TRIANGLE <0 1 0> <0 0 -1> <1 0 0> <0 0 -1> <-1 0 0> <0 0 -1> END_TRIANGLE END_OBJECT\n",
     "object { smooth_triangle { <0 1 0> <0 0 -1> <1 0 0> <0 0 -1> <-1 0 0> <0 0 -1> } }\n"
     "object { smooth_triangle { <0 1 0> <0 0 -1> <1 0 0> <0 0 -1> <-1 0 0> <0 0 -1> } }\n",
     ""},
    {"Quadric", "OBJECT QUADRIC <1.0 1.0 1.0> <0.0 0.0 0.0> <0.0 0.0 0.0> -1.0 END_QUADRIC END_OBJECT\n",
     "object { quadric { <1.0 1.0 1.0> <0.0 0.0 0.0> <0.0 0.0 0.0> -1.0 } }\n", ""},
    {"QuadricOfAName", "OBJECT QUADRIC Cylinder_X SCALE <50.0 50.0 50.0> END_QUADRIC END_OBJECT\n",
     "object { object { Cylinder_X scale <50.0 50.0 50.0> } }\n", "1 shape { name } -> object { name }\n"},
    {"QuarticBounded",
     "OBJECT QUARTIC < 1 0 0 0 2 0 0 2 0 -104 0 0 0 0 0 0 0 0 0 0\n 1 0 0 2 0 56 0 0 0 0 1 0 -104 0 784 > END_QUARTIC\n"
     " BOUNDED_BY SPHERE <0 0 0> 10 END_SPHERE END_BOUND\nEND_OBJECT\n",
     "object { quartic { < 1 0 0 0 2 0 0 2 0 -104 0 0 0 0 0 0 0 0 0 0\n 1 0 0 2 0 56 0 0 0 0 1 0 -104 0 784 > }\n"
     " bounded_by { sphere { <0 0 0> 10 } }\n}\n",
     ""},
    // constructive solid geometry
    {"Csg",
     "OBJECT UNION SPHERE <0 0 0> 1 END_SPHERE SPHERE <1 0 0> 1 END_SPHERE END_UNION END_OBJECT\n"
     "OBJECT INTERSECTION SPHERE <0 0 0> 1 END_SPHERE PLANE <0 1 0> 0 INVERSE END_PLANE END_INTERSECTION END_OBJECT\n"
     "OBJECT DIFFERENCE SPHERE <0 0 0> 1 END_SPHERE SPHERE <0 0 -1> 0.5 END_SPHERE END_DIFFERENCE END_OBJECT\n",
     "object { union { sphere { <0 0 0> 1 } sphere { <1 0 0> 1 } } }\n"
     "object { intersection { sphere { <0 0 0> 1 } plane { <0 1 0> 0 inverse } } }\n"
     "object { difference { sphere { <0 0 0> 1 } sphere { <0 0 -1> 0.5 } } }\n",
     ""},
    {"CsgOfNames", "OBJECT INTERSECTION Hexagon ROTATE <0 0 -90> SCALE <40 25 40> END_INTERSECTION END_OBJECT\n"
     "OBJECT INTERSECTION Cube SPHERE <0 0 0> 1.3 END_SPHERE END_INTERSECTION END_OBJECT\n",
     "object { object { Hexagon rotate <0 0 -90> scale <40 25 40> } }\n"
     "object { intersection { object { Cube } sphere { <0 0 0> 1.3 } } }\n",
     "1 shape { name } -> object { name }\n1 name among the shapes of a union or intersection -> object { name }\n"},
    {"CompositeBoundedAndClipped",
     "COMPOSITE\n OBJECT SPHERE <0 0 0> 1 END_SPHERE END_OBJECT\n OBJECT Pillar END_OBJECT\n"
     " BOUNDED_BY SPHERE <0 0 0> 3 END_SPHERE END_BOUND\n CLIPPED_BY PLANE <0 1 0> 0 END_PLANE END_CLIP\n"
     " SCALE <2 2 2> ROTATE <30 45 160> TRANSLATE <100 20 40>\nEND_COMPOSITE\n",
     "union {\n object { sphere { <0 0 0> 1 } }\n object { Pillar }\n"
     " bounded_by { sphere { <0 0 0> 3 } }\n clipped_by { plane { <0 1 0> 0 } }\n"
     " scale <2 2 2> rotate <30 45 160> translate <100 20 40>\n}\n",
     "1 composite -> union\n"},
    {"CompositeOfAName", "COMPOSITE Car TRANSLATE <0 0 10> END_COMPOSITE\n", "object { Car translate <0 0 10> }\n",
     "1 shape { name } -> object { name }\n"},
    // objects: transformations around the texture, the colour for low quality
    {"ObjectTransformedAroundItsTexture",
     "OBJECT SPHERE <0 0 0> 1 END_SPHERE TRANSLATE <0 1 0> TEXTURE COLOUR Red END_TEXTURE ROTATE <0 45 0>\n"
     "  COLOUR RED 1.0 BLUE 0.4\nEND_OBJECT\n",
     "object { sphere { <0 0 0> 1 } translate <0 1 0> texture { " + DEFAULTS + " colour Red } rotate <0 45 0>\n"
     "  colour red 1.0 blue 0.4\n}\n",
     Defaults_line(1)},
    {"ObjectOfAName", "OBJECT Lamp TRANSLATE <1 2 3> END_OBJECT\n", "object { Lamp translate <1 2 3> }\n", ""},
    // light sources
    {"LightSource",
     "OBJECT\n  SPHERE <0.0 0.0 0.0> 2.0 END_SPHERE\n  TRANSLATE <100.0 120.0 40.0>\n  LIGHT_SOURCE\n  COLOUR White\n"
     "  TEXTURE COLOUR White AMBIENT 1.0 DIFFUSE 0.0 END_TEXTURE\nEND_OBJECT\n",
     "union { object {\n  sphere { <0.0 0.0 0.0> 2.0 }\n  translate <100.0 120.0 40.0>\n  no_shadow\n  colour White\n"
     "  texture { " + DEFAULTS + " colour White ambient 1.0 diffuse 0.0 }\n"
     "} light_source { <0 0 0> colour White translate <100.0 120.0 40.0> } }\n",
     Defaults_line(1) + LIGHT_LINE},
    {"LightSourceMovedAfterItsTexture",
     "OBJECT SPHERE <0 0 0> 1 END_SPHERE SCALE <2 2 2> COLOUR RED 1 GREEN 0.8 BLUE 0.6 LIGHT_SOURCE\n"
     "  TEXTURE Glow END_TEXTURE TRANSLATE <-20 30 -10> ROTATE <0 -90 0>\nEND_OBJECT\n",
     "union { object { sphere { <0 0 0> 1 } scale <2 2 2> colour red 1 green 0.8 blue 0.6 no_shadow\n"
     "  texture { Glow } translate <-20 30 -10> rotate <0 -90 0>\n"
     "} light_source { <0 0 0> colour red 1 green 0.8 blue 0.6 scale <2 2 2> translate <-20 30 -10> rotate <0 -90 0> } }\n",
     LIGHT_LINE},
    {"LightSourceWithoutColour", "OBJECT SPHERE <0 0 0> 1 END_SPHERE TRANSLATE <0 10 0> LIGHT_SOURCE END_OBJECT\n",
     "union { object { sphere { <0 0 0> 1 } translate <0 10 0> no_shadow } light_source { <0 0 0> colour red 1 green 1 "
     "blue 1 translate <0 10 0> } }\n",
     LIGHT_LINE + "1 DKB light source without a COLOUR -> white light\n"},
    {"DeclaredLightSource",
     "DECLARE Lamp = OBJECT SPHERE <0 0 0> 1 END_SPHERE LIGHT_SOURCE COLOUR White END_OBJECT\n"
     "OBJECT Lamp TRANSLATE <0 50 0> END_OBJECT\n",
     "#declare Lamp = union { object { sphere { <0 0 0> 1 } no_shadow colour White } light_source { <0 0 0> colour White } }\n"
     "object { Lamp translate <0 50 0> }\n",
     LIGHT_LINE + "1 declare -> #declare\n"},
    {"LightSourceInAComposite",
     "COMPOSITE OBJECT SPHERE <0 0 0> 1 END_SPHERE LIGHT_SOURCE COLOUR White END_OBJECT TRANSLATE <0 9 0> END_COMPOSITE\n",
     "union { union { object { sphere { <0 0 0> 1 } no_shadow colour White } light_source { <0 0 0> colour White } } "
     "translate <0 9 0> }\n",
     LIGHT_LINE + "1 composite -> union\n"},
    // textures: the surface
    {"TextureSurface",
     "OBJECT Ball TEXTURE COLOUR RED 1.0 GREEN 1.0 BLUE 1.0 ALPHA 0.5 AMBIENT 0.2 DIFFUSE 0.8 BRILLIANCE 3.0\n"
     "  REFLECTION 0.5 REFRACTION 1.0 IOR 1.5 PHONG 1.0 PHONGSIZE 40 PHONG_SIZE 60 SPECULAR 0.5 ROUGHNESS 0.05\n"
     "  METALLIC END_TEXTURE END_OBJECT\n",
     "object { Ball texture { " + DEFAULTS + " colour red 1.0 green 1.0 blue 1.0 filter 0.5 ambient 0.2 diffuse 0.8 brilliance 3.0\n"
     "  reflection 0.5 refraction 1.0 ior 1.5 phong 1.0 phong_size 40 phong_size 60 specular 0.5 roughness 0.05\n"
     "  metallic } }\n",
     Defaults_line(1) + "1 alpha -> filter\n"},
    {"TextureRandomness", "OBJECT Ball TEXTURE 0.05 COLOUR Red END_TEXTURE END_OBJECT\n"
     "OBJECT Ball TEXTURE Cloud_Sky 0.05 TURBULENCE 0.85 END_TEXTURE END_OBJECT\n",
     "object { Ball texture { 0.05 " + DEFAULTS + " colour Red } }\n"
     "object { Ball texture { Cloud_Sky 0.05 turbulence 0.85 } }\n",
     Defaults_line(1)},
    {"TextureOfADeclaredOne", "OBJECT Ball TEXTURE Dark_Wood SCALE <0.2 0.2 0.2> PHONG 1.0 END_TEXTURE END_OBJECT\n",
     "object { Ball texture { Dark_Wood scale <0.2 0.2 0.2> phong 1.0 } }\n", ""},
    {"LayeredTextures", "OBJECT Ball TEXTURE Dark_Wood END_TEXTURE TEXTURE COLOUR White ALPHA 0.6 END_TEXTURE END_OBJECT\n",
     "object { Ball texture { Dark_Wood } texture { " + DEFAULTS + " colour White filter 0.6 } }\n",
     Defaults_line(1) + "1 alpha -> filter\n"},
    {"ShapeWithItsOwnTextureAndColour",
     "OBJECT DIFFERENCE SPHERE <0 0 3> 1 END_SPHERE QUADRIC Cylinder_Z SCALE <0.2 0.2 0.2> COLOUR Yellow\n"
     "  TEXTURE COLOUR Yellow END_TEXTURE END_QUADRIC END_DIFFERENCE END_OBJECT\n",
     "object { difference { sphere { <0 0 3> 1 } object { Cylinder_Z scale <0.2 0.2 0.2> colour Yellow\n"
     "  texture { " + DEFAULTS + " colour Yellow } } } }\n",
     Defaults_line(1) + "1 shape { name } -> object { name }\n"},
    // textures: the patterns, their colour maps and modifiers
    {"ColourPatterns",
     "DECLARE T1 = TEXTURE CHECKER COLOUR White COLOUR Red SCALE <10 10 10> ROTATE <-90 0 0> END_TEXTURE\n"
     "DECLARE T2 = TEXTURE BOZO TURBULENCE 1.0 SCALE <800 800 800> TRANSLATE <200 400 100> END_TEXTURE\n"
     "DECLARE T3 = TEXTURE SPOTTED END_TEXTURE DECLARE T4 = TEXTURE AGATE END_TEXTURE DECLARE T5 = TEXTURE GRANITE END_TEXTURE\n"
     "DECLARE T6 = TEXTURE MARBLE TURBULENCE 0.2 END_TEXTURE DECLARE T7 = TEXTURE WOOD END_TEXTURE\n",
     "#declare T1 = texture { " + DEFAULTS + " checker colour White colour Red scale <10 10 10> rotate <-90 0 0> }\n"
     "#declare T2 = texture { " + DEFAULTS + " bozo turbulence 1.0 scale <800 800 800> translate <200 400 100> }\n"
     "#declare T3 = texture { " + DEFAULTS + " spotted } #declare T4 = texture { " + DEFAULTS + " agate } #declare T5 = texture { " +
         DEFAULTS + " granite }\n"
         "#declare T6 = texture { " + DEFAULTS + " marble turbulence 0.2 pigment { triangle_wave } } #declare T7 = texture { " +
         DEFAULTS + " wood pigment { triangle_wave } }\n",
     Defaults_line(7) + "7 declare -> #declare\n" + Triangle_wave_line(2)},
    {"GradientAndColourMaps",
     "DECLARE Cane = TEXTURE GRADIENT < 1.0 1.0 0.0 >\n COLOUR_MAP\n  [0.00 0.25 COLOUR RED 1.0 COLOUR RED 1.0]\n"
     "  [0.25 1.001 COLOUR White COLOUR RED 1.0 ALPHA 1.0]\n END_COLOUR_MAP END_TEXTURE\n"
     "DECLARE Sky = TEXTURE BOZO COLOR_MAP [0 1 COLOR Blue COLOR White] END_COLORMAP END_TEXTURE\n"
     "DECLARE Sky2 = TEXTURE BOZO COLOURMAP [0 1 COLOR Blue COLOR White] END_COLOR_MAP END_TEXTURE\n",
     "#declare Cane = texture { " + DEFAULTS + " gradient < 1.0 1.0 0.0 >\n colour_map {\n  [0.00 0.25 colour red 1.0 colour red 1.0]\n"
     "  [0.25 1.001 colour White colour red 1.0 filter 1.0]\n } pigment { function { abs(x) - floor(abs(x)) + abs(y) - floor(abs(y)) } } }\n"
     "#declare Sky = texture { " + DEFAULTS + " bozo color_map { [0 1 color Blue color White] } }\n"
     "#declare Sky2 = texture { " + DEFAULTS + " bozo colour_map { [0 1 color Blue color White] } }\n",
     Defaults_line(3) + "3 declare -> #declare\n1 alpha -> filter\n1 gradient -> pigment { function { ... } } (1.0's: mirrored at 0, the axes added up)\n"},
    {"NormalPatterns",
     "DECLARE T1 = TEXTURE WOOD RIPPLES 0.3 FREQUENCY 2 PHASE 0.5 END_TEXTURE\n"
     "DECLARE T2 = TEXTURE WAVES 0.06 FREQUENCY 5000.0 END_TEXTURE DECLARE T3 = TEXTURE BUMPS 0.4 END_TEXTURE\n"
     "DECLARE T4 = TEXTURE DENTS 0.2 END_TEXTURE DECLARE T5 = TEXTURE WRINKLES 0.3 END_TEXTURE\n",
     "#declare T1 = texture { " + DEFAULTS + " wood ripples 0.3 frequency 2 phase 0.5 pigment { triangle_wave } }\n"
     "#declare T2 = texture { " + DEFAULTS + " waves 0.06 frequency 5000.0 } #declare T3 = texture { " + DEFAULTS + " bumps 0.4 }\n"
     "#declare T4 = texture { " + DEFAULTS + " dents 0.2 } #declare T5 = texture { " + DEFAULTS + " wrinkles 0.3 }\n",
     Defaults_line(5) + "5 declare -> #declare\n" + Triangle_wave_line(1)},
    {"CheckerTexture",
     "DECLARE Tiles = TEXTURE\n CHECKER_TEXTURE\n  TEXTURE Pine_Wood END_TEXTURE TEXTURE COLOUR Clear END_TEXTURE\n TILE2\n"
     "  TEXTURE COLOUR Black END_TEXTURE\n END_CHECKER_TEXTURE\nEND_TEXTURE\n",
     "#declare Tiles = texture {\n tiles {\n  texture { Pine_Wood } texture { " + DEFAULTS + " colour Clear }\n tile2\n"
     "  texture { " + DEFAULTS + " colour Black }\n }\n}\n",
     Defaults_line(2) + "1 declare -> #declare\n"},
    // pictures
    {"ImageMap",
     "DECLARE T1 = TEXTURE IMAGEMAP <1.0 0.0 -1.0> GIF \"image.gif\" SCALE <40 40 40> END_TEXTURE\n"
     "DECLARE T2 = TEXTURE IMAGEMAP <1 -1 0> IFF \"mypic.iff\"\n  ALPHA ALL 0.0\n  ALPHA 1 1.0\n  ONCE\n END_TEXTURE\n"
     "DECLARE T3 = TEXTURE IMAGE_MAP DUMP \"pic.dis\" TURBULENCE 0.5 END_TEXTURE\n"
     "DECLARE T4 = TEXTURE IMAGEMAP RAW \"pic\" ONCE END_TEXTURE\n",
     "#declare T1 = texture { " + DEFAULTS + " image_map { /* <1.0 0.0 -1.0> */ gif \"image.gif\" } pigment { rotate <90 0 0> } "
     "scale <40 40 40> }\n"
     "#declare T2 = texture { " + DEFAULTS + " image_map { /* <1 -1 0> */ iff \"mypic.iff\"\n  filter all 0.0\n  filter 1 1.0\n  once }\n }\n"
     "#declare T3 = texture { " + DEFAULTS + " image_map { dump \"pic.dis\" } turbulence 0.5 pigment { turbulence 0 } }\n"
     "#declare T4 = texture { " + DEFAULTS + " image_map { raw \"pic\" once } }\n",
     Defaults_line(4) + "4 declare -> #declare\n2 alpha -> filter\n" + Map_axes_line(2) +
         "1 turbulence of agate, granite, spotted, checker or an image map -> pigment { turbulence 0 } (1.0 ignored it)\n"},
    {"BumpMapAndMaterialMap",
     "DECLARE T1 = TEXTURE BUMPMAP <1 -1 0> GIF \"bumps.gif\" BUMPSIZE 2 ONCE END_TEXTURE\n"
     "DECLARE T2 = TEXTURE MATERIAL_MAP GIF \"m.gif\" TEXTURE COLOUR Red END_TEXTURE TEXTURE Glass END_TEXTURE "
     "END_MATERIAL_MAP END_TEXTURE\n",
     "#declare T1 = texture { " + DEFAULTS + " bump_map { /* <1 -1 0> */ gif \"bumps.gif\" bump_size 2 once } }\n"
     "#declare T2 = texture { material_map { gif \"m.gif\" texture { " + DEFAULTS + " colour Red } texture { Glass } "
     "} }\n",
     Defaults_line(2) + "2 declare -> #declare\n" + Map_axes_line(1)},
    // names: those that are keywords of 1.0 or of 3.7
    {"NameThatIs1_0Keyword",
     "DECLARE box = INTERSECTION Cube END_INTERSECTION\nDECLARE box_ = 1\nOBJECT INTERSECTION box END_INTERSECTION "
     "SCALE <box_ 1 1> END_OBJECT\n",
     "#declare box_ = object { Cube }\n#declare box__ = 1\nobject { object { box_ } scale <box__ 1 1> }\n",
     "2 name box -> box_ (a POV-Ray 1.0 keyword)\n2 name box_ -> box__ (as box -> box_)\n2 declare -> #declare\n"
     "2 shape { name } -> object { name }\n"},
    {"NameThatIs3_7Keyword", "DECLARE width = 2\nOBJECT Ball SCALE <width 1 1> END_OBJECT\n",
     "#declare width_ = 2\nobject { Ball scale <width_ 1 1> }\n",
     "1 declare -> #declare\n2 name width -> width_ (a POV-Ray 3.7 keyword)\n"},
    {"UpperCaseNameKept", "DECLARE RED_GLASS = TEXTURE Glass END_TEXTURE OBJECT Ball TEXTURE RED_GLASS END_TEXTURE END_OBJECT\n",
     "#declare RED_GLASS = texture { Glass } object { Ball texture { RED_GLASS } }\n", "1 declare -> #declare\n"},
    // bytes: line ends, the DOS end of file, a byte order mark
    {"LineEndsKept", "OBJECT\r\n  SPHERE <0 0 0> 1 END_SPHERE\rEND_OBJECT\n",
     "object {\r\n  sphere { <0 0 0> 1 }\r}\n", ""},
    {"CtrlZ", "OBJECT Ball END_OBJECT\r\n\x1A", "object { Ball }\r\n ", "1 DKB ^Z (DOS end of file) -> blank\n"},
};

void PrintTo(const Dkb_case& c, std::ostream* os) { *os << c.name; }

class Dkb_table : public testing::TestWithParam<Dkb_case> {};

TEST_P(Dkb_table, TextAndSummary) {
  const Dkb_case& c = GetParam();
  ASSERT_EQ(Scene_language_of(c.in), LANGUAGE_DKB212);
  std::vector<Change_count> changes;
  std::string out = Adapt_text(c.in, &changes);
  EXPECT_EQ(out, VERSION + c.out);
  EXPECT_EQ(Summary_text(changes), c.summary + VERSION_LINE);
  EXPECT_EQ(Lines(out), Lines(c.in)) << "a line added or removed";
  EXPECT_EQ(First_lost(Kept_items(c.in), out), "") << "a comment, string or number lost or moved";
  std::vector<Change_count> again;
  EXPECT_EQ(Adapt_text(out, &again), out) << "the copy changes when adapted again";
  EXPECT_EQ(Summary_text(again), "");
}

INSTANTIATE_TEST_SUITE_P(Constructs, Dkb_table, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Dkb_case>& param) { return std::string(param.param.name); });

// --- What cannot be translated -----------------------------------------------

struct Problem_case {
  const char* name;
  std::string in;
  std::vector<Dkb_problem> problems;
};

const std::string OUTSIDE_A_TEXTURE =
    " outside a TEXTURE: DKB 2.10 and later take the surface's items only inside TEXTURE ... END_TEXTURE (a scene for "
    "DKB 2.05 or older: DKB's 25to210.doc tells how to convert it)";

const std::vector<Problem_case> Problem_cases = {
    {"ClosedTooEarly", "OBJECT\n  SPHERE <0 0 0> 1 END_OBJECT\n",
     {{26, "END_OBJECT comes before the SPHERE of line 2 is closed (by END_SPHERE)"}}},
    {"NeverClosed", "{ a ball }\nOBJECT SPHERE <0 0 0> 1 END_SPHERE\n", {{11, "OBJECT is never closed (by END_OBJECT)"}}},
    {"ClosesNothing", "OBJECT Ball END_OBJECT END_OBJECT\n", {{23, "END_OBJECT closes nothing: no block is open here"}}},
    {"ClosesAnotherBlock", "OBJECT SPHERE <0 0 0> 1 END_PLANE END_OBJECT\n",
     {{24, "END_PLANE does not close the SPHERE of line 1 (END_SPHERE does)"},
      {34, "END_OBJECT comes before the SPHERE of line 1 is closed (by END_SPHERE)"}}},
    {"MisspeltEnd", "OBJECT SPHERE <0 0 0> 1 END_SPHERE END_OBJEKT\n",
     {{0, "OBJECT is never closed (by END_OBJECT)"},
      {35, "END_OBJEKT is no DKB 2.12 keyword (the OBJECT of line 1 ends with END_OBJECT)"}}},
    {"BraceOutsideAComment", "OBJECT Ball } END_OBJECT\n",
     {{12, "a } outside a comment: DKB 2.12's comments are in braces, its blocks end with END_ words"}}},
    {"MarkOfNoDkb", "OBJECT Ball SCALE 2 * 3 END_OBJECT // no\n",
     {{20, "a '*' outside a comment or string: DKB 2.12's language has no such mark"},
      {35, "a '/' outside a comment or string: DKB 2.12's language has no such mark"},
      {36, "a '/' outside a comment or string: DKB 2.12's language has no such mark"}}},
    {"ByteOutsideACommentOrString", "OBJECT Ball \xE4 END_OBJECT { \xE4 }\n",
     {{12, "a byte 0xE4 outside a comment or string"}}},
    {"StringNotClosed", "INCLUDE \"colors.dat\nOBJECT Ball END_OBJECT\n", {{8, "a string not closed on its line"}}},
    {"IncludeWithoutAFile", "INCLUDE colors\n", {{0, "INCLUDE needs a file name in double quotes"}}},
    {"DeclareWithoutAName", "DECLARE = 1\nDECLARE AMBIENT = 2\n",
     {{0, "DECLARE needs a name (one that is no DKB keyword)"}, {12, "DECLARE needs a name (one that is no DKB keyword)"}}},
    {"DeclareInsideABlock", "OBJECT DECLARE A = 1 Ball END_OBJECT\n",
     {{7, "DECLARE inside the OBJECT of line 1: DKB 2.12 declares outside every block"}}},
    {"ImageMapWithoutItsFile", "DECLARE T = TEXTURE IMAGEMAP \"x.gif\" END_TEXTURE\nDECLARE U = TEXTURE BUMPMAP GIF ONCE END_TEXTURE\n",
     {{20, "IMAGEMAP needs the kind of picture (GIF, IFF, DUMP or RAW) and its file name in double quotes"},
      {69, "BUMPMAP needs the kind of picture (GIF, IFF, DUMP or RAW) and its file name in double quotes"}}},
    {"LightSourceOutsideAnObject",
     "COMPOSITE OBJECT Ball END_OBJECT LIGHT_SOURCE END_COMPOSITE\nOBJECT SPHERE <0 0 0> 1 LIGHT_SOURCE END_SPHERE END_OBJECT\n",
     {{33, "LIGHT_SOURCE outside an OBJECT: DKB 2.12 makes an OBJECT a light source (not a shape, and not a COMPOSITE: "
           "it has no centre to shine from)"},
      {84, "LIGHT_SOURCE outside an OBJECT: DKB 2.12 makes an OBJECT a light source (not a shape, and not a COMPOSITE: "
           "it has no centre to shine from)"}}},
    {"SurfaceItemsOutsideATexture",  // the form of DKB 2.05 and older, which DKB 2.10 and later refuse
     "OBJECT Ball COLOUR Red AMBIENT 0.3 TEXTURE PHONG 1 END_TEXTURE END_OBJECT\n"
     "OBJECT SPHERE <0 0 0> 1 WOOD END_SPHERE IMAGEMAP GIF \"a.gif\" END_OBJECT\n"
     "COLOUR_MAP [0 1 COLOUR Red COLOUR Blue] END_COLOUR_MAP\n",
     {{23, "AMBIENT" + OUTSIDE_A_TEXTURE}, {98, "WOOD" + OUTSIDE_A_TEXTURE}, {114, "IMAGEMAP" + OUTSIDE_A_TEXTURE},
      {146, "COLOUR_MAP" + OUTSIDE_A_TEXTURE}}},
    {"CheckerTextureLayered",
     "OBJECT Ball TEXTURE CHECKER_TEXTURE TEXTURE Red END_TEXTURE TILE2 TEXTURE Blue END_TEXTURE END_CHECKER_TEXTURE "
     "END_TEXTURE\n TEXTURE COLOUR Clear END_TEXTURE END_OBJECT\n"
     "DECLARE T = TEXTURE Wood END_TEXTURE\nTEXTURE MATERIAL_MAP GIF \"m.gif\" TEXTURE Red END_TEXTURE END_MATERIAL_MAP "
     "END_TEXTURE\n",
     {{124, "layered textures with a CHECKER_TEXTURE or MATERIAL_MAP among them: POV-Ray 3.7 layers no texture over or "
            "under tiles or a material map"},
      {205, "layered textures with a CHECKER_TEXTURE or MATERIAL_MAP among them: POV-Ray 3.7 layers no texture over or "
            "under tiles or a material map"}}},
};

void PrintTo(const Problem_case& c, std::ostream* os) { *os << c.name; }

class Dkb_problems : public testing::TestWithParam<Problem_case> {};

TEST_P(Dkb_problems, WhereAndWhy) {
  const Problem_case& c = GetParam();
  ASSERT_EQ(Scene_language_of(c.in), LANGUAGE_DKB212);
  std::vector<Dkb_problem> problems;
  Version1_text(c.in, &problems);
  ASSERT_EQ(problems.size(), c.problems.size());
  for (std::size_t i = 0; i < problems.size(); i++) {
    EXPECT_EQ(problems[i].offset, c.problems[i].offset) << i;
    EXPECT_EQ(problems[i].message, c.problems[i].message) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Untranslatable, Dkb_problems, testing::ValuesIn(Problem_cases),
                         [](const testing::TestParamInfo<Problem_case>& param) { return std::string(param.param.name); });

TEST(Dkb, ProblemsListedUpToAHundred) {
  std::string text = "OBJECT Ball";
  for (int i = 0; i < 150; i++) text += " *";
  text += " END_OBJECT\n";
  Dkb_translation t = Translate_dkb(text);
  ASSERT_EQ(t.problems.size(), 101u);
  EXPECT_EQ(t.problems[99].offset, 12u + 2 * 99);
  EXPECT_EQ(t.problems[100].offset, 12u + 2 * 100);
  EXPECT_EQ(t.problems[100].message, "more problems from here on (the first 100 are listed)");
}

// --- Which language ----------------------------------------------------------

struct Language_case {
  const char* name;
  std::string text;
  Scene_language language;
};

const std::vector<Language_case> Language_cases = {
    {"DkbScene", "OBJECT SPHERE <0 0 0> 1 END_SPHERE END_OBJECT\n", LANGUAGE_DKB212},
    {"DkbColoursOnly", "DECLARE Red = COLOUR RED 1.0\nDECLARE Green = COLOUR GREEN 1.0\n", LANGUAGE_DKB212},
    {"DkbNamingItsColoursInLowerCase", "DECLARE red = 1.0\n", LANGUAGE_DKB212},
    {"DkbWithWordsOf1_0InComments", "{ object { sphere } declare red blue }\nOBJECT Ball END_OBJECT\n", LANGUAGE_DKB212},
    {"Version1Scene", "object { sphere { <0 0 0> 1 } }\n", LANGUAGE_POV10},
    {"Version1Colours", "declare Red = color red 1.0\ndeclare RED = color red 1.0\n", LANGUAGE_POV10},
    {"Version1WithDkbWordsInComments", "// OBJECT ... END_OBJECT\n/* { DECLARE */ object { A }\n", LANGUAGE_POV10},
    {"Version1InCapitals", "case_sensitive_opt\nOBJECT { SPHERE { <0 0 0> 1 } }\n", LANGUAGE_POV10},
    {"CopyOfA1_0Scene", "#version 1.0; #declare Red = colour red 1.0\n", LANGUAGE_POV10},
    {"CopyOfADkbScene", "#version 1.0; /* DKB */\nunion { object { Ball } light_source { <0 0 0> colour White } }\n",
     LANGUAGE_POV10},
    {"Neither", "Ball 1 2 <3 4 5>\n", LANGUAGE_NONE},
    {"Empty", "", LANGUAGE_EMPTY},
    {"OnlyBlanksAndComments", " \r\n/* 1.0 */ // 1.0\n", LANGUAGE_EMPTY},
    {"OnlyDkbComments", "{ nothing declared yet }\r\n", LANGUAGE_DKB212},
    // the later versions: a #version line outside the blocks, else what each version added
    {"Pov2ByItsVersionLine", "#version 2.0\nobject { A }\n", LANGUAGE_POV2},
    {"Pov3ByItsVersionLine", "// a scene\n#version 3.7;\nobject { A }\n", LANGUAGE_POV3},
    {"Pov1ByItsVersionLineWhateverFollows", "#version 1.0;\nsphere { <0, 0, 0>, 1 pigment { P } }\n", LANGUAGE_POV10},
    {"VersionInsideABlockNotRead", "object { #version 3.0 A }\n", LANGUAGE_POV10},
    {"Pov2ByAPigment", "sphere { <0 0 0> 1 pigment { color Red } }\n", LANGUAGE_POV2},
    {"Pov2ByAFinish", "object { A texture { finish { phong 1 } } }\n", LANGUAGE_POV2},
    {"Pov2ByRgb", "light_source { <0 0 0> color rgb <1 1 1> }\n", LANGUAGE_POV2},
    {"Pov2ByCommas", "sphere { <0, 0, 0> 1 texture { T } }\n", LANGUAGE_POV2},
    {"Pov2ByAnExpression", "camera { location <0 0 -5> look_at z*0 right <4/3 0 0> }\n", LANGUAGE_POV2},
    {"Pov2ByItsShapes", "cone { <0 0 0> 1 <0 1 0> 0 }\ntorus { 1 0.2 }\n", LANGUAGE_POV2},
    {"Pov3ByAMacro", "#macro Ball() sphere { <0 0 0> 1 } #end\n", LANGUAGE_POV3},
    {"Pov3ByALoop", "#declare I = 0\n#while (I < 3) #declare I = I + 1 #end\n", LANGUAGE_POV3},
    {"Pov3ByGlobalSettings", "global_settings { assumed_gamma 1 }\nobject { A }\n", LANGUAGE_POV3},
    {"Pov3ByAText", "text { ttf \"timrom.ttf\" \"A\" 1 0 }\n", LANGUAGE_POV3},
    {"Pov3ByALocal", "#local R = 1;\n", LANGUAGE_POV3},
    {"VersionZero", "texture { bozo scale pi }\n#version 0.0;\n", LANGUAGE_POV10},
    {"VersionAfterAnEquals", "texture { bozo scale pi }\n# = version 1.0;\n", LANGUAGE_POV10},
    {"VersionADeclaredName", "declare version = 1\nobject { A }\nversion 2.0\n", LANGUAGE_POV10},
    {"Version1NameLikeALaterWord", "declare finish = texture { T }\nobject { A texture { finish } }\n", LANGUAGE_POV10},
    {"DkbWithLaterWordsInItsComments", "{ #macro pigment { } , }\nOBJECT Ball END_OBJECT\n", LANGUAGE_DKB212},
};

void PrintTo(const Language_case& c, std::ostream* os) { *os << c.name; }

class Dkb_language : public testing::TestWithParam<Language_case> {};

TEST_P(Dkb_language, Found) { EXPECT_EQ(Scene_language_of(GetParam().text), GetParam().language); }

INSTANTIATE_TEST_SUITE_P(Files, Dkb_language, testing::ValuesIn(Language_cases),
                         [](const testing::TestParamInfo<Language_case>& param) { return std::string(param.param.name); });

TEST(Dkb, ByteOrderMarkKept) {
  std::vector<Change_count> changes;
  EXPECT_EQ(Adapt_text("\xEF\xBB\xBFOBJECT{ball}Ball END_OBJECT\n", &changes),
            "\xEF\xBB\xBF" + VERSION + "object {/*ball*/Ball }\n");
  EXPECT_EQ(Summary_text(changes), VERSION_LINE);
}

TEST(Dkb, NamesRenamedAlikeInEveryFile) {
  // a DKB scene and its own include file, which declares the names
  std::vector<Change_count> changes;
  std::vector<std::string> copies = Adapt_texts(
      {"INCLUDE \"mine.dat\"\nOBJECT QUADRIC box END_QUADRIC SCALE <x 1 1> END_OBJECT\n",
       "DECLARE box = QUADRIC <1 1 1> <0 0 0> <0 0 0> -1 END_QUADRIC\nDECLARE x = 2\n"},
      &changes);
  EXPECT_EQ(copies[0], VERSION + "#include \"mine.dat\"\nobject { object { box_ } scale <x_ 1 1> }\n");
  EXPECT_EQ(copies[1], VERSION + "#declare box_ = quadric { <1 1 1> <0 0 0> <0 0 0> -1 }\n#declare x_ = 2\n");
  EXPECT_EQ(Summary_text(changes), "2 name box -> box_ (a POV-Ray 1.0 keyword)\n"
                                   "2 declare -> #declare\n1 include -> #include\n"
                                   "2 name x -> x_ (a POV-Ray 3.7 keyword)\n"
                                   "1 shape { name } -> object { name }\n2 #version 1.0; put in front\n");
}

TEST(Dkb, KeywordTableIsSorted) {
  EXPECT_TRUE(Dkb_words_sorted());
  ASSERT_NE(Dkb_keyword("END_TRIANGLE"), nullptr);
  EXPECT_TRUE(Dkb_closes(*Dkb_keyword("END_TRIANGLE"), *Dkb_keyword("SMOOTH_TRIANGLE")));
  EXPECT_FALSE(Dkb_closes(*Dkb_keyword("END_SMOOTH_TRIANGLE"), *Dkb_keyword("TRIANGLE")));
  EXPECT_EQ(Dkb_keyword("object"), nullptr);
}

}  // namespace
