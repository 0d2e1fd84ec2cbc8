#declare count = 2
sphere { <0, 0, 0>, count }
