// tower.pov: a scene in the language of POV-Ray 2.x (expressions, commas,
// pigment and finish blocks), made for zelvorink's tests
#include "colors.inc"
camera { location <0, 3, -9> look_at <0, 1.2, 0> right <4/3, 0, 0> }
light_source { <10, 20, -20> color White }
#declare Block = box { <-1, 0, -1>, <1, 0.5, 1> }
#declare Step = 0.6
object { Block pigment { color rgb <0.9, 0.2, 0.1> } finish { phong 0.8 } }
object { Block scale 0.75 translate y*Step pigment { color Green } }
object { Block scale 0.5 translate <0 2*Step 0> pigment { color rgb <0.2 0.3 1> } }
cylinder { <-3, 0, 2>, <-3, 2, 2>, 0.3 pigment { Yellow } }
plane { y, 0 pigment { checker color White color rgb <0.3, 0.3, 0.3> } }
