fog { color red 0.5 green 0.5 blue 0.6 200 }
fog { color Gray 80.5 }
fog { color Gray distance 50 }
