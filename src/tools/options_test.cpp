/*
 * Checks the option scanner against a table of command lines and the number parser against its
 * limits. Scan turns a command line into a list of readable strings, so a case is the words going
 * in and the strings expected out.
 */
#include "tools/options.h"


#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A word as the test writes it down: "-" marks an operand, otherwise the
// option's name and "=value" when one was attached; a value taken by
// ValueOf follows as "<value>", and "<none>" when there was none.
std::vector<std::string> Scan(std::vector<const char*> words, const std::vector<std::string>& takingValues) {
  // The scanner starts at index 1, so without a word in front the first word of each case would be
  // skipped.
  words.insert(words.begin(), "program");
  OptionScanner scanner(static_cast<int>(words.size()), words.data());
  std::vector<std::string> seen;
  CommandWord word;
  while (scanner.Next(word)) {
    if (!word.IsOption) {
      seen.push_back("operand " + std::string(word.Text));
      continue;
    }
    std::string shown(word.Name);
    // Recorded before ValueOf is asked, so an attached value shows twice: "--html=out.html" and
    // then "<out.html>".
    if (word.AttachedValue) shown += "=" + std::string(*word.AttachedValue);
    seen.push_back(shown);
    for (const std::string& name : takingValues)
      if (name == word.Name) {
        const auto value = scanner.ValueOf(word);
        seen.push_back(value ? "<" + std::string(*value) + ">" : "<none>");
      }
  }
  return seen;
}

using SeenWords = std::vector<std::string>;

TEST(OptionScanner, ReadsOptionsValuesAndOperands) {
  struct Case {
    const char* What;
    std::vector<const char*> Words;
    SeenWords Seen;
  };
  const Case kCases[] = {
      {"value in the next word", {"a.ans", "--html", "out.html"}, {"operand a.ans", "--html", "<out.html>"}},
      {"value after '='", {"--html=out.html", "a.ans"}, {"--html=out.html", "<out.html>", "operand a.ans"}},
      {"an empty attached value stays empty", {"--html="}, {"--html=", "<>"}},
      {"only the first '=' splits", {"--html=a=b"}, {"--html=a=b", "<a=b>"}},
      {"the next word is taken even when it looks like an option", {"--html", "--png"}, {"--html", "<--png>"}},
      {"a missing value", {"--html"}, {"--html", "<none>"}},
      {"a flag takes no word", {"--help", "a.ans"}, {"--help", "operand a.ans"}},
      {"a lone minus is an operand", {"-"}, {"operand -"}},
      {"an empty word is an operand", {""}, {"operand "}},
      {"'--' ends the options and is not returned", {"--", "--html", "-x"}, {"operand --html", "operand -x"}},
      {"a second '--' is an operand", {"--", "--"}, {"operand --"}},
      {"short options are options too", {"-h"}, {"-h"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.What);
    // Only "--html" takes a value here, which is why "--help" leaves "a.ans" to be read as an
    // operand.
    EXPECT_EQ(Scan(c.Words, {"--html"}), c.Seen);
  }
}

TEST(DecimalNumber, TakesDigitsUpToTheLimit) {
  EXPECT_EQ(DecimalNumber("0", 10), 0u);
  EXPECT_EQ(DecimalNumber("0010", 10), 10u);
  // The last digit just fits: value is 1844674407370955161 and (max - 5) / 10 is the same number.
  EXPECT_EQ(DecimalNumber("18446744073709551615", UINT64_MAX), UINT64_MAX);
  for (const char* bad : {"", "11", "-1", "+1", " 1", "1 ", "1e3", "0x1"}) EXPECT_EQ(DecimalNumber(bad, 10), std::nullopt) << bad;
  // With a last digit of 6, (max - 6) / 10 is 1844674407370955160, one less than value, so the
  // number is refused before it can wrap.
  EXPECT_EQ(DecimalNumber("18446744073709551616", UINT64_MAX), std::nullopt);
  EXPECT_EQ(DecimalNumber("99999999999999999999999", UINT64_MAX), std::nullopt);
  // A digit above a limit below 9.
  EXPECT_EQ(DecimalNumber("1", 1), 1u);
  // "2" and "9" fail because the digit alone is above 1. "10" gets past its first digit and fails
  // at the second, as 1 > (1 - 0) / 10.
  for (const char* bad : {"2", "9", "10"}) EXPECT_EQ(DecimalNumber(bad, 1), std::nullopt) << bad;
}

}  // namespace
