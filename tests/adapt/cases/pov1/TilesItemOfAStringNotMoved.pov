texture { tiles { texture { T1 } tile2 texture { T2 } } phong "x" }
