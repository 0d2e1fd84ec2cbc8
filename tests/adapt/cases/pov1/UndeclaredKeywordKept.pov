object { sphere { <0 0 0> 1 } texture { pigment { rgb <1 0 0> } } }
