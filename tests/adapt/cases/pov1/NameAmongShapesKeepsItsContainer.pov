declare U = union { sphere { <0 0 0> 1 } }
object { intersection { U box { <0 0 0> <1 1 1> } } }
