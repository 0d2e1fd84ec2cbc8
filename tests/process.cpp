// What both process helpers share.
#include "tests/process.h"

const std::vector<std::string>& Target_emulator() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> list;
#ifdef ZELVORINK_EMULATOR
    // The emulator's command words, "|" between them.
    std::string text = ZELVORINK_EMULATOR, word;
    for (char c : text + "|") {
      if (c != '|') {
        word += c;
      } else if (!word.empty()) {
        list.push_back(word);
        word.clear();
      }
    }
#endif
    return list;
  }();
  return words;
}
