declare alpha = 1
texture { color red 1 alpha 0.5 }
