// How a run ends on the POSIX and Windows hosts: by an exception that
// unwinds the stack, so that every destructor on the way (the temporary
// file's removal, the clean-ups of RunCleanup) runs.
#include "platform/fatal.h"

#include <new>
#include <stdexcept>

void EndProgram(int status) { throw ProgramEnd{status}; }

bool RunStep(void (*step)(void*), void* context, int& status) {
  try {
    step(context);
  } catch (const ProgramEnd& end) {
    status = end.Status;
    return false;
  }
  return true;
}

int RunUntilEnd(void (*steps)()) {
  try {
    steps();
  } catch (const ProgramEnd& end) {
    return end.Status;
  } catch (const std::bad_alloc&) {
    // The stack is unwound (the temporary file removed) on the way here.
    return RecordOutOfMemory();
  }
  return 0;
}

void FailOutOfRange(const char* what) { throw std::out_of_range(what); }
