// The companion tools' command-line reader on arbitrary words: the input,
// cut at zero bytes, is the command line after the program's name. The
// scanner accounts for every word once and in order, and each word is
// also read as a number (against several largest values) and quoted as a
// message shows it.
#include "platform/messages.h"
#include "tools/options.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kMaxWords = 64;

// The largest values the number is read against: the tools' own (a width,
// a count) and the edges of the type.
constexpr uint64_t kLargest[] = {0, 1, 9, 10, 99, 255, 1000, 65535, 4294967295u,
                                 std::numeric_limits<uint64_t>::max() / 10,
                                 std::numeric_limits<uint64_t>::max() - 1,
                                 std::numeric_limits<uint64_t>::max()};

void Check(bool holds) {
  if (!holds) std::abort();
}

// The number as school arithmetic reads it, without the type's limit.
std::optional<uint64_t> Expected(std::string_view text, uint64_t max) {
  if (text.empty()) return std::nullopt;
  unsigned __int128 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > max) return std::nullopt;
  }
  return static_cast<uint64_t>(value);
}

// Quoted, every byte is printable and the whole is valid UTF-8; a plain
// word is shown as it is.
void CheckQuoted(std::string_view word) {
  const std::string quoted = QuotedWord(word);
  Check(quoted.size() >= 2 && quoted.front() == '\'' && quoted.back() == '\'');
  std::string_view inside(quoted);
  inside = inside.substr(1, inside.size() - 2);
  for (size_t at = 0; at < inside.size();) {
    const unsigned char c = static_cast<unsigned char>(inside[at]);
    Check(c >= 0x20 && c != 0x7f);
    const size_t length = Utf8SequenceLength(inside.substr(at));
    Check(length > 0);
    at += length;
  }
  bool plain = true;
  for (char c : word)
    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '/' || c == '=');
  if (plain) Check(inside == word);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty() && words.size() < kMaxWords) {
    const size_t end = input.find('\0');
    words.emplace_back(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  }
  std::vector<const char*> argv{"kavro-view"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  const int argc = static_cast<int>(argv.size());

  for (const std::string& word : words) {
    for (const uint64_t max : kLargest) Check(DecimalNumber(word, max) == Expected(word, max));
    CheckQuoted(word);
  }

  // Every word is returned, taken as a value or is the "--" that ended the
  // options, in the order of the command line. An option with an odd
  // number of bytes in its name asks for its value.
  OptionScanner scanner(argc, argv.data());
  int next = 1;
  bool ended = false;
  const auto isNext = [&](std::string_view text) { return next < argc && text.data() == argv[next]; };
  for (CommandWord word; scanner.Next(word);) {
    if (!isNext(word.Text)) {
      Check(!ended && next < argc && std::string_view(argv[next]) == "--");
      ended = true;
      ++next;
    }
    Check(isNext(word.Text));
    ++next;
    Check(word.IsOption == (!ended && word.Text.size() > 1 && word.Text[0] == '-'));
    if (!word.IsOption) {
      Check(word.Name == word.Text && !word.AttachedValue);
      continue;
    }
    if (word.AttachedValue) {
      Check(word.Name.find('=') == std::string_view::npos);
      Check(std::string(word.Name) + "=" + std::string(*word.AttachedValue) == word.Text);
    } else {
      Check(word.Name == word.Text && word.Text.find('=') == std::string_view::npos);
    }
    if (word.Name.size() % 2 == 1) {
      const std::optional<std::string_view> value = scanner.ValueOf(word);
      if (word.AttachedValue) {
        Check(value && value->data() == word.AttachedValue->data());
      } else if (next < argc) {
        Check(value && isNext(*value));
        ++next;
      } else {
        Check(!value);
      }
    }
  }
  // What is left unread is at most the "--" that ended the options.
  if (next < argc && !ended && std::string_view(argv[next]) == "--") ++next;
  Check(next == argc);
  return 0;
}
