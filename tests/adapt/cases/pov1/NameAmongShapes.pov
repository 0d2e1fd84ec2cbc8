object { intersection { Cube sphere { <0 0 0> 1.3 } scale 0.5 } }
