declare C = <0 1 0>
object { sphere { C 1 } }
object { sphere { Centre 0.5 } }
