// The bits of a double, for tests that compare results bit for bit.
#ifndef ZELVORINK_TESTS_BITS_H
#define ZELVORINK_TESTS_BITS_H

#include <cstdint>
#include <cstring>

inline std::uint64_t Bits(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

inline double From_bits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

#endif
