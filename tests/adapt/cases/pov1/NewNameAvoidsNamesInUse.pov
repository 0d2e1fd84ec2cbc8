declare pi = 3.14
declare pi_ = 6.28
object { Thing scale pi }
