declare Pair=t{bounded_by{Pair}texture{tiles{}png"
}}