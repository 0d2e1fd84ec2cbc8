# Writes a benchmark description: an animation block with all four kinds of
# variable and COUNTS 50, then a scene template of about `bytes` bytes.
#
#   awk -v bytes=1048576 -f bench/make_scene.awk > scene.dat
#
# The template is a camera, a light and four animated objects (one reference
# to each variable), then a mesh: lines of triangles, now and then a sphere,
# and about one "#" reference in every 20 lines (the four variables in turn).
# Every third line ends in CR LF, the others in LF alone. The same `bytes`
# always gives the same file.
BEGIN {
  if (bytes == "") bytes = 1024
  print "ANIMATION"
  print "COUNTS 50                          { frames 0 to 50 }"
  print "ball = MOVE <-5 1 0> <5 1 0>"
  print "moon = SPIN <0 2 4> <2.5 2.5 0> 0 6.2832"
  printf "path = POINTS"
  for (k = 0; k <= 50; k++) {
    if (k % 6 == 0) printf "\n "
    printf " <%.2f %.2f -1>", -3 + k * 0.12, 0.4 + (k % 10) * 0.2
  }
  printf "\n"
  print "glow = CREMENT 0.2 1"
  print "END_ANIMATION"

  seed = 12345
  names[0] = "ball"; names[1] = "moon"; names[2] = "path"; names[3] = "glow"
  Head[0] = "// mesh: scene language 1.0, render with povray +MV1.0"
  Head[1] = "camera { location <0 2 -9> look_at <0 1 0> }"
  Head[2] = "light_source { <-6 12 -10> color red 1 green 1 blue 1 }"
  Head[3] = "object { sphere { #ball 0.5 } texture { color red 1 green 0.8 blue 0.1 phong 0.6 } }"
  Head[4] = "object { sphere { #moon 0.4 } texture { color red 0.9 green 0.9 blue 0.85 } }"
  Head[5] = "object { sphere { #path 0.3 } texture { color red 1 green 1 blue 0.7 ambient 1 } }"
  Head[6] = "object { sphere { <0 2 4> 1.2 } texture { color red 0.9 green 0.5 blue #glow } }"
  written = 0
  line = 0
  while (written < bytes) {
    if (line < 7) {  # the camera, the light and the animated objects come first
      text = Head[line]
    } else if (line % 20 == 5) {
      ref = names[int(line / 20) % 4]
      if (ref == "glow")
        text = "object { sphere { <0 2 4> 1.2 } texture { color red 0.9 green 0.5 blue 0.2 ambient #glow } }"
      else
        text = "object { sphere { #" ref " 0.35 } texture { color red 1 green 0.8 blue 0.1 phong 0.6 } }"
    } else if (line % 7 == 3) {
      text = sprintf("object { sphere { <%s %s %s> %s } texture { color red 0.7 green 0.7 blue 0.75 } }",
                     Coordinate(), Coordinate(), Coordinate(), Radius())
    } else {
      text = sprintf("object { triangle { <%s %s %s> <%s %s %s> <%s %s %s> } texture { color red 0.3 green 0.6 blue 0.3 } }",
                     Coordinate(), Coordinate(), Coordinate(), Coordinate(), Coordinate(),
                     Coordinate(), Coordinate(), Coordinate(), Coordinate())
    }
    end = (line % 3 == 2) ? "\r\n" : "\n"
    printf "%s%s", text, end
    written += length(text) + length(end)
    line++
  }
}

# A fixed pseudo-random sequence, the same in every awk.
function Next() {
  seed = (seed * 16807) % 2147483647  # exact in doubles
  return seed / 2147483647
}
function Coordinate() { return sprintf("%.3f", Next() * 20 - 10) }
function Radius() { return sprintf("%.2f", 0.05 + Next() * 0.3) }
