texture { tiles { texture { color red 1 } tile2 texture { Blue_Tile } } phong 1 ripples 0.5 color red 1 scale 2 }
