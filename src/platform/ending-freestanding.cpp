// How a run ends on a freestanding host (DOS, OS/2), whose build has no
// exceptions, over the runtime that it brings (freestanding_runtime.h):
// EndProgram does the clean-ups registered inside the innermost step
// (RunCleanup), removes the temporary file being written, and jumps back to
// that step's RunStep, which returns the status; the frames in between are
// left without their destructors, which own nothing that the run's ending
// still needs (the system closes the files at exit). Outside every step it
// ends the program.
#include "platform/fatal.h"

#include "platform/file_replacement.h"
#include "platform/freestanding_runtime.h"

namespace {

// The steps running, innermost last: where each one's RunStep resumes.
struct StepStart {
  void* Jump[5];
  RunCleanup* Cleanups;  // the clean-ups registered before the step
};
constexpr int kMaxSteps = 8;
StepStart Steps[kMaxSteps];
// Volatile: read again after the jump, which the compiler cannot see.
volatile int Running = 0;
volatile int EndStatus = 0;

}  // namespace

void EndProgram(int status) {
  const int running = Running;
  // Outside every step, every clean-up registered.
  RunCleanup::RunDownTo(running == 0 ? nullptr : Steps[running - 1].Cleanups);
  // Open files stay open until the system ends the program; the temporary
  // file is closed and deleted now.
  RemoveActiveTemporaryFile();
  if (running == 0) EndRuntimeProgram(status);
  EndStatus = status;
  __builtin_longjmp(Steps[running - 1].Jump, 1);
}

bool RunStep(void (*call)(void*), void* context, int& status) {
  if (Running == kMaxSteps) FailRuntime("steps nested too deep");
  StepStart& step = Steps[Running];
  step.Cleanups = RunCleanup::Latest();
  Running = Running + 1;
  bool completed = true;
  if (__builtin_setjmp(step.Jump) == 0) {
    call(context);
  } else {
    completed = false;
    status = EndStatus;
  }
  Running = Running - 1;
  return completed;
}

int RunUntilEnd(void (*steps)()) {
  int status = 0;
  RunStep([](void* context) { (*static_cast<void (**)()>(context))(); }, &steps, status);
  return status;
}

void FailOutOfRange(const char* what) { FailRuntime(what); }
