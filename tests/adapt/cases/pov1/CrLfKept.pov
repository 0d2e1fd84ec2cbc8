declare A = 1
object { sphere { <0 0 0> A } }
