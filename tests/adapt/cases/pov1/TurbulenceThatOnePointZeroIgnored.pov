texture { granite turbulence 0.5 } texture { bozo turbulence 0.5 }
texture { checker color red 1 color blue 1 turbulence 1 } texture { agate }
texture { image_map { gif "a.gif" } turbulence 0.2 }
