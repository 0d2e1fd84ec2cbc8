fog { color red 1 distance 9 }
camera { location <0 0 0> }
declare P = union { P P P sphere { <0 0 0> 1 } }
object { P }
object { sphere { <0 0 0> 2 } }
