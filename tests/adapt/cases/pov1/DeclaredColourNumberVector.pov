declare Red = color red 1 green 0.2 blue 0.2
declare R = 1.5
declare P = <0 -1 0>
