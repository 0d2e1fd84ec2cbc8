object { Ball } declare B = 2
