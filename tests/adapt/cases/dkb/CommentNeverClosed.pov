DECLARE A = 1 { to the end

