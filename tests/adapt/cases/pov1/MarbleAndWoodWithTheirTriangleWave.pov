texture { marble turbulence 1 colour_map { [0 1 color red 1 color blue 1] } }
texture { Stone wood scale 2 } texture { marble bozo }
texture { pigment { marble } } declare W = texture { wood }
