composite { Pair translate <1 0 0> }
