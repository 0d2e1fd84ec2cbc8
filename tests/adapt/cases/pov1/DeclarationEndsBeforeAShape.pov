declare A = 1
intersection { sphere { <0 0 0> 1 } };
declare B = 2
sphere { <0 0 0> 1 };
declare C = 3 difference { Hole };
declare D = 4 merge { Drop };
