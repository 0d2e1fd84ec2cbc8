composite { Pair object { sphere { <0 0 0> 1 } } }
