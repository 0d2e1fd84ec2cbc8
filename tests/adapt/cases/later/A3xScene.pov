#version 3.7;
#declare N = 3;
#macro Ball(P) sphere { P, 0.5 } #end
#local I = 0;
#while (I < N) Ball(<I, 0, 0>) #local I = I + 1; #end
