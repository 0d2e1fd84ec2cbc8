declare T = union { sphere { <0 0 0> 1 } sphere { <1 0 0> 1 } }
declare U = union { T }
object { difference { U sphere { <0 0 0> 0.5 } } }
