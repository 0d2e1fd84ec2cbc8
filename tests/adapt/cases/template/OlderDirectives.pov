#version 1.0;
#default { texture { T } }
#max_trace_level 5
