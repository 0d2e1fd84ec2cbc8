#version 2.2
cylinder { <0, 0, 0>, y, 1 interpolate 2 }
