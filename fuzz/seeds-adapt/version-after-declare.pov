y= 1
declare al0>
declareA pi_ = 2
declare#version 1.0;
version 2˜.0pha_ = // camera_light.pov - cameras, lights and the top-level statements of// camera_light.pov - cameras, lights and the top-level statements of the
// 1.0 th e
/