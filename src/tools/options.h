// The command line of the companion tools: GNU-style words read one at a
// time ("--name value", "--name=value", operands, "--" to end the options).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The exit statuses every tool ends with.
constexpr int kStatusDone = 0;         // the job is done
constexpr int kStatusFailed = 1;       // a file could not be read or written
constexpr int kStatusUsageError = 2;   // a bad command line

/// One word of a command line as the scanner reads it.
struct CommandWord {
  bool IsOption = false;   // starts with '-', is not "-" and stands before "--"
  std::string_view Text;   // the whole word
  std::string_view Name;   // an option's name: "--html" for "--html=a.html"; an operand's text
  std::optional<std::string_view> AttachedValue;  // "a.html" for "--html=a.html"
};

/// Reads the words after the program's name. A word "--" ends the options
/// and is not returned; after it, and for "-" alone, every word is an
/// operand.
class OptionScanner {
 public:
  OptionScanner(int argc, const char* const* argv) : Argc(argc), Argv(argv) {}

  /// The next word into word; false when none is left.
  bool Next(CommandWord& word);

  /// The value of an option just read: the part after '=', otherwise the
  /// next word, which it then takes up whatever it looks like; nothing when
  /// neither is there.
  std::optional<std::string_view> ValueOf(const CommandWord& word);

 private:
  int Argc;
  const char* const* Argv;
  int Index = 1;
  bool OptionsEnded = false;
};

/// A decimal number from 0 to max, digits only; nothing when text is not
/// one or is larger.
std::optional<uint64_t> DecimalNumber(std::string_view text, uint64_t max);

/// A word of the command line as a message shows it: in single quotes,
/// its bytes made safe as ShownHostPath makes a path's.
std::string QuotedWord(std::string_view word);

