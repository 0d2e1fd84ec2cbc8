object { difference { Hollow sphere { <1 0 0> 1 } box { <0 0 0> <1 1 1> } } }
