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
  bool Colour = true;   // false under NO_COLOR
};

/// The bytes that bring the terminal from picture.Shown to now, ending with
/// the cursor at the model's cursor; updates the picture. Every cell is
/// drawn as its UTF-8 glyph, so no byte of the model reaches the terminal
/// as a control character. Cells outside the terminal are not drawn.
std::string RenderScreenUpdate(TerminalPicture& picture, const ScreenModel& now);

/// The SGR sequence for a PC attribute (colours in the PC's order mapped to
/// the terminal's, blink as SGR 5).
std::string AttributeSequence(uint8_t attribute);

/// Called by the model: the screen was cleared, or something changed.
void NoteScreenCleared();
void ConsoleChanged();
