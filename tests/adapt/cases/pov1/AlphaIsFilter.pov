texture { color red 1 alpha 0.5 }
texture { image_map { gif "a.gif" alpha all 0.3 alpha 2 1 } }
