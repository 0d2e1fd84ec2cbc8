fog { color red 1 distance 9 }
camera { }
sphere { <0 0 0> 5 < }
