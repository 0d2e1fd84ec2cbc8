fog { color red 0.5 green 0.5 blue 0.5 distance 20 }
camera { location <0 2 -5> look_at <0 1 0> }
object { plane { <0 1 0> 100 } texture { Sky } }
object { plane { <0 1 0> 0 } texture { Ground } }
declare Dome = object { sphere { <0 0 0> 50 } }
object { Dome translate <0 1 0> }
object { light_source { <0 5 0> color red 1 } }
object { sphere { <0 0 0> 1 } inverse }
composite { object { plane { <0 -1 0> -1 } } }
object { box { <-1 -1 -1> <1 1 1> } scale 10 rotate <0 45 0> }
object { box { <-1 -1 -1> <1 1 1> } scale <10 10 1> }
object { Dome hollow }
