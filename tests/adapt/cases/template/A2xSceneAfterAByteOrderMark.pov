#declare P = <1, 2, 3>
sphere { P, 1 pigment { color Red } }
