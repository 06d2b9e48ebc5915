// How a run ends on the POSIX and Windows hosts: by an exception that
// unwinds the stack, so that every destructor on the way (the temporary
// file's removal, the clean-ups of RunCleanup) runs.
#include "platform/fatal.h"

#include <stdexcept>

void EndProgram(int status) { throw ProgramEnd{status}; }

int RunUntilEnd(void (*steps)()) {
  try {
    steps();
  } catch (const ProgramEnd& end) {
    return end.Status;
  }
  return 0;
}

void FailOutOfRange(const char* what) { throw std::out_of_range(what); }
