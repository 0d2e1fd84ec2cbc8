// Where a scene's camera stands, and whether that is inside one of its
// objects: POV-Ray 3.7 leaves fog out along every ray that runs inside a
// solid object, so a camera inside a plane (a sky) or a sphere around the
// scene sees no fog, where 1.0 showed it. Worked out for what the numbers
// of a scene tell: planes, spheres and boxes, in objects, composites,
// unions, intersections and differences, declared in the same file, moved
// by translate, rotate and scale, with inverse; vectors and numbers written
// out or declared as such anywhere in the run. Anything else is not known.
#ifndef ZELVORINK_ADAPT_INSIDE_H
#define ZELVORINK_ADAPT_INSIDE_H

#include <cstddef>
#include <map>
#include <string>

#include "adapt/edit.h"
#include "adapt/record.h"

/// A number at q (a sign may stand before it) or a name declared as one;
/// the position after it in *next.
bool Number_at(const Scene_edit& e, const Known_values& known, std::size_t q, double* v, std::size_t* next);

/// A vector at q: <x y z> (commas allowed), a name declared as one, x, y or
/// z of later versions, or where `number` allows it, a number n as <n n n>;
/// the position after it in *next.
bool Vector_at(const Scene_edit& e, const Known_values& known, std::size_t q, Point* v, std::size_t* next, bool number);

/// The location of the camera whose block the word "camera" at p opens
/// (its location moved by its transformations; <0 0 0> when it gives
/// none), or false when it is not known.
bool Camera_location(const Scene_edit& e, const Known_values& known, std::size_t p, Point* at);

/// The value declared at p (the first token after "="), where it is a
/// vector or a number written out, into `known` under `name`.
void Learn_value(const Scene_edit& e, std::size_t p, const std::string& name, Known_values* known);

enum Inside { INSIDE_NO, INSIDE_YES, INSIDE_UNKNOWN };

/// Whether `at` lies inside the object or shape whose keyword is at p (its
/// block follows), `declared` giving the positions of the values of the
/// file's own declarations. A declared shape is looked into anew for every
/// object that names it: the questions of one file share a `budget` of
/// tokens for that, and once it is spent, the answer for a declared shape
/// is unknown.
Inside Is_inside(const Scene_edit& e, const Known_values& known, const std::map<std::string, std::size_t>& declared,
                 std::size_t p, const Point& at, long* budget);

/// The budget of a file of `size` tokens: a few times its size.
long Inside_budget(std::size_t size);

#endif
