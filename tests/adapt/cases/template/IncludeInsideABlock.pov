object { #include "part.inc" }
