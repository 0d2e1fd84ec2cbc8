declare Eye = <0 3 0>
declare Cam = camera { location Eye }
fog { color red 1 10 }
camera { Cam translate <0 5 0> }
object { sphere { <0 0 0> 9 } }
object { sphere { <0 0 0> 7 } }
object { sphere { Far 100 } }
