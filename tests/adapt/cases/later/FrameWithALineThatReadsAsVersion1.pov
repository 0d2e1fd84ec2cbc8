/* zelvorink-adapt --template: a POV-Ray 3.x scene, % before each directive */ version 1
object { A }
