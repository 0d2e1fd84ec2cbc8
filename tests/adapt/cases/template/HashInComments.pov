// Row #1
/* #2 /* #3 */ */ object { A }
