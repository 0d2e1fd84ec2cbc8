object { quadric { Cylinder_Y } scale 2 }
object { sphere { Ball translate <0 1 0> } }
