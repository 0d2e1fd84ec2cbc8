declare A = 1 // the radius
