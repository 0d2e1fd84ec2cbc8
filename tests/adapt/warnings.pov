// warnings.pov - constructs POV-Ray 3.7 renders with a warning in every
// frame, which zelvorink-adapt rewrites into the forms 3.7 reads without
// one: include and declare (of shapes and objects) without "#",
// composite, alpha, fog with its distance alone, shapes given by name.
// The picture must stay the same, pixel for pixel.
// adapt-test: original renders, same picture
include "colors.inc"
include "shapes.inc"
declare Ball = sphere { <0 0 0> 0.6 }
declare Post = object {
  quadric { Cylinder_Y }
  scale <0.2 1 0.2>
  clipped_by { plane { <0 1 0> 1.5 } plane { <0 -1 0> 0 } }
  texture { color Gold }
}
camera { location <0 2 -8> look_at <0 1 0> }
object { light_source { <-4 9 -8> color White } }
fog { color red 0.2 green 0.2 blue 0.3 30 }
composite {
  object { sphere { Ball translate <-2 1 0> } texture { color Red } }
  object { Post translate <-0.5 0 0> }
  object { intersection { Cube } scale 0.5 translate <1.2 0.5 0> texture { color Green alpha 0.5 } }
}
object { plane { <0 1 0> 0 } texture { checker color White color Gray50 } }
