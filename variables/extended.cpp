// Extended-precision arithmetic in integers: a 64-bit significand, rounding to
// nearest with ties to even, then rounding to a double with gradual underflow.
//
// The exponent is kept in an int and never limited: from doubles and frame
// counts no intermediate comes anywhere near the limits of a 15-bit exponent
// (the smallest is a product of two subnormals, 2^-2148), so the extended
// format's own overflow and underflow cannot happen here.
#include "variables/extended.h"

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8,
              "doubles are IEEE 754 binary64");

typedef std::uint64_t u64;
typedef std::uint32_t u32;

// Unsigned 128-bit integers: what the rounding below needs of them.
#if defined(__SIZEOF_INT128__) && !defined(ZELVORINK_NO_INT128)
__extension__ typedef unsigned __int128 U128;
static U128 Make(u64 high, u64 low) { return static_cast<U128>(high) << 64 | low; }
static u64 High(U128 x) { return static_cast<u64>(x >> 64); }
static u64 Low(U128 x) { return static_cast<u64>(x); }
static U128 Add(U128 a, U128 b) { return a + b; }
static U128 Subtract(U128 a, U128 b) { return a - b; }  // a >= b
static U128 Shift_left(U128 x, int n) { return x << n; }  // 0 <= n < 128
static U128 Shift_right(U128 x, int n) { return x >> n; }  // 0 <= n < 128
static U128 Multiply(u64 a, u64 b) { return static_cast<U128>(a) * b; }
static U128 Divide(U128 x, u32 divisor, u32* remainder) {  // divisor > 0
  *remainder = static_cast<u32>(x % divisor);
  return x / divisor;
}
#else
struct U128 {
  u64 high, low;
};
static U128 Make(u64 high, u64 low) { return U128{high, low}; }
static u64 High(U128 x) { return x.high; }
static u64 Low(U128 x) { return x.low; }
static U128 Add(U128 a, U128 b) {
  u64 low = a.low + b.low;
  return U128{a.high + b.high + (low < a.low), low};
}
static U128 Subtract(U128 a, U128 b) {
  return U128{a.high - b.high - (a.low < b.low), a.low - b.low};
}
static U128 Shift_left(U128 x, int n) {
  if (n == 0) return x;
  if (n >= 64) return U128{x.low << (n - 64), 0};
  return U128{x.high << n | x.low >> (64 - n), x.low << n};
}
static U128 Shift_right(U128 x, int n) {
  if (n == 0) return x;
  if (n >= 64) return U128{0, x.high >> (n - 64)};
  return U128{x.high >> n, x.low >> n | x.high << (64 - n)};
}
// Four products of 32-bit halves.
static U128 Multiply(u64 a, u64 b) {
  const u64 half = 0xFFFFFFFFu;
  u64 a0 = a & half, a1 = a >> 32, b0 = b & half, b1 = b >> 32;
  u64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  u64 middle = (p00 >> 32) + (p01 & half) + (p10 & half);
  return U128{p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), middle << 32 | (p00 & half)};
}
// Long division by 32-bit digits: each partial remainder stays below 2^64.
static U128 Divide(U128 x, u32 divisor, u32* remainder) {
  u32 digits[4] = {static_cast<u32>(x.high >> 32), static_cast<u32>(x.high),
                   static_cast<u32>(x.low >> 32), static_cast<u32>(x.low)};
  u64 rest = 0;
  for (u32& digit : digits) {
    u64 part = rest << 32 | digit;
    digit = static_cast<u32>(part / divisor);
    rest = part % divisor;
  }
  *remainder = static_cast<u32>(rest);
  return U128{static_cast<u64>(digits[0]) << 32 | digits[1], static_cast<u64>(digits[2]) << 32 | digits[3]};
}
#endif

static bool Is_zero(U128 x) { return High(x) == 0 && Low(x) == 0; }

// The lowest bit set when `inexact`: the bits below it stand for whatever was
// dropped, which rounds the same way as long as it lies well below the
// rounding position.
static U128 With_sticky(U128 x, bool inexact) { return inexact ? Make(High(x), Low(x) | 1) : x; }

// x >> n with the dropped bits kept as a sticky bit; any n >= 0.
static U128 Shift_right_sticky(U128 x, int n) {
  if (n == 0) return x;
  if (n >= 128) return Make(0, Is_zero(x) ? 0 : 1);
  return With_sticky(Shift_right(x, n), !Is_zero(Shift_left(x, 128 - n)));
}

// The position of the highest bit set; x != 0.
static int Top_bit(u64 x) {
  int top = 0;
  for (int step = 32; step > 0; step /= 2)
    if (x >> step) {
      x >>= step;
      top += step;
    }
  return top;
}

// `kept` rounded to nearest by the dropped part `rest` (`half` is one half
// of kept's last unit), ties to even.
static u64 Nearest(u64 kept, u64 rest, u64 half) {
  return rest > half || (rest == half && (kept & 1)) ? kept + 1 : kept;
}

enum Kind { ZERO, FINITE, INFINITE, NOT_A_NUMBER };

// An extended value: significand * 2^exponent, the significand's top bit set
// when finite.
struct Extended {
  Kind kind;
  bool negative;
  int exponent;
  u64 significand;
};

static const Extended NAN_VALUE = {NOT_A_NUMBER, true, 0, 0};

// magnitude * 2^exponent rounded to a 64-bit significand; magnitude != 0.
static Extended Rounded(bool negative, U128 magnitude, int exponent) {
  int top = High(magnitude) ? 64 + Top_bit(High(magnitude)) : Top_bit(Low(magnitude));
  U128 m = Shift_left(magnitude, 127 - top);  // top bit at 127
  exponent += top - 63;
  u64 significand = Nearest(High(m), Low(m), u64(1) << 63);
  if (significand == 0) {  // carried out of the top bit
    significand = u64(1) << 63;
    exponent++;
  }
  return Extended{FINITE, negative, exponent, significand};
}

static Extended From_double(double x) {
  u64 bits;
  std::memcpy(&bits, &x, sizeof bits);
  bool negative = bits >> 63;
  int field = static_cast<int>(bits >> 52 & 0x7FF);
  u64 fraction = bits & ((u64(1) << 52) - 1);
  if (field == 0x7FF) return Extended{fraction ? NOT_A_NUMBER : INFINITE, negative, 0, 0};
  if (field == 0) {
    if (fraction == 0) return Extended{ZERO, negative, 0, 0};
    return Rounded(negative, Make(0, fraction), -1074);  // subnormal: exact
  }
  return Extended{FINITE, negative, field - 1086, (fraction | u64(1) << 52) << 11};
}

static bool Smaller_magnitude(const Extended& a, const Extended& b) {
  return a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
}

static Extended Sum(Extended a, Extended b) {
  if (a.kind == NOT_A_NUMBER || b.kind == NOT_A_NUMBER) return NAN_VALUE;
  if (a.kind == INFINITE || b.kind == INFINITE) {
    if (a.kind == b.kind && a.negative != b.negative) return NAN_VALUE;
    return a.kind == INFINITE ? a : b;
  }
  if (b.kind == ZERO) {
    if (a.kind == ZERO) a.negative = a.negative && b.negative;  // -0 only from -0 + -0
    return a;
  }
  if (a.kind == ZERO) return b;
  if (Smaller_magnitude(a, b)) std::swap(a, b);
  // 62 spare bits below the larger significand and 2 above it: up to a shift
  // of 62 the smaller one is exact, beyond that the result keeps its top bit
  // at 124 or 125 and the sticky bit lies far below the rounding position.
  U128 larger = Shift_left(Make(0, a.significand), 62);
  U128 smaller = Shift_right_sticky(Shift_left(Make(0, b.significand), 62), a.exponent - b.exponent);
  if (a.negative == b.negative) return Rounded(a.negative, Add(larger, smaller), a.exponent - 62);
  U128 difference = Subtract(larger, smaller);
  if (Is_zero(difference)) return Extended{ZERO, false, 0, 0};  // x - x is +0
  return Rounded(a.negative, difference, a.exponent - 62);
}

static Extended Product(const Extended& a, const Extended& b) {
  if (a.kind == NOT_A_NUMBER || b.kind == NOT_A_NUMBER) return NAN_VALUE;
  bool negative = a.negative != b.negative;
  if (a.kind == INFINITE || b.kind == INFINITE) {
    if (a.kind == ZERO || b.kind == ZERO) return NAN_VALUE;
    return Extended{INFINITE, negative, 0, 0};
  }
  if (a.kind == ZERO || b.kind == ZERO) return Extended{ZERO, negative, 0, 0};
  return Rounded(negative, Multiply(a.significand, b.significand), a.exponent + b.exponent);
}

static Extended Quotient(const Extended& a, int count) {
  if (a.kind == NOT_A_NUMBER) return NAN_VALUE;
  bool negative = a.negative != (count < 0);
  if (count == 0) {
    if (a.kind == ZERO) return NAN_VALUE;
    return Extended{INFINITE, negative, 0, 0};
  }
  if (a.kind != FINITE) return Extended{a.kind, negative, 0, 0};
  u32 divisor = count < 0 ? 0u - static_cast<u32>(count) : static_cast<u32>(count);
  // At least 95 quotient bits: the remainder's sticky bit is far below the
  // rounding position.
  u32 remainder;
  U128 quotient = Divide(Make(a.significand, 0), divisor, &remainder);
  return Rounded(negative, With_sticky(quotient, remainder != 0), a.exponent - 64);
}

static double From_bits(u64 bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The value rounded to a double, subnormals included, and kept within the
// largest doubles.
static double Stored(const Extended& x) {
  u64 sign = static_cast<u64>(x.negative) << 63;
  const u64 largest = 0x7FEFFFFFFFFFFFFFu;
  switch (x.kind) {
    case NOT_A_NUMBER:
      return From_bits(0xFFF8000000000000u);  // the default NaN of x87 arithmetic
    case INFINITE:
      return From_bits(sign | largest);
    case ZERO:
      return From_bits(sign);
    case FINITE:
      break;
  }
  int top = x.exponent + 63;  // the value lies in [2^top, 2^(top + 1))
  if (top > 1023) return From_bits(sign | largest);
  // Bits dropped: down to 53 significant ones, or down to the unit 2^-1074 of
  // the subnormals.
  int cut = top >= -1022 ? 11 : -1074 - x.exponent;
  u64 kept = 0;
  if (cut < 64)
    kept = Nearest(x.significand >> cut, x.significand & ((u64(1) << cut) - 1), u64(1) << (cut - 1));
  else if (cut == 64)
    kept = Nearest(0, x.significand, u64(1) << 63);
  if (top < -1022) return From_bits(sign | kept);  // 2^52 here is the smallest normal double
  if (kept >> 53) {
    kept >>= 1;
    top++;
  }
  if (top > 1023) return From_bits(sign | largest);
  return From_bits(sign | static_cast<u64>(top + 1023) << 52 | (kept & ((u64(1) << 52) - 1)));
}

double Extended_step(double start, double end, int count) {
  Extended difference = From_double(start);
  difference.negative = !difference.negative;
  difference = Sum(From_double(end), difference);
  return Stored(Quotient(difference, count));
}

double Extended_sum(double value, double step) {
  return Stored(Sum(From_double(value), From_double(step)));
}

double Extended_spin(double trig, double radius, double centre) {
  return Stored(Sum(Product(From_double(trig), From_double(radius)), From_double(centre)));
}
