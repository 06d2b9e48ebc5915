#include "platform/messages.h"

#include "platform/cp437.h"

#include <cstdint>
#include <cstdio>

namespace {

void AppendEscaped(std::string& text, uint8_t byte) {
  char code[5];
  std::snprintf(code, sizeof code, "\\x%02X", byte);
  text += code;
}

// The Unicode controls that change the direction of the text around them
// (U+061C, U+200E, U+200F, the embeddings and overrides U+202A to U+202E,
// the isolates U+2066 to U+2069): shown as they are, they could make a
// line read in another order than its bytes.
bool IsBidiControl(std::string_view sequence) {
  if (sequence == "\xD8\x9C") return true;  // U+061C
  if (sequence.size() != 3 || static_cast<uint8_t>(sequence[0]) != 0xE2) return false;
  const uint8_t second = static_cast<uint8_t>(sequence[1]);
  const uint8_t third = static_cast<uint8_t>(sequence[2]);
  return (second == 0x80 && (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE))) ||
         (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

}  // namespace

std::string ShownStoredText(std::string_view text) {
  std::string shown;
  for (char c : text) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F)
      AppendEscaped(shown, byte);
    else
      shown += Cp437Glyph(byte);
  }
  return shown;
}

std::string ShownHostPath(std::string_view path) {
  std::string shown;
  for (size_t i = 0; i < path.size();) {
    const uint8_t byte = static_cast<uint8_t>(path[i]);
    const size_t length = Utf8SequenceLength(path.substr(i));
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<uint8_t>(path[i + 1]) < 0xA0;
    const bool bidi = length > 1 && IsBidiControl(path.substr(i, length));
    if (length == 0 || byte < 0x20 || byte == 0x7F || c1 || bidi) {
      const size_t bytes = c1 || bidi ? length : 1;
      for (size_t k = 0; k < bytes; ++k) AppendEscaped(shown, static_cast<uint8_t>(path[i + k]));
      i += bytes;
    } else {
      shown.append(path.substr(i, length));
      i += length;
    }
  }
  return shown;
}

size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || length > text.size() || (length == 2 && lead < 0xC2) || (length == 4 && lead > 0xF4)) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  // Overlong forms, UTF-16 surrogates and code points above U+10FFFF are no
  // valid UTF-8: the second byte's range depends on the first.
  if (length >= 3) {
    const uint8_t second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
      return 0;
  }
  return length;
}

std::string ShownStoredPath(std::string_view stored, std::string_view host) {
  std::string text = "\"" + ShownStoredText(stored) + "\"";
  if (!host.empty() && host != stored) text += " (" + ShownHostPath(host) + ")";
  return text;
}
