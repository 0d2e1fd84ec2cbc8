/* zelvorink-adapt --template: a POV-Ray 3.x scene, % before each directive */ %declare A = 1; #declare B = 2; // 50%25 #
