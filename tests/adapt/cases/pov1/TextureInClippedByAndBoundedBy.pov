object { sphere { <0 0 0> 1 } clipped_by { plane { <0 1 0> 0 texture { color red 1 } } }
  bounded_by { sphere { <0 0 0> 2 texture { T // not */ this
 } } } }
