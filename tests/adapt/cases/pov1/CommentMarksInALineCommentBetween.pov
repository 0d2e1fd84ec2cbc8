texture { bozo frequency // see */
 2 }
texture { bozo phase /* a */ 0.5 // or /*
 once }
