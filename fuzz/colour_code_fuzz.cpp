// The colour-code writer on arbitrary text: the codes it takes out and the
// characters it shows must add up to the text, and the console model must
// stay on its screen.
#include "bbsfiles/colour_codes.h"
#include "platform/console.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

struct Shown {
  std::string Characters;
};

void Collect(void* context, uint8_t character, uint8_t) {
  static_cast<Shown*>(context)->Characters += static_cast<char>(character);
}

// True when every character of part appears in text in the same order.
bool IsSubsequence(std::string_view part, std::string_view text) {
  size_t at = 0;
  for (char c : text)
    if (at < part.size() && part[at] == c) ++at;
  return at == part.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  Shown shown;
  uint8_t attribute = data != nullptr && size > 0 ? data[0] : 0x07;
  InterpretColourCodes(text, attribute, Collect, &shown);
  // Every code is three characters long and shows nothing.
  if (shown.Characters.size() > text.size() || (text.size() - shown.Characters.size()) % 3 != 0) std::abort();
  if (!IsSubsequence(shown.Characters, text)) std::abort();

  for (size_t i = 0; i + 1 < size; ++i) {
    const int code = PipeCodeNumber(text[i], text[i + 1]);
    if (code < -1 || code > 31) std::abort();
  }

  InitConsoleModel();
  WriteColourCoded(text);
  const ScreenModel& screen = Screen();
  if (screen.CursorColumn < 1 || screen.CursorColumn > kScreenColumns || screen.CursorRow < 1 ||
      screen.CursorRow > kScreenRows)
    std::abort();
  return 0;
}
