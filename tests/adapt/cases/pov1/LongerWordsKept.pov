declare declared_x = 1
object { undeclare declare2 }
