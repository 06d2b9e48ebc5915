// A bulletin as the board shows it to a caller: a page 80 columns wide and
// as long as the text, built from the file's bytes with its codes acted upon.
#pragma once

#include "platform/console.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

/// The attribute a page starts in, and of cells nothing was written to:
/// light grey on black.
constexpr uint8_t kPageStartAttribute = 0x07;

/// The longest page the viewer builds: forty screens, far more than any
/// bulletin, so that no input can make it large.
constexpr int kMaxPageRows = 1000;

/// One row of the page, columns 1 to 80 at indexes 0 to 79.
using PageRow = std::array<ScreenCell, kScreenColumns>;

/// The page: its rows from the top (as many as the text wrote to, and at
/// least one), the cursor where the text left it and the attribute then in
/// force. TooLong tells that the text wrote below row kMaxPageRows; those
/// characters are not kept.
struct BulletinPage {
  std::vector<PageRow> Rows;
  int CursorColumn = 1;
  int CursorRow = 1;
  uint8_t Attribute = kPageStartAttribute;
  bool TooLong = false;
};

/// Builds the page from a bulletin's bytes. "~SC" at the start of a line
/// clears the page and is not shown (a line holding only it takes no row);
/// pipe and backquote codes change the attribute as on the console; bytes
/// 7, 8, 10 and 13 act as on the console (7 does nothing, 8 steps back,
/// 10 goes down a row, 13 to column 1); a character written in column 80
/// moves the cursor to the next row; Ctrl-Z ends the text. Every other byte
/// is a cell showing its glyph. A text that writes nothing gives one blank
/// row, as an empty screen shows one.
BulletinPage ReadBulletinPage(std::string_view bytes);


/// How many cells of the row are shown: blank cells at its end are left
/// out, except, with keepBackgrounds, those on a background other than
/// black, which show as coloured space.
int ShownWidth(const PageRow& row, bool keepBackgrounds);
