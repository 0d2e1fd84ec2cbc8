declare end = 1
texture { frequency 2 #end }
