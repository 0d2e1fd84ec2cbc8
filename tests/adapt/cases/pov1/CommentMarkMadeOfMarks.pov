object { A bounded_by { sphere { <0 0 0> 1 texture {*/} } } }
