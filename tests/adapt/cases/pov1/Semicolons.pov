declare R = 1;
object { sphere { <0 0 0> R; } };
#declare T = texture { Shiny }; object { A };
