fog { color Haze.5 }
