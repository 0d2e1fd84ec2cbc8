declare Moss = color red 0.1 green 0.4 blue 0.1
texture { color alpha 0.5 red 1 Moss alpha 0.7 }
texture { color Moss red 1 }
texture { color red 1 Shiny }
texture { colour red -0.5 green R Moss }
