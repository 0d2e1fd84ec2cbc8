texture { tiles { texture { T1 } tile2 texture { T2 } } #phong scale 2 }
texture { bozo #once }
