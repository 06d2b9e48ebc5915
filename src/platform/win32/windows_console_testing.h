// Test switch of the Windows console's drawing: the calls that reach the
// console buffer, so that a test can draw on a fake buffer in process;
// apart from windows_console.h so that the program's own callers never see
// it. Defined in console_output-win32.cpp.
#pragma once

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
/// Replaces the calls; UseHostConsoleBuffer puts the real ones back.
void SetConsoleBufferCalls(const ConsoleBufferCalls& calls);
void UseHostConsoleBuffer();
