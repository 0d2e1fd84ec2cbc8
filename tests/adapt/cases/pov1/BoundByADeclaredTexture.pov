declare Stripes = texture { gradient <0 1 0> }
object { sphere { <0 0 0> 1 } clipped_by { Stripes } }
