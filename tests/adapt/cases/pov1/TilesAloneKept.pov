texture { tiles { texture { T1 } tile2 texture { T2 } } rotate <0 45 0> }
