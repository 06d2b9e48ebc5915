// Drawing the screen model on an ECMA-48 terminal.
#pragma once

#include "platform/console.h"

#include <string>

/// What the terminal shows now, so that only changes are drawn.
struct TerminalPicture {
  ScreenModel Shown;
  bool Cleared = true;  // the terminal must be cleared before drawing
  int Columns = kScreenColumns;
  int Rows = kScreenRows;
  int Top = 1;          // the model's row on the terminal's first row
  bool Colour = true;   // false under NO_COLOR
};

/// The bytes that bring the terminal from picture.Shown to now, ending with
/// the cursor at the model's cursor; updates the picture. Every cell is
/// drawn as its UTF-8 glyph, so no byte of the model reaches the terminal
/// as a control character. Cells outside the terminal are not drawn; on a
/// terminal with fewer rows than the screen the rows shown follow the
/// cursor (a move of them repaints the terminal).
std::string RenderScreenUpdate(TerminalPicture& picture, const ScreenModel& now);

/// The row just below everything the screen shows: below its last row that
/// is not blank (or has a background colour) and below the cursor's row
/// unless the cursor is at column 1. From 1 to kScreenRows + 1.
int RowBelowDrawing(const ScreenModel& screen);

/// The last picture of a run: the terminal brought up to date, then the
/// cursor on a fresh line at column 1 below everything drawn, attributes
/// reset. When the drawn rows and that line do not fit the terminal, the
/// terminal is cleared and the rows are written out line by line, so that
/// the terminal scrolls them whole and the last of them stay in view.
std::string RenderFinalScreen(TerminalPicture& picture, const ScreenModel& now);

/// The SGR sequence for a PC attribute (colours in the PC's order mapped to
/// the terminal's, blink as SGR 5).
std::string AttributeSequence(uint8_t attribute);

/// The terminal colour (ECMA-48 order: red, green, blue bits) of each of the
/// PC's eight base colours (PC order: blue, green, red bits).
inline constexpr int kPcToAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

/// What standard output can show: plain text (not a terminal, or one whose
/// TERM is unset, empty or "dumb", so it cannot place the cursor), a
/// terminal without colours (NO_COLOR set and not empty), or one in colour.
enum class OutputKind { Text, Terminal, ColourTerminal };
/// Asks the host about standard output and the environment.
OutputKind StandardOutputKind();
