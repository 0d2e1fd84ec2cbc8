object { A } Ball#include "b.inc"
