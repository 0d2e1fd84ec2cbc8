object { intersection {; Cube sphere { <0 0 0> 1 } } }
object { quadric { ;Cylinder_Y } }
