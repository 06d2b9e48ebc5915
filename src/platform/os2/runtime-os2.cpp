// The OS/2 build's own runtime, in place of a C library: the start of the
// program from its LX entry point with OS/2's command line, its end through
// DosExit, the heap's room from DosAllocMem, the writes to standard output
// and error; the rest is the runtime it shares with the DOS build
// (freestanding_runtime.cpp).
#include "platform/os2/runtime-os2.h"

#include "platform/os2/os2_calls-os2.h"

#include <cstdarg>
#include <cstdio>

extern "C" {
// Set by the linker script: the constructors.
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();
size_t strlen(const char* s);
}
// Not special in a freestanding build: an ordinary function (src/driver/main.cpp).
int main(int argc, char** argv);

namespace {

constexpr int kMaxWords = 64;
// The command line's room: OS/2's own limit is smaller.
constexpr size_t kCommandLineBytes = 1024;
// The heap's room, committed at once (OS/2 takes swap space for it): a run
// needs little (the DOS build runs in 24 KB), 16 MB leaves it far more
// than a board's warnings and buffers take; halved where OS/2 refuses it,
// down to the least.
constexpr uint32_t kHeapBytes = 16u << 20;
constexpr uint32_t kLeastHeapBytes = 1u << 20;

char* ArgumentWords[kMaxWords + 1];
char CommandLine[kCommandLineBytes];

void (*SignalAction)() = nullptr;

// An exception registration record, as OS/2 chains them on the stack.
struct ExceptionRegistration {
  ExceptionRegistration* Previous;
  uint32_t (*Handler)(const uint32_t* report, ExceptionRegistration*, void* context, void*);
};
// The report's flags of an unwinding, when no action is due.
constexpr uint32_t kUnwinding = 0x02 | 0x04;

// At a Ctrl-C or Ctrl-Break: the signal action once, then OS/2's own
// handling, which ends the program.
uint32_t ExceptionHandler(const uint32_t* report, ExceptionRegistration*, void*, void*) {
  if (report[0] == os2::kXcptSignal && (report[1] & kUnwinding) == 0) {
    if (void (*action)() = SignalAction) {
      SignalAction = nullptr;
      action();
    }
  }
  return os2::kXcptContinueSearch;
}

// The program's words: the program's name (OS/2's first string) and the
// arguments (its second), split at blanks. The program splits them again
// itself (SetCommandLine).
int SplitCommandLine(const char* command) {
  int argc = 0;
  size_t at = 0;
  if (command != nullptr) {
    const size_t nameLength = strlen(command);
    const char* tail = command + nameLength + 1;
    for (size_t i = 0; i <= nameLength && at < kCommandLineBytes - 1; ++i) CommandLine[at++] = command[i];
    ArgumentWords[argc++] = CommandLine;
    const size_t tailStart = at;
    for (size_t i = 0; tail[i] != 0 && at < kCommandLineBytes - 1; ++i) CommandLine[at++] = tail[i];
    CommandLine[at] = 0;
    SplitIntoWords(CommandLine, tailStart, at, ArgumentWords, argc, kMaxWords);
  }
  if (argc == 0) {
    CommandLine[0] = 0;
    ArgumentWords[argc++] = CommandLine;
  }
  ArgumentWords[argc] = nullptr;
  return argc;
}

}  // namespace

// The entry point: OS/2 calls it with the module handle, a reserved word,
// the environment and the command line (the program's name and its
// arguments, each ended by a zero) on the stack. The zero-filled data is
// zero already, as OS/2 loads it. The run's exception handler is
// registered on this stack, as OS/2 wants it, and removed before the end.
extern "C" [[noreturn]] __attribute__((section(".text.lx_entry"), used)) void Os2Start(
    uint32_t, uint32_t, const char*, const char* commandLine) {
  for (void (**init)() = __init_array_start; init < __init_array_end; ++init) (*init)();
  const int argc = SplitCommandLine(commandLine);
  ExceptionRegistration registration{nullptr, ExceptionHandler};
  DosSetExceptionHandler(&registration);
  os2::Ulong times = 0;
  DosSetSignalExceptionFocus(1, &times);
  const int status = main(argc, ArgumentWords);
  DosUnsetExceptionHandler(&registration);
  EndOs2Program(status);
}

void SetOs2SignalAction(void (*action)()) { SignalAction = action; }

void ExitRuntimeProcess(uint8_t status) { DosExit(os2::kExitProcess, status); }

void WriteOs2Handle(uint32_t handle, const char* bytes, size_t size) {
  while (size > 0) {
    os2::Ulong written = 0;
    if (DosWrite(handle, bytes, static_cast<os2::Ulong>(size), &written) != 0 || written == 0) return;
    bytes += written;
    size -= written;
  }
}

void WriteOs2Text(uint32_t handle, const char* bytes, size_t size) {
  WriteWithCrLf(bytes, size, [handle](const char* piece, size_t length) { WriteOs2Handle(handle, piece, length); });
}

void FailRuntime(const char* what) {
  WriteOs2Handle(2, what, strlen(what));
  WriteOs2Handle(2, "\r\n", 2);
  EndOs2Program(kOs2InternalErrorStatus);
}

void HeapRoom(char*& start, char*& limit) {
  start = limit = nullptr;
  for (uint32_t bytes = kHeapBytes; bytes >= kLeastHeapBytes; bytes /= 2) {
    void* block = nullptr;
    if (DosAllocMem(&block, bytes, os2::kPageRead | os2::kPageWrite | os2::kPageCommit) == 0 && block != nullptr) {
      start = static_cast<char*>(block);
      limit = start + bytes;
      return;
    }
  }
}

// A program without the run's ending ends as a runtime error; VELSOR's
// ending replaces this.
__attribute__((weak)) void EndForLackOfMemory() { FailRuntime("Runtime error 203: out of memory"); }

extern "C" {

FILE* stderr = reinterpret_cast<FILE*>(uintptr_t{2});
FILE* stdout = reinterpret_cast<FILE*>(uintptr_t{1});

// Standard output and standard error as handles 1 and 2; a line of up to
// 512 bytes at a time.
int fprintf(FILE* stream, const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  size_t length = FormatInto(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length >= sizeof text) length = sizeof text - 1;
  WriteOs2Text(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(stream)), text, length);
  return static_cast<int>(length);
}

}  // extern "C"
