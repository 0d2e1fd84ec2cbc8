{ dkb212.pov - a scene in DKB 2.12's own language, the one POV-Ray 1.0
  replaced: keywords in capitals closed by END_..., comments in braces.
  POV-Ray 3.7 cannot read it at all, in any version mode, and
  zelvorink-adapt does not translate it: it changes nothing but the
  version line. Convert such scenes to the 1.0 language first. }
DECLARE Red = COLOUR RED 1.0 GREEN 0.2 BLUE 0.2
VIEW_POINT
  LOCATION <0.0 2.0 -6.0>
  LOOK_AT <0.0 1.0 0.0>
END_VIEW_POINT
OBJECT
  SPHERE <0.0 1.0 0.0> 1.0 END_SPHERE
  TEXTURE COLOUR Red AMBIENT 0.3 END_TEXTURE
END_OBJECT
{ adapt-test: not renderable }
