// adapt/inside.cpp: whether a point (the camera) lies inside an object of
// the scene, worked out for planes, spheres and boxes, moved, inverted and
// put together; anything else is not known. (The hollow that the copies
// get for it: scenes of tests/adapt/cases/pov1/, cases_test.cpp.)
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "adapt/edit.h"
#include "adapt/inside.h"

namespace {

const char* const Answer[] = {"no", "yes", "unknown"};

// Whether `at` is inside the object whose keyword is the first word of `text`.
std::string Inside_of(const std::string& text, const Point& at, const Known_values& known = {},
                      const std::map<std::string, std::size_t>& declared = {}, long budget = 1000) {
  Scene_edit e;
  Read_scene(&e, text);
  return Answer[Is_inside(e, known, declared, 0, at, &budget)];
}

struct Inside_case {
  const char* name;
  std::string object;
  Point at;
  std::string inside;
};

TEST(AdaptInside, PointsInsideAndOutside) {
  const std::vector<Inside_case> cases = {
      {"SphereIn", "sphere { <0 0 0> 5 }", {1, 0, 0}, "yes"},
      {"SphereOut", "sphere { <0 0 0> 5 }", {6, 0, 0}, "no"},
      {"SphereWithCommas", "sphere { <0, 0, 0>, 5 }", {1, 0, 0}, "yes"},
      {"UnderASkyPlane", "plane { <0 1 0> 100 }", {0, 2, -5}, "yes"},
      {"AboveTheGround", "plane { <0 1 0> 0 }", {0, 2, -5}, "no"},
      {"InverseIn", "sphere { <0 0 0> 1 inverse }", {0, 0, 0}, "no"},
      {"InverseOut", "sphere { <0 0 0> 1 inverse }", {5, 0, 0}, "yes"},
      {"BoxIn", "box { <-1 -1 -1> <1 1 1> }", {0, 0.5, 0}, "yes"},
      {"BoxOut", "box { <-1 -1 -1> <1 1 1> }", {2, 0, 0}, "no"},
      {"BoxScaledByANumber", "box { <-1 -1 -1> <1 1 1> scale 10 }", {5, 5, 5}, "yes"},
      {"BoxScaledByAVector", "box { <-1 -1 -1> <1 1 1> scale <10 10 1> }", {5, 5, 5}, "no"},
      {"Translated", "sphere { <0 0 0> 1 translate <20 0 0> }", {20, 0, 0}, "yes"},
      {"TranslatedAway", "sphere { <0 0 0> 1 translate <20 0 0> }", {0, 0, 0}, "no"},
      {"Rotated", "box { <0 -1 -1> <10 1 1> rotate <0 0 90> }", {0, 5, 0}, "yes"},
      {"ObjectMoved", "object { sphere { <0 0 0> 5 } translate <10 0 0> }", {10, 0, 0}, "yes"},
      {"UnionOfTwo", "union { sphere { <0 0 0> 1 } sphere { <5 0 0> 1 } }", {5, 0, 0}, "yes"},
      {"BetweenTheMembers", "union { sphere { <0 0 0> 1 } sphere { <5 0 0> 1 } }", {2.5, 0, 0}, "no"},
      {"IntersectionIn", "intersection { sphere { <0 0 0> 2 } box { <0 -5 -5> <5 5 5> } }", {1, 0, 0}, "yes"},
      {"IntersectionOut", "intersection { sphere { <0 0 0> 2 } box { <0 -5 -5> <5 5 5> } }", {-1, 0, 0}, "no"},
      {"InTheHole", "difference { sphere { <0 0 0> 5 } sphere { <0 0 0> 1 } }", {0, 0, 0}, "no"},
      {"AroundTheHole", "difference { sphere { <0 0 0> 5 } sphere { <0 0 0> 1 } }", {3, 0, 0}, "yes"},
      // what the numbers do not tell
      {"ShapeNotWorkedOut", "torus { 1 0.2 }", {0, 0, 0}, "unknown"},
      {"CentreNotKnown", "sphere { Centre 5 }", {0, 0, 0}, "unknown"},
      {"OneMemberKnownInside", "union { torus { 1 0.2 } sphere { <0 0 0> 1 } }", {0, 0, 0}, "yes"},
      {"NoMemberKnownInside", "union { torus { 1 0.2 } sphere { <9 0 0> 1 } }", {0, 0, 0}, "unknown"},
      {"BlockNotClosed", "sphere { <0 0 0> 5", {0, 0, 0}, "unknown"},
  };
  for (const Inside_case& c : cases) EXPECT_EQ(Inside_of(c.object, c.at), c.inside) << c.name;
}

TEST(AdaptInside, DeclaredValuesAndShapes) {
  Known_values known;
  known.vectors["C"] = {5, 0, 0};
  known.numbers["R"] = 2;
  EXPECT_EQ(Inside_of("sphere { C R }", {6, 0, 0}, known), "yes");
  EXPECT_EQ(Inside_of("sphere { C R }", {8, 0, 0}, known), "no");
  // a declared shape, looked into for the object that names it, from the file's budget
  const std::string scene = "object { Ball translate <10 0 0> } #declare Ball = sphere { <0 0 0> 3 }";
  Scene_edit e;
  Read_scene(&e, scene);
  std::size_t value = 0;
  while (Word(e, value) != "sphere") value++;
  const std::map<std::string, std::size_t> declared = {{"Ball", value}};
  EXPECT_EQ(Inside_of(scene, {10, 0, 0}, {}, declared), "yes");
  EXPECT_EQ(Inside_of(scene, {0, 0, 0}, {}, declared), "no");
  EXPECT_EQ(Inside_of(scene, {10, 0, 0}, {}, declared, 3), "unknown") << "the budget spent";
}

TEST(AdaptInside, WhereTheCameraStands) {
  Known_values known;
  known.vectors["Eye"] = {0, 3, 0};
  known.cameras["Cam"] = {1, 1, 1};
  struct Camera_case {
    std::string camera;
    bool known;
    Point at;
  };
  const std::vector<Camera_case> cases = {
      {"camera { location <0 2 -5> look_at <0 0 0> }", true, {0, 2, -5}},
      {"camera { }", true, {0, 0, 0}},
      {"camera { location Eye translate <0 5 0> }", true, {0, 8, 0}},
      {"camera { location <1 0 0> scale 2 }", true, {2, 0, 0}},
      {"camera { Cam translate <1 0 0> }", true, {2, 1, 1}},
      {"camera { location Somewhere }", false, {0, 0, 0}},
      {"camera { location <0 0 0>", false, {0, 0, 0}},
  };
  for (const Camera_case& c : cases) {
    Scene_edit e;
    Read_scene(&e, c.camera);
    Point at{0, 0, 0};
    ASSERT_EQ(Camera_location(e, known, 0, &at), c.known) << c.camera;
    if (!c.known) continue;
    EXPECT_EQ(at.x, c.at.x) << c.camera;
    EXPECT_EQ(at.y, c.at.y) << c.camera;
    EXPECT_EQ(at.z, c.at.z) << c.camera;
  }
}

}  // namespace
