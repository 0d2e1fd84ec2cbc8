// maps.pov - pictures in textures and shapes: an image map with a filter
// value for its colour registers ("alpha all", which POV-Ray 3.7 refuses:
// "Expected 'filter or transmit'"), a bump map, a material map, and a
// height field with its water level in the 0 to 256 of POV-Ray 1.0.
// The renderer test makes the pictures adapt_map.gif and adapt_hf.gif.
// adapt-test: original fails
camera { location <0 3 -8> look_at <0 0.8 0> }
object { light_source { <-4 9 -8> color red 1 green 1 blue 1 } }
object {
  sphere { <0 0 0> 1 }
  texture { image_map { gif "adapt_map.gif" map_type 1 interpolate 2 alpha all 0.3 } }
  translate <-2.2 1 0>
}
object {
  sphere { <0 0 0> 1 }
  texture { color red 0.8 green 0.8 blue 0.3 bump_map { gif "adapt_map.gif" bump_size 3 } scale 0.5 }
  translate <0 1 0>
}
object {
  box { <0 0 0> <1 1 1> }
  texture {
    material_map {
      gif "adapt_map.gif"
      texture { color red 1 green 0.2 blue 0.2 }
      texture { color red 0.2 green 0.2 blue 1 }
    }
    scale 0.5
  }
  translate <1.7 0.5 -0.5>
}
object {
  height_field { gif "adapt_hf.gif" water_level 128 }
  translate <-0.5 0 -0.5>
  scale <9 1 4>
  translate <0 -0.5 3>
  texture { color red 0.4 green 0.6 blue 0.3 }
}
