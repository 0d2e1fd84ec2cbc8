texture { gradient <0 1 0> }
texture { gradient <2 0 -1> turbulence 0.5 }
texture { gradient Dir } texture { gradient <0 0 0> }
texture { gradient <0 1 0> < }
