// Drawing the screen model on the Windows console: the cells as the console
// buffer holds them (the calls that reach it, for tests, are in
// windows_console_testing.h).
#pragma once

#include "platform/console.h"

#include <windows.h>

/// One model cell as a console cell: the PC attribute byte is the console's
/// own attribute (bit 7, blink on the PC, is a bright background), and the
/// CP437 glyph is its Unicode character.
CHAR_INFO ConsoleCellOf(const ScreenCell& cell);
