fog { color red 1 distance 9 }
camera { location <0 0 0> }
camera { location <20 0 0> }
object { sphere { <0 0 0> 5 } }
object { sphere { <20 0 0> 5 } }
