object { #declare R = 1 }
composite { Ball; object { A } }
