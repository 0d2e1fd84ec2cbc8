// The C library's decimal conversions, for comparing them between systems
// (scripts/compare-builds.sh): for each number text on standard input, one
// line with the text, the bits of strtod's double, and that double (and its
// seventh part, which has every bit set) printed with "%4.3f" as the program
// prints values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

int main() {
  std::ios::sync_with_stdio(false);
  std::vector<char> text(8192);
  for (std::string line; std::getline(std::cin, line);) {
    double value = std::strtod(line.c_str(), nullptr);
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::cout << line << ' ' << std::hex << bits << std::dec;
    for (double shown : {value, value / 7}) {
      std::snprintf(text.data(), text.size(), "%4.3f", shown);
      std::cout << ' ' << text.data();
    }
    std::cout << '\n';
  }
  return 0;
}
