SPHERE
case_sensitive_opt
OBJECT { Sphere { <0 0 0> 1 } } Ball BALL
