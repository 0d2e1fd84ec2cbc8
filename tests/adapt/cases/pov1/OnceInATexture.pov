texture { checker color red 1 color blue 1 once }
texture { image_map { gif "a.gif" once } }
