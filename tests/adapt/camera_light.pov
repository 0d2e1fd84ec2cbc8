// camera_light.pov - cameras, lights and the top-level statements of the
// 1.0 language: a declared camera with direction, up, right and sky, a
// spotlight, a declared light source, fog with its distance alone,
// max_trace_level, a default texture, and the semicolons 1.0 ignored
// (POV-Ray 3.7 stops: "Expected 'object or directive', ; found").
// adapt-test: original fails
declare Cam = camera {
  location <0 2 -8>
  direction <0 0 1.5>
  up <0 1 0>
  right <1.333 0 0>
  sky <0 1 0>
  look_at <0 1 0>
};
declare Lamp = light_source { <5 8 -6> color red 0.6 green 0.6 blue 0.7 };
camera { Cam }
max_trace_level 5
fog { color red 0.3 green 0.3 blue 0.4 40.0 }
default { texture { color red 0.9 green 0.9 blue 0.9 ambient 0.3 } }
object { light_source { Lamp } }
object {
  light_source {
    <0 8 0> color red 1 green 1 blue 1
    spotlight point_at <0 0 0> radius 15 falloff 25 tightness 10
  }
}
object { plane { <0 1 0> 0 } }
object { sphere { <-1.2 1 0> 1 } texture { color red 1 green 0.4 blue 0.3 } };
object { sphere { <1.2 1 0> 1 } texture { color red 0.3 green 0.5 blue 1 reflection 0.3 } };
