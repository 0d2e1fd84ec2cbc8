#include "x.inc";
include "y.inc";
