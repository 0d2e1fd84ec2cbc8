// rings.pov: a scene in the language of POV-Ray 3.x (a macro, loops, a
// conditional), made for zelvorink's tests; a #sign and 50% in a comment
#version 3.7;
global_settings { assumed_gamma 1.0 }
#include "colors.inc"
#declare Count = 8;
#macro Ring(N, R, Y)
  #local I = 0;
  #while (I < N)
    sphere { <R*cos(2*pi*I/N), Y, R*sin(2*pi*I/N)>, 0.35
      pigment { color rgb <1, I/N, 0.2> } finish { phong 0.6 } }
    #local I = I + 1;
  #end
#end
camera { location <0, 4, -8> look_at <0, 0.5, 0> }
light_source { <5, 10, -10> color White }
Ring(Count, 2.5, 0.35)
#if (Count > 4) Ring(Count / 2, 1.2, 1.2) #end
plane { y, 0 pigment { checker color White color rgb <0.2, 0.3, 0.8> } }
