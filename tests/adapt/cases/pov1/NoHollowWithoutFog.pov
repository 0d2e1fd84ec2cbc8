object { plane { <0 1 0> 100 } }
