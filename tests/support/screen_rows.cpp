/*
 * Turns rows of screen cells into plain strings, through one template that serves both the console
 * model and a bulletin page.
 */
#include "support/screen_rows.h"

#include "platform/console.h"

namespace {

template <typename Cells>
std::string TrimmedText(const Cells& cells) {
  std::string text;
  // Each cell adds one byte, blanks included, so text positions match columns.
  for (const ScreenCell& cell : cells) text += static_cast<char>(cell.Character);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string ScreenRowText(int row) { return TrimmedText(Screen().Cells[row - 1]); }

std::vector<std::string> PageRowTexts(const BulletinPage& page) {
  std::vector<std::string> rows;
  for (const PageRow& row : page.Rows) rows.push_back(TrimmedText(row));
  return rows;
}
