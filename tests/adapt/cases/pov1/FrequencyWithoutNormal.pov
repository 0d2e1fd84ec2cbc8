texture { bozo frequency 2 phase -0.5 }
texture { color Red frequency Often }
