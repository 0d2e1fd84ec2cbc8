texture { ripples 0.5 frequency 2 }
texture { Waves frequency 3 }
