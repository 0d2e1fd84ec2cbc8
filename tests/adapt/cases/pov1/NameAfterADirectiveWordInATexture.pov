declare end = texture { frequency 2 #end Stone }
