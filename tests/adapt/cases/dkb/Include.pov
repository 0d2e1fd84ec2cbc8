INCLUDE "colors.dat"
INCLUDE "shapes.dat"
