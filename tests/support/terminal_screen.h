// A small terminal for tests: it takes the bytes a program sends to a
// terminal (the cursor moves, erasing, colours and UTF-8 text that the live
// screen uses) and keeps what a person would see, and what scrolled away.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TerminalScreen {
  int Columns;
  int Rows;
  std::vector<std::vector<std::string>> Cells;  // [row][column]: one glyph each
  std::vector<std::string> ScrolledOff;         // rows gone over the top, as RowText gives them
  int CursorRow = 0;                            // from 0
  int CursorColumn = 0;
  bool PendingWrap = false;                     // a glyph went into the last column
  std::vector<std::string> Unknown;             // sequences this terminal does not know

  TerminalScreen(int columns, int rows);
  /// Acts on the bytes: CSI H, CSI J, CSI K and CSI m sequences, CR, LF,
  /// BS, and glyphs with wrapping at the right edge and scrolling at the
  /// bottom.
  void Feed(std::string_view bytes);
  /// A new size, as a terminal window does it: rows taken off the top as
  /// far as needed to keep the cursor in view, the rest cut or blank-filled.
  void Resize(int columns, int rows);
  /// A row's glyphs (from 0), trailing blanks removed.
  std::string RowText(int row) const;
  /// Every row that scrolled off, then the visible ones, trailing blank
  /// rows removed.
  std::vector<std::string> AllRows() const;
  /// The cursor's row counted as in AllRows.
  int CursorLine() const { return static_cast<int>(ScrolledOff.size()) + CursorRow; }

 private:
  void LineFeed();
  void Put(std::string glyph);
};

/// The first columns glyphs of a UTF-8 text, trailing blanks removed.
std::string FirstGlyphs(const std::string& text, int columns);
