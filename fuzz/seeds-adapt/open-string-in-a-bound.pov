declare w=e{clipped_by{"
w}texture{}}
}texture{}}