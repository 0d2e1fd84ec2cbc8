object { difference { Hollow sphere { <1 0 0> 1 } } }
