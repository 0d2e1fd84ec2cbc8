texture { image_map { <1 0 -1> gif "a.gif" map_type 1 } }
texture { image_map { <1 0 0> gif "a.gif" } }
texture { image_map { <1 0 -1> gif "a.gif" map_type Sphere_Map } }
texture { image_map { 1 gif "a.gif" } }
texture { image_map { <1 0 -1> <1 -1 0> gif "a.gif" } }
