// composite.pov - composite objects in the 1.0 language: a declared
// composite used again with one more object (POV-Ray 3.7 stops: "No
// matching } in 'composite', object found instead"), nesting, bounded_by
// and clipped_by on a composite.
// adapt-test: original fails
declare Pair = composite {
  object { sphere { <-0.6 1 0> 0.5 } texture { color red 1 green 0.3 blue 0.2 } }
  object { sphere { <0.6 1 0> 0.5 } texture { color red 0.2 green 0.4 blue 1 } }
}
camera { location <0 2 -7> look_at <0 1 0> }
object { light_source { <-4 9 -8> color red 1 green 1 blue 1 } }
composite {
  Pair
  object { sphere { <0 1.8 0> 0.35 } texture { color red 1 green 1 blue 0.2 } }
  translate <-1.6 0 0>
}
composite {
  composite { Pair }
  object { box { <-0.3 0 -0.3> <0.3 0.6 0.3> } texture { color red 0.3 green 1 blue 0.3 } }
  bounded_by { sphere { <0 1 0> 1.6 } }
  clipped_by { plane { <1 0 0> 0.8 } }
  translate <1.6 0 0>
}
