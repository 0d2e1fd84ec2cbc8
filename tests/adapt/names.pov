// names.pov - names that were free in the 1.0 language and are keywords
// of POV-Ray 3.7 (x, pi, count, rgb, width, cylinder, text), and a scene
// that switches the 1.0 tokenizer to keywords in any capitals
// (case_sensitive_opt). POV-Ray 3.7 stops at the first of them.
// adapt-test: original fails
declare pi = 3.14159
declare x = <1 0 0>
declare count = 3
declare width = 0.6
declare rgb = color red 0.2 green 0.7 blue 0.4
declare cylinder = quadric { <1 0 1> <0 0 0> <0 0 0> -1 }
declare text = texture { color rgb ambient 0.3 }
case_sensitive_opt
CAMERA { location <0 2 -8> look_at <0 1 0> }
Object { Light_Source { <-4 9 -8> color red 1 green 1 blue 1 } }
object {
  quadric { cylinder }
  scale <width 1 width>
  clipped_by { plane { <0 1 0> 2 } plane { <0 -1 0> 0 } }
  translate x
  texture { text }
}
OBJECT { SPHERE { <-1.5 1 0> 0.8 } TEXTURE { COLOR RED 1 GREEN 0.5 BLUE 0.2 } }
