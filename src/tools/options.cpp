/*
 * Walks argv with one shared cursor, Index: Next moves it past each word, and ValueOf moves it
 * once more when the value is a word of its own. ValueOf therefore has to follow the Next that
 * gave the option, or it takes a later word.
 */
#include "tools/options.h"

#include "platform/messages.h"

namespace {

constexpr std::string_view kEndOfOptions = "--";

}  // namespace

bool OptionScanner::Next(CommandWord& word) {
  while (Index < Argc) {
    const std::string_view text = Argv[Index++];
    if (!OptionsEnded && text == kEndOfOptions) {
      OptionsEnded = true;
      continue;
    }
    word = {};
    word.Text = text;
    word.Name = text;
    word.IsOption = !OptionsEnded && text.size() > 1 && text[0] == '-';
    if (word.IsOption) {
      const size_t equals = text.find('=');
      if (equals != std::string_view::npos) {
        word.Name = text.substr(0, equals);
        word.AttachedValue = text.substr(equals + 1);
      }
    }
    return true;
  }
  return false;
}

std::optional<std::string_view> OptionScanner::ValueOf(const CommandWord& word) {
  if (word.AttachedValue) return word.AttachedValue;
  if (Index < Argc) return std::string_view(Argv[Index++]);
  return std::nullopt;
}

std::optional<uint64_t> DecimalNumber(std::string_view text, uint64_t max) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before the multiplication, so that value neither passes max nor wraps. With max 10,
    // "11" reaches value 1 and digit 1: (10 - 1) / 10 is 0, and 1 > 0 refuses it. The digit > max
    // test comes first because max - digit would wrap.
    if (digit > max || value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::string QuotedWord(std::string_view word) { return "'" + ShownHostPath(word) + "'"; }

