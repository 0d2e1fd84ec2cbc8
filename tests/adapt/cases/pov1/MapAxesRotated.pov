texture { image_map { <1 0 -1> gif "a.gif" } scale 4 }
texture { bump_map { <0 1 -1> gif "b.gif" bump_size 2 } }
texture { material_map { <1.0 0.0 -1.0> gif "m.gif" texture { T1 } texture { T2 } } }
declare Axes = <-1 0 1>
texture { image_map { Axes gif "a.gif" } }
