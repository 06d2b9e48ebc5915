// The OS/2 build's runtime as the OS/2 host parts use it.
#pragma once

#include "platform/freestanding_runtime.h"

#include <cstddef>
#include <cstdint>

/// The status of a fault in the program itself (a bound crossed, the heap
/// exhausted): 255, so that a command file's IF ERRORLEVEL 1 sees the
/// night as failed.
constexpr int kOs2InternalErrorStatus = 255;

/// Ends the program with the status: the exit action, then DosExit
/// (EndRuntimeProgram over this runtime's ExitRuntimeProcess).
[[noreturn]] inline void EndOs2Program(int status) { EndRuntimeProgram(status); }
/// Writes bytes to a file handle (1 standard output, 2 standard error); a
/// failure is not told.
void WriteOs2Handle(uint32_t handle, const char* bytes, size_t size);
/// WriteOs2Handle with each LF written as CR LF, as OS/2 texts have it (a
/// CR already before it stays alone).
void WriteOs2Text(uint32_t handle, const char* bytes, size_t size);
/// What the exception handler around the run does at a Ctrl-C or
/// Ctrl-Break (XCPT_SIGNAL), before OS/2 ends the program.
void SetOs2SignalAction(void (*action)());
