declare#version 1.0;
object { A }
#declare H = 1/2;
