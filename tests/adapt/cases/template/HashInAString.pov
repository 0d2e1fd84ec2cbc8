object { height_field { gif "hf#2.gif" } }
