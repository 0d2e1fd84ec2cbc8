#version 3.7;
#declare S = "5\"%";
