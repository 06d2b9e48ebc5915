// Drawing the screen model on the Windows console. The calls that reach the
// console buffer go through one table, so that a test can draw on a fake
// buffer in process.
#pragma once

#include "platform/console.h"

#include <windows.h>

/// The console buffer calls that the drawing makes (the Win32 functions of
/// the same names, by default).
struct ConsoleBufferCalls {
  BOOL (*GetScreenBufferInfo)(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info);
  BOOL (*WriteOutput)(HANDLE console, const CHAR_INFO* cells, COORD size, COORD from, SMALL_RECT* region);
  BOOL (*FillWithBlanks)(HANDLE console, WORD attribute, DWORD count, COORD at);
  BOOL (*SetCursorPosition)(HANDLE console, COORD at);
  BOOL (*SetTextAttribute)(HANDLE console, WORD attribute);
};
/// Replaces the calls (tests); UseHostConsoleBuffer puts the real ones back.
void SetConsoleBufferCalls(const ConsoleBufferCalls& calls);
void UseHostConsoleBuffer();

/// One model cell as a console cell: the PC attribute byte is the console's
/// own attribute (bit 7, blink on the PC, is a bright background), and the
/// CP437 glyph is its Unicode character.
CHAR_INFO ConsoleCellOf(const ScreenCell& cell);
