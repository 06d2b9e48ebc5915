#include "viewer/page.h"

#include "driver/colour_code.h"

namespace {

constexpr std::string_view kClearScreenCode = "~SC";
constexpr char kEndOfText = 0x1A;
constexpr ScreenCell kEmptyCell = {' ', kPageStartAttribute};

void PutPageChar(void* context, uint8_t character, uint8_t attribute) {
  BulletinPage& page = *static_cast<BulletinPage*>(context);
  switch (character) {
    case 7:
      return;
    case 8:
      if (page.CursorColumn > 1) --page.CursorColumn;
      return;
    case 10:
      ++page.CursorRow;
      return;
    case 13:
      page.CursorColumn = 1;
      return;
  }
  PageRow empty;
  empty.fill(kEmptyCell);
  while (static_cast<int>(page.Rows.size()) < page.CursorRow) page.Rows.push_back(empty);
  page.Rows[page.CursorRow - 1][page.CursorColumn - 1] = {character, attribute};
  if (++page.CursorColumn > kScreenColumns) {
    page.CursorColumn = 1;
    ++page.CursorRow;
  }
}

void ClearPage(BulletinPage& page) {
  page.Rows.clear();
  page.CursorColumn = 1;
  page.CursorRow = 1;
}

// The length of the line end at the start of text (CR LF, LF), or 0.
size_t LineEndAt(std::string_view text) {
  if (text.starts_with("\r\n")) return 2;
  if (text.starts_with('\n')) return 1;
  return 0;
}

}  // namespace

BulletinPage ReadBulletinPage(std::string_view bytes) {
  BulletinPage page;
  std::string_view text = bytes.substr(0, bytes.find(kEndOfText));
  while (!text.empty()) {
    if (text.starts_with(kClearScreenCode)) {
      ClearPage(page);
      text.remove_prefix(kClearScreenCode.size());
      text.remove_prefix(LineEndAt(text));
      continue;
    }
    // A code never takes in a line end, so feeding the text line by line
    // acts on the codes as one pass over the whole text would.
    const size_t lineFeed = text.find('\n');
    const size_t length = lineFeed == std::string_view::npos ? text.size() : lineFeed + 1;
    InterpretColourCodes(text.substr(0, length), page.Attribute, PutPageChar, &page);
    text.remove_prefix(length);
  }
  return page;
}

bool IsBlankCell(const ScreenCell& cell) {
  return cell.Character == ' ' || cell.Character == 0x00 || cell.Character == 0xFF;
}
