/*
 * The words live in one shared list that each SetCommandLine call replaces; before the first call
 * Parameter finds none.
 */
#include "platform/command_line.h"

namespace {

std::vector<std::string> Words;

}  // namespace

void SetCommandLine(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  Words.clear();
  std::string word;
  for (char c : tail) {
    // Without the cast, bytes above 127 would be negative where char is signed and would split
    // words.
    if (static_cast<unsigned char>(c) <= 32) {
      if (!word.empty()) Words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) Words.push_back(word);
}

std::string Parameter(int n) {
  if (n < 1 || static_cast<size_t>(n) > Words.size()) return {};
  return Words[static_cast<size_t>(n) - 1];
}
