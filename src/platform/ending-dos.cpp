// How a run ends on DOS, which has no exceptions: EndProgram does the
// registered clean-ups (RunCleanup, the temporary file's removal among
// them) and jumps back to RunUntilEnd, which returns the status; the frames
// in between are left without their destructors, which own nothing that
// the run's ending still needs (DOS closes the files at exit).
#include "platform/fatal.h"

#include "platform/file_replacement.h"
#include "platform/runtime-dos.h"

namespace {

void* RunStart[5];
// Volatile: read again after the jump, which the compiler cannot see.
volatile bool Running = false;
volatile int EndStatus = 0;

}  // namespace

void EndProgram(int status) {
  RunCleanup::RunAll();
  // Open files stay open until DOS ends the program; the temporary file
  // is closed and deleted now.
  RemoveActiveTemporaryFile();
  if (!Running) EndDosProgram(status);
  EndStatus = status;
  __builtin_longjmp(RunStart, 1);
}

int RunUntilEnd(void (*steps)()) {
  EndStatus = 0;
  Running = true;
  if (__builtin_setjmp(RunStart) == 0) steps();
  Running = false;
  return EndStatus;
}

void FailOutOfRange(const char* what) { FailDosProgram(what); }
