declare sphere = 1
