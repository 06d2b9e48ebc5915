// The small rules of DOS text that every host and every layer shares:
// which characters separate a path's parts, which are drive letters, and
// ASCII's upper case (the board's names are matched ignoring ASCII case
// alone, whatever the code page).
#pragma once

#include <cstddef>
#include <string_view>

/// A DOS path's separator: `\` or `/`.
constexpr bool IsSeparator(char c) { return c == '\\' || c == '/'; }

/// An ASCII letter, A to Z in either case: what may name a drive.
constexpr bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

/// The ASCII upper-case form of a byte: a to z become A to Z, every other
/// byte stays as it is.
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// Whether two texts are the same ignoring ASCII case.
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}
