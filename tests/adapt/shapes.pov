// shapes.pov - shapes of the 1.0 language: quadrics from shapes.inc used
// by name, a declared shape among further shapes of an intersection and
// of a difference (POV-Ray 3.7 stops: "No matching } in 'intersection'"),
// quartic, blob, box, triangles, a bicubic patch.
// adapt-test: original fails
include "shapes.inc"
declare Hollow = difference {
  sphere { <0 0 0> 0.6 }
  sphere { <0 0 -0.5> 0.35 }
}
camera { location <0 2.5 -9> look_at <0 1 0> }
object { light_source { <-4 9 -8> color red 1 green 1 blue 1 } }
object {
  quadric { Cylinder_Y }
  scale <0.3 1 0.3>
  clipped_by { plane { <0 1 0> 1.5 } plane { <0 -1 0> 0 } }
  translate <-3 0 0>
  texture { color red 1 green 0.5 blue 0.2 }
}
object {
  intersection { Cube sphere { <0 0 0> 1.3 } }
  scale 0.5
  translate <-1.5 0.5 0>
  texture { color red 0.3 green 0.6 blue 1 }
}
object {
  difference { Hollow sphere { <0.3 0 0> 0.6 } sphere { <0 0.6 0> 0.3 } }
  translate <0 0.6 0>
  texture { color red 1 green 1 blue 0.3 }
}
object {
  quartic {
    <1 0 0 0 2 0 0 2 0 -2.5  0 0 0 0 0 0 0 0 0 0
     1 0 0 2 0 1.5 0 0 0 0   1 0 -2.5 0 0.5625>
  }
  scale 0.5
  translate <1.5 0.5 0>
  texture { color red 0.8 green 0.3 blue 0.9 }
}
object {
  blob { threshold 0.5 component 1 0.4 <0 0 0> component 1 0.4 <0.5 0 0> }
  translate <2.8 0.5 0>
  texture { color red 0.2 green 0.9 blue 0.6 }
}
object {
  union {
    triangle { <-1 2 1> <1 2 1> <0 3 1> }
    smooth_triangle { <1 2 1> <0 0 -1> <2 2 1> <0 0 -1> <1.5 3 1> <-0.5 0 -1> }
  }
  texture { color red 0.9 green 0.9 blue 0.9 }
}
object {
  bicubic_patch {
    type 1 flatness 0.05 u_steps 3 v_steps 3
    <0 0 0> <1 0 0> <2 0 0> <3 0 0>
    <0 1 0> <1 1 1> <2 1 1> <3 1 0>
    <0 2 0> <1 2 1> <2 2 1> <3 2 0>
    <0 3 0> <1 3 0> <2 3 0> <3 3 0>
  }
  scale 0.3
  translate <-3.5 2 1>
  texture { color red 0.6 green 0.6 blue 0.2 }
}
