texture { marble # }
texture { gradient <0 1 0> # }
