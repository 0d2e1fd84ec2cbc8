include "colors.inc
declare A = 1
