include "colors.inc"
#include "shapes.inc"
include Name
