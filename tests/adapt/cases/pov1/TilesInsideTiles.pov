texture { tiles { texture { tiles { texture { A } tile2 texture { B } } } tile2 texture { C } } ripples 0.5 }
