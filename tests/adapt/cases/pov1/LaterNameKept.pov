object { union { sphere { <0 0 0> 1 } Rod } }
