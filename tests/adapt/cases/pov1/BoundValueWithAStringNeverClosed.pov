declare Ball = object { sphere { <0 0 0> 1 } bounded_by { "
  Ball texture { T } } }
object { Ball bounded_by { Ball } }
