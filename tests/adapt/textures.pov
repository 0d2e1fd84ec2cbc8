// textures.pov - textures in the 1.0 language: colour maps with two
// colours per entry, layered textures with alpha, the patterns, normals
// and finishes written straight into the texture, a random dither value,
// "once" in a texture, frequency without a normal pattern (POV-Ray 3.7
// stops: "No normal type given", and at "once").
// adapt-test: original fails
declare Stripes = texture {
  gradient <0 1 0>
  color_map {
    [0 0.5 color red 1 green 0.2 blue 0.1 color red 1 green 0.8 blue 0.1]
    [0.5 1 color red 1 green 0.8 blue 0.1 color red 1 green 0.2 blue 0.1]
  }
  scale 0.5
}
declare Glaze = texture {
  bozo
  turbulence 0.4
  color_map {
    [0 0.6 color red 1 green 1 blue 1 alpha 1 color red 1 green 1 blue 1 alpha 1]
    [0.6 1 color red 0.1 green 0.3 blue 0.9 color red 0.1 green 0.3 blue 0.9]
  }
  scale 0.3
}
camera { location <0 2.5 -9> look_at <0 1 0> }
object { light_source { <-4 9 -8> color red 1 green 1 blue 1 } }
object { sphere { <-3 1 0> 0.8 } texture { Stripes } texture { Glaze } }
object {
  sphere { <-1 1 0> 0.8 }
  texture {
    marble turbulence 0.8 octaves 4
    color_map { [0 1 color red 0.9 green 0.9 blue 0.85 color red 0.3 green 0.3 blue 0.35] }
    ambient 0.3 diffuse 0.7 phong 1 phong_size 80 specular 0.3 roughness 0.02
    frequency 2
  }
}
object {
  sphere { <1 1 0> 0.8 }
  texture {
    color red 0.7 green 0.5 blue 0.2
    ripples 0.4 frequency 6 phase 0.25
    metallic reflection 0.2 brilliance 2
    0.05
  }
}
object {
  sphere { <3 1 0> 0.8 }
  texture {
    checker color red 1 green 1 blue 1 color red 0.1 green 0.1 blue 0.1
    once
    scale 0.4
  }
}
object {
  plane { <0 1 0> 0 }
  texture { wood turbulence 0.1 color_map { [0 1 color red 0.5 green 0.3 blue 0.1 color red 0.3 green 0.15 blue 0.05] } bumps 0.2 }
}
