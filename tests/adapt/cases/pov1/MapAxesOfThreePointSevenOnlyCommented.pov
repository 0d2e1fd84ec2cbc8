texture { image_map { <1 -1 0> gif "a.gif" once } }
