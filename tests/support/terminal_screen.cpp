/*
 * Interprets a program's terminal output into a grid of glyphs. Feed splits the bytes into escape
 * sequences, control characters and glyphs; glyphs go through Put, which calls LineFeed when a
 * wrap is due, and LineFeed moves rows off the top into ScrolledOff. The cursor and PendingWrap
 * are shared by all of these. What Feed does not recognise is collected in Unknown, so a test can
 * notice it.
 */
#include "support/terminal_screen.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Reads the UTF-8 length from the lead byte. A stray continuation byte counts as 1, so callers
// still move forward.
size_t GlyphLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// Missing numbers become 0: "5;10" gives 5 and 10, "5;" gives 5 and 0, and an empty text gives a
// single 0. The result is therefore never empty, and Feed may read numbers[0] unchecked.
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> numbers;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find(';', at), text.size());
    numbers.push_back(end > at ? std::atoi(std::string(text.substr(at, end - at)).c_str()) : 0);
    at = end + 1;
  }
  return numbers;
}

}  // namespace

TerminalScreen::TerminalScreen(int columns, int rows)
    : Columns(columns), Rows(rows), Cells(rows, std::vector<std::string>(columns, " ")) {}

void TerminalScreen::LineFeed() {
  PendingWrap = false;
  if (CursorRow + 1 < Rows) {
    ++CursorRow;
    return;
  }
  ScrolledOff.push_back(RowText(0));
  Cells.erase(Cells.begin());
  Cells.emplace_back(Columns, " ");
}

// Filling the last column leaves the cursor there and only notes the wrap. On 80 columns the 80th
// glyph stays put and the 81st moves to the next row, so a full bottom row does not scroll by
// itself.
void TerminalScreen::Put(std::string glyph) {
  if (PendingWrap) {
    CursorColumn = 0;
    LineFeed();
  }
  Cells[CursorRow][CursorColumn] = std::move(glyph);
  if (CursorColumn + 1 < Columns)
    ++CursorColumn;
  else
    PendingWrap = true;
}

void TerminalScreen::Feed(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
      // A sequence cut off at the end of bytes is dropped, not kept for the next call.
      if (end == bytes.size()) break;
      const std::string_view parameters = bytes.substr(i + 2, end - i - 2);
      const std::vector<int> numbers = Parameters(parameters);
      switch (bytes[end]) {
        case 'H':
          // Positions count from 1, and 0 or a missing number means 1: "5;10" puts the cursor at
          // row 4, column 9 counted from 0.
          CursorRow = std::clamp((numbers[0] > 0 ? numbers[0] : 1) - 1, 0, Rows - 1);
          CursorColumn = std::clamp((numbers.size() > 1 && numbers[1] > 0 ? numbers[1] : 1) - 1, 0, Columns - 1);
          PendingWrap = false;
          break;
        case 'J':
          if (numbers[0] == 2)
            for (auto& row : Cells) std::fill(row.begin(), row.end(), " ");
          else
            Unknown.push_back(std::string(bytes.substr(i, end - i + 1)));
          break;
        case 'K':
          for (int column = CursorColumn; column < Columns; ++column) Cells[CursorRow][column] = " ";
          break;
        case 'm': break;
        default: Unknown.push_back(std::string(bytes.substr(i, end - i + 1)));
      }
      i = end + 1;
      continue;
    }
    if (byte == 0x1b) {
      Unknown.push_back(std::string(bytes.substr(i, 2)));
      i += 2;
      continue;
    }
    if (byte == '\r') {
      CursorColumn = 0;
      PendingWrap = false;
    } else if (byte == '\n') {
      LineFeed();
    } else if (byte == '\b') {
      if (CursorColumn > 0) --CursorColumn;
      PendingWrap = false;
    } else if (byte >= 0x20 && byte != 0x7F) {
      const size_t length = std::min(GlyphLength(byte), bytes.size() - i);
      Put(std::string(bytes.substr(i, length)));
      i += length;
      continue;
    } else if (byte != 0x07) {
      Unknown.push_back(std::string(1, static_cast<char>(byte)));
    }
    ++i;
  }
}

void TerminalScreen::Resize(int columns, int rows) {
  // With the cursor on row 24, shrinking to 10 rows moves 15 rows into ScrolledOff and leaves the
  // cursor on row 9. This must come before Columns changes, because RowText measures the rows by
  // the old width.
  while (CursorRow >= rows) {
    ScrolledOff.push_back(RowText(0));
    Cells.erase(Cells.begin());
    --CursorRow;
  }
  Cells.resize(rows, std::vector<std::string>(Columns, " "));
  for (auto& row : Cells) row.resize(columns, " ");
  Columns = columns;
  Rows = rows;
  CursorColumn = std::min(CursorColumn, columns - 1);
  PendingWrap = false;
}

std::string TerminalScreen::RowText(int row) const {
  int width = Columns;
  while (width > 0 && Cells[row][width - 1] == " ") --width;
  std::string text;
  for (int column = 0; column < width; ++column) text += Cells[row][column];
  return text;
}

std::vector<std::string> TerminalScreen::AllRows() const {
  std::vector<std::string> rows = ScrolledOff;
  for (int row = 0; row < Rows; ++row) rows.push_back(RowText(row));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::string FirstGlyphs(const std::string& text, int columns) {
  size_t at = 0;
  // Steps by whole glyphs, so a multi-byte character is never split.
  for (int count = 0; count < columns && at < text.size(); ++count)
    at += GlyphLength(static_cast<unsigned char>(text[at]));
  std::string first = text.substr(0, std::min(at, text.size()));
  while (!first.empty() && first.back() == ' ') first.pop_back();
  return first;
}
