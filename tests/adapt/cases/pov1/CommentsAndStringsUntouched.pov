// declare A = 1; alpha composite
/* declare B = 2 /* nested */ still a comment; */
object { height_field { gif "declare C = 1; alpha.gif" } }
