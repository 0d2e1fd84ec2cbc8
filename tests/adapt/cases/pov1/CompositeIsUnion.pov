composite { object { A } object { B } bounded_by { sphere { <0 0 0> 3 } } }
