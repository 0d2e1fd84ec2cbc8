# Reads a plain PGM (P2) picture and prints "COUNT X Y": how many pixels are
# brighter than the fraction LIMIT of full white, and their centroid in pixel
# units (0,0 is the top left corner of the picture, x to the right, y down).
/^#/ { next }
{
    for (i = 1; i <= NF; i++) {
        t++
        if (t == 1) { if ($i != "P2") { print "not a plain PGM" > "/dev/stderr"; exit 2 } continue }
        if (t == 2) { w = $i; continue }
        if (t == 3) { h = $i; continue }
        if (t == 4) { max = $i; continue }
        if ($i > LIMIT * max) { c++; sx += n % w; sy += int(n / w) }
        n++
    }
}
END {
    if (c == 0) print "0 -1 -1"
    else printf "%d %.2f %.2f\n", c, sx / c + 0.5, sy / c + 0.5
}
