/*
 * Separates colour codes from the characters a text shows. ApplyCodeAt alone decides what a code
 * is, so asking, stripping, tracking the attribute and showing all agree. The scans step three
 * characters past a code and one past anything else, so a mark that starts no code is shown as
 * text. For the console, characters of one attribute gather in a ConsoleRun, written when the
 * attribute changes, the buffer is full or the text ends.
 */
#include "bbsfiles/colour_codes.h"

#include "platform/console.h"

namespace {

constexpr char kHexCodeMark = '`';
constexpr char kPipeCodeMark = '|';
constexpr int kLastPipeCode = 31;

// Digits of a hex attribute code: 0-9 and capital A-F only.
int UpperHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int AnyHexDigit(char c) {
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return UpperHexDigit(c);
}

// Codes 0 to 15 replace only the low four bits; the others replace background and blink together.
// Code 17 turns 0x8E into 0x1E, blink cleared; code 31 turns 0x0E into 0xFE, as 31 - 24 gives
// background 7 with blink set.
uint8_t ApplyPipeCode(uint8_t attribute, int code) {
  if (code < 16) return static_cast<uint8_t>((attribute & 0xF0) | code);
  uint8_t blink = code >= 24 ? 0x80 : 0x00;
  int background = code >= 24 ? code - 24 : code - 16;
  return static_cast<uint8_t>((attribute & 0x0F) | background << 4 | blink);
}

// Characters shown in one attribute, written to the console together.
struct ConsoleRun {
  char Characters[64];
  size_t Size = 0;
  uint8_t Attribute = 0;
};

void FlushRun(ConsoleRun& run) {
  if (run.Size == 0) return;
  CurrentAttribute = run.Attribute;
  WriteText(std::string_view(run.Characters, run.Size));
  run.Size = 0;
}

void ShowOnConsole(void* context, uint8_t character, uint8_t attribute) {
  ConsoleRun& run = *static_cast<ConsoleRun*>(context);
  // Flushing first keeps the index below 64. An empty run's attribute is stale, so a difference
  // from it is no reason to flush.
  if (run.Size == sizeof run.Characters || (run.Size > 0 && attribute != run.Attribute)) FlushRun(run);
  run.Attribute = attribute;
  run.Characters[run.Size++] = static_cast<char>(character);
}

}  // namespace

int PipeCodeNumber(char first, char second) {
  const char pair[2] = {first, second};
  int i = 0;
  while (i < 2 && pair[i] == ' ') ++i;
  if (i == 2) return -1;
  bool hex = pair[i] == '$';
  bool negative = pair[i] == '-';
  if (hex || negative || pair[i] == '+') ++i;
  if (i == 2) return -1;  // a sign or "$" with no digit after it
  int value = 0;
  for (; i < 2; ++i) {
    // After a dollar sign small hex letters count too, unlike after a grave accent. A blank is no
    // digit here, so "7 " is refused.
    int digit = hex ? AnyHexDigit(pair[i]) : (pair[i] >= '0' && pair[i] <= '9' ? pair[i] - '0' : -1);
    if (digit < 0) return -1;
    value = value * (hex ? 16 : 10) + digit;
  }
  if (negative) value = -value;
  return value >= 0 && value <= kLastPipeCode ? value : -1;
}

namespace {

// Acts on the code that starts at i, if one does; true then (it is three
// characters long).
bool ApplyCodeAt(std::string_view text, size_t i, uint8_t& attribute) {
  // A code needs two characters after its mark. The unsigned subtraction relies on i not exceeding
  // the size, which the callers' bounds checks ensure.
  if (text.size() - i <= 2) return false;
  if (text[i] == kHexCodeMark) {
    const int high = UpperHexDigit(text[i + 1]);
    const int low = UpperHexDigit(text[i + 2]);
    if (high >= 0 && low >= 0) {
      attribute = static_cast<uint8_t>(high << 4 | low);
      return true;
    }
  }
  if (text[i] == kPipeCodeMark) {
    const int code = PipeCodeNumber(text[i + 1], text[i + 2]);
    if (code >= 0) {
      attribute = ApplyPipeCode(attribute, code);
      return true;
    }
  }
  return false;
}

}  // namespace

bool ColourCodeAt(std::string_view text, size_t i) {
  uint8_t ignored = 0;
  return i < text.size() && ApplyCodeAt(text, i, ignored);
}

std::string WithoutColourCodes(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (ColourCodeAt(text, i)) {
      i += 3;
      continue;
    }
    shown += text[i++];
  }
  return shown;
}

void InterpretColourCodes(std::string_view text, uint8_t& attribute,
                          ShowCharacterFn show, void* context) {
  size_t i = 0;
  while (i < text.size()) {
    if (ApplyCodeAt(text, i, attribute)) {
      i += 3;
      continue;
    }
    show(context, static_cast<uint8_t>(text[i]), attribute);
    ++i;
  }
}

uint8_t AttributeAfterColourCodes(std::string_view text, uint8_t attribute) {
  for (size_t i = 0; i < text.size();) i += ApplyCodeAt(text, i, attribute) ? 3 : 1;
  return attribute;
}

void WriteColourCoded(std::string_view text) {
  uint8_t attribute = CurrentAttribute;
  ConsoleRun run;
  InterpretColourCodes(text, attribute, ShowOnConsole, &run);
  FlushRun(run);
  // FlushRun stores only the attributes of shown characters. A code that ends the text shows none,
  // so without this line its attribute would be lost.
  CurrentAttribute = attribute;
}
