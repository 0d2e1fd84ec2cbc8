global_settings { assumed_gamma 1 }
sphere { 0, 1 pigment { rgbt <1, 0, 0, 0.5> } };
