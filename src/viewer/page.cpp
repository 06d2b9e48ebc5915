#include "viewer/page.h"

#include "bbsfiles/colour_codes.h"

namespace {

constexpr std::string_view kClearScreenCode = "~SC";
constexpr char kEndOfText = 0x1A;
constexpr ScreenCell kEmptyCell = {' ', kPageStartAttribute};

void PutPageChar(void* context, uint8_t character, uint8_t attribute) {
  BulletinPage& page = *static_cast<BulletinPage*>(context);
  PutScreenByte(
      character, page.CursorColumn,
      [&](uint8_t c) {
        if (page.CursorRow > kMaxPageRows) {
          page.TooLong = true;
          return;
        }
        PageRow empty;
        empty.fill(kEmptyCell);
        while (static_cast<int>(page.Rows.size()) < page.CursorRow) page.Rows.push_back(empty);
        page.Rows[page.CursorRow - 1][page.CursorColumn - 1] = {c, attribute};
      },
      [&] { ++page.CursorRow; });
}

void ClearPage(BulletinPage& page) {
  page.Rows.clear();
  page.CursorColumn = 1;
  page.CursorRow = 1;
  page.TooLong = false;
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
  if (page.Rows.empty()) {
    page.Rows.emplace_back();
    page.Rows.back().fill(kEmptyCell);
  }
  return page;
}

int ShownWidth(const PageRow& row, bool keepBackgrounds) {
  int width = kScreenColumns;
  const auto shows = [keepBackgrounds](const ScreenCell& cell) {
    return keepBackgrounds ? IsDrawnCell(cell) : !IsBlankCell(cell);
  };
  while (width > 0 && !shows(row[width - 1])) --width;
  return width;
}
