// The DOS build's runtime as the DOS host parts use it.
#pragma once

#include "platform/freestanding_runtime.h"

#include <cstddef>
#include <cstdint>

/// The status of a fault in the program itself (a bound crossed, the heap
/// exhausted): 255, the highest ERRORLEVEL, so that a batch file's
/// IF ERRORLEVEL 1 test sees the night as failed.
constexpr int kDosInternalErrorStatus = 255;

/// Ends the program with the status: the exit action, then DOS
/// (EndRuntimeProgram over this runtime's ExitRuntimeProcess).
[[noreturn]] inline void EndDosProgram(int status) { EndRuntimeProgram(status); }
/// Writes bytes to a DOS handle (1 standard output, 2 standard error); a
/// failure is not told.
void WriteDosHandle(uint16_t handle, const char* bytes, size_t size);
/// WriteDosHandle with each LF written as CR LF, as DOS texts have it (a
/// CR already before it stays alone).
void WriteDosText(uint16_t handle, const char* bytes, size_t size);
/// Whether standard output is the console, not a file, NUL or a printer.
bool StandardOutputIsConsole();
/// Writes the text and a line end to standard output and ends the program
/// with kDosInternalErrorStatus (the DOS runtime's FailRuntime).
[[noreturn]] inline void FailDosProgram(const char* what) { FailRuntime(what); }
