declare x = <1 0 0>
object { sphere { <0 0 0> 1 } translate x }
