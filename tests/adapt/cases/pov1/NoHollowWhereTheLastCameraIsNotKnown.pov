fog { color red 1 distance 9 }
camera { location <0 0 0> }
camera { location Somewhere }
object { sphere { <0 0 0> 5 } }
