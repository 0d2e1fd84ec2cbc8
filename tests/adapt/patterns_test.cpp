// adapt/patterns.cpp: the axes of an image, bump or material map, which 3.7
// ignores, written as a rotation of the map onto them. (1.0's marble, wood,
// gradient and turbulence, and the maps in whole scenes, are scenes of
// tests/adapt/cases/pov1/, cases_test.cpp.)
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "adapt/edit.h"
#include "adapt/inside.h"
#include "adapt/patterns.h"

namespace {

struct Axes_case {
  const char* name;
  std::string in;  // a texture with one map
  bool adapted;
  std::string out;
};

TEST(AdaptPatterns, MapAxesRotatedOntoTheMap) {
  const std::vector<Axes_case> cases = {
      // a positive component: the axis along the picture's width; a negative one: along its height
      {"WidthXHeightZ", "texture { image_map { <1 0 -1> gif \"a.gif\" } }", true,
       "texture { image_map { /* <1 0 -1> */ gif \"a.gif\" } pigment { rotate <90 0 0> } }"},
      {"WidthYHeightX", "texture { image_map { <-1 1 0> gif \"a.gif\" } }", true,
       "texture { image_map { /* <-1 1 0> */ gif \"a.gif\" } pigment { rotate <180 0 90> } }"},
      {"WidthYHeightZ", "texture { image_map { <0 1 -1> gif \"a.gif\" } }", true,
       "texture { image_map { /* <0 1 -1> */ gif \"a.gif\" } pigment { rotate <90 0 90> } }"},
      {"WidthZHeightX", "texture { image_map { <-1 0 1> gif \"a.gif\" } }", true,
       "texture { image_map { /* <-1 0 1> */ gif \"a.gif\" } pigment { rotate <-90 -90 0> } }"},
      {"WidthZHeightY", "texture { image_map { <0 -1 1> gif \"a.gif\" } }", true,
       "texture { image_map { /* <0 -1 1> */ gif \"a.gif\" } pigment { rotate <0 -90 0> } }"},
      {"WidthXHeightYAsThreePointSeven", "texture { image_map { <1 -1 0> gif \"a.gif\" } }", true,
       "texture { image_map { /* <1 -1 0> */ gif \"a.gif\" } }"},
      {"LaterAxesWin", "texture { image_map { <-1 -1 1> gif \"a.gif\" } }", true,
       "texture { image_map { /* <-1 -1 1> */ gif \"a.gif\" } pigment { rotate <0 -90 0> } }"},
      {"BumpMap", "texture { bump_map { <0 -1 1> gif \"b.gif\" } }", true,
       "texture { bump_map { /* <0 -1 1> */ gif \"b.gif\" } normal { rotate <0 -90 0> } }"},
      {"MaterialMap", "texture { material_map { <0 -1 1> gif \"m.gif\" texture { T } } }", true,
       "texture { material_map { /* <0 -1 1> */ gif \"m.gif\" texture { T } } rotate <0 -90 0> }"},
      // no height, or not a planar map: 1.0 used no axes
      {"NoHeight", "texture { image_map { <1 1 0> gif \"a.gif\" } }", false,
       "texture { image_map { <1 1 0> gif \"a.gif\" } }"},
      {"NotPlanar", "texture { image_map { <0 -1 1> gif \"a.gif\" map_type 1 } }", false,
       "texture { image_map { <0 -1 1> gif \"a.gif\" map_type 1 } }"},
  };
  for (const Axes_case& c : cases) {
    Scene_edit e;
    Read_scene(&e, c.in);
    std::size_t map = 2;  // texture { MAP
    EXPECT_EQ(Adapt_map_axes(&e, Known_values{}, map), c.adapted) << c.name;
    EXPECT_EQ(Write_copy(e), c.out) << c.name;
  }
}

}  // namespace
