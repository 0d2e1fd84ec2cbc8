// The three results the program forms in extended precision: a 64-bit
// significand, each intermediate rounded to nearest with ties to even, the
// result rounded once more to a double. The double rounding is part of the
// result: 0.0625 + 6.939E-18 rounded to 64 bits is 0.0625 + 2^-57, a tie
// between two doubles, which goes to the even 0.0625. Signed zeros, gradual
// underflow to subnormal doubles, infinities and NaN behave as in IEEE 754
// arithmetic. Each result is stored as a number read from the description is:
// beyond the range of a double (an infinity included), the largest double of
// that sign.
//
// Done in integer arithmetic (unsigned __int128 where the compiler has it, a
// 64x64-bit fallback elsewhere or when ZELVORINK_NO_INT128 is defined), so the
// results are the same bytes on every platform and compiler.
#ifndef ZELVORINK_VARIABLES_EXTENDED_H
#define ZELVORINK_VARIABLES_EXTENDED_H

/// (end - start) / count: the difference rounded, then the quotient by the
/// frame count (converted exactly) rounded, then stored.
double Extended_step(double start, double end, int count);

/// value + step rounded, then stored.
double Extended_sum(double value, double step);

/// trig * radius rounded, plus centre rounded, then stored.
double Extended_spin(double trig, double radius, double centre);

#endif
