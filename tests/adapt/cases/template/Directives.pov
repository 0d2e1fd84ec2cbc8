#include "colors.inc"
#declare R = 1;
# declare S = texture { T }
object { A }
