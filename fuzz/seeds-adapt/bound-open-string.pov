declare Pair=e{bounded_by{"
Pair texture{}}}
}texture{}}