#version 3.7;
// row #1, 50%
#declare S = "a#b";
#macro M(X) sphere { X, 1 } #end
#if (version < 3.5) M(<0, 1, 0>) #else M(y) #end
/* # */ #include "colors.inc"
