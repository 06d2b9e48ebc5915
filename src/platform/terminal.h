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

/// The terminal colour (ECMA-48 order: red, green, blue bits) of each of the
/// PC's eight base colours (PC order: blue, green, red bits).
inline constexpr int kPcToAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

/// What standard output can show: plain text (not a terminal, or one whose
/// TERM is unset, empty or "dumb", so it cannot place the cursor), a
/// terminal without colours (NO_COLOR set and not empty), or one in colour.
enum class OutputKind { Text, Terminal, ColourTerminal };
/// Asks the host about standard output and the environment.
OutputKind StandardOutputKind();
