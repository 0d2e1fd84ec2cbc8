declare T = texture { color red 1 }
object { sphere { <0 0 0> 1 } texture { T } }
