height_field { gif "h.gif" water_level 128 }
height_field { gif "h.gif" water_level Sea }
