declare U = union { sphere { <0 0 0> 1 } }
object { difference { U sphere { <1 0 0> 1 } } }
