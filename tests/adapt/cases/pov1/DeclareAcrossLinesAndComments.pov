declare /* name: */ Tex
  = texture { Shiny }
