declare R = 1.5
camera { location <0, 2, -6> look_at z*0 }
sphere { <0, 1, 0>, R pigment { image_map { gif "a.gif" interpolate 0 } } };
