object { A }
/* zelvorink-adapt --template: a POV-Ray 2.x scene, % before each directive
