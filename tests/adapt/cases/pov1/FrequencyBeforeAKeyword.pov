texture { bozo frequency phong 1 }
