declare Ball = sphere { <0 0 0> 1 texture { color red 1 } }
declare Pair = union { Ball sphere { <1, 0, 0> 1 pigment { rgb 1 } } }
declare Plain = sphere { <0 0 0> 3 }
object { sphere { <0 0 0> 2 } clipped_by { Plain } bounded_by { object { Ball } } texture { color blue 1 } }
object { Pair clipped_by { union { Pair } } }
