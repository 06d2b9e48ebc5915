// The DOS build's own runtime, in place of a C library: the start of the
// program, its end, the heap's room in the segment, the writes to standard
// output and error; the rest is the runtime it shares with the OS/2 build
// (freestanding_runtime.cpp).
#include "platform/dos/dos_calls-dos.h"
#include "platform/dos/runtime-dos.h"
#include "platform/freestanding_runtime.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" {
// Set by the linker script: the zero-filled data, and the constructors.
extern char __bss_start[];
extern char _end[];
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();
// In the shared runtime, with the other functions the compiler may call.
size_t strlen(const char* s);
}
// Not special in a freestanding build: an ordinary function (src/driver/main.cpp).
int main(int argc, char** argv);

namespace {

// The room the stack keeps below the segment's top; the heap stays under it.
// KAVRO's runs were measured at about 3.2 KB (the sample board, a board of
// 100,000 records, a long exclusion list); interrupts take their share.
constexpr uint32_t kStackBytes = 8 * 1024;
constexpr uint32_t kSegmentTop = 0xFFF0;
constexpr int kMaxWords = 40;

char* ArgumentWords[kMaxWords + 1];
char CommandTail[128];
char ProgramName[] = "KAVRO";

}  // namespace

// The program segment prefix's command tail, copied by _start: its length,
// then the text, ended by CR. In the data, not the zero-filled part, which
// is cleared after the copy.
extern "C" uint8_t PspTail[128];
__attribute__((section(".data.PspTail"))) uint8_t PspTail[128];

// The entry point. DOS starts the program with DS = ES = the program
// segment prefix (PSP) and SS = the data segment (from the header); CS is
// the code segment. The command tail (PSP:80h, its length and text) is
// copied into the data segment, then DS and ES become the data segment as
// the compiled code expects, and the data segment is kept in the code
// segment too, for the interrupt handlers (DosDataSegment).
asm(R"(
  .section .text.start,"ax",@progbits
  .globl _start
  .globl DosDataSegment
_start:
  cli
  movw %ss, %ax
  movw %ax, %es
  movw $0x80, %si
  movw $PspTail, %di
  movw $128, %cx
  cld
  rep movsb
  movw %ax, %ds
  movw %ax, %cs:DosDataSegment
  movl $0xfff0, %esp
  sti
  xorl %ebp, %ebp
  calll DosStart
  hlt
DosDataSegment:
  .word 0
  .text
)");

extern "C" [[noreturn]] void DosStart() {
  for (char* p = __bss_start; p < _end; ++p) *p = 0;
  for (void (**init)() = __init_array_start; init < __init_array_end; ++init) (*init)();
  // The tail's words: the program splits them again itself (SetCommandLine).
  const uint8_t length = PspTail[0];
  const char* tail = reinterpret_cast<const char*>(PspTail + 1);
  int argc = 0;
  ArgumentWords[argc++] = ProgramName;
  size_t at = 0;
  for (uint8_t i = 0; i < length && i < sizeof CommandTail - 1 && tail[i] != '\r'; ++i) CommandTail[at++] = tail[i];
  CommandTail[at] = 0;
  SplitIntoWords(CommandTail, 0, at, ArgumentWords, argc, kMaxWords);
  ArgumentWords[argc] = nullptr;
  EndDosProgram(main(argc, ArgumentWords));
}

void ExitRuntimeProcess(uint8_t status) { DosExit(status); }

void WriteDosHandle(uint16_t handle, const char* bytes, size_t size) {
  while (size > 0) {
    const uint16_t chunk = size > 0x4000 ? 0x4000 : static_cast<uint16_t>(size);
    const DosRegisters r = CallDos({.Ax = 0x4000, .Bx = handle, .Cx = chunk, .Dx = OffsetOf(bytes)});
    if (r.Carry || r.Ax == 0) return;
    bytes += r.Ax;
    size -= r.Ax;
  }
}

void WriteDosText(uint16_t handle, const char* bytes, size_t size) {
  WriteWithCrLf(bytes, size, [handle](const char* piece, size_t length) { WriteDosHandle(handle, piece, length); });
}

bool StandardOutputIsConsole() {
  // int 21h AX=4400h: the device information; a device (bit 7) that is the
  // console's output (bit 1).
  constexpr uint16_t kConsoleOutputDevice = 0x0082;
  const DosRegisters r = CallDos({.Ax = 0x4400, .Bx = 1});
  return !r.Carry && (r.Dx & kConsoleOutputDevice) == kConsoleOutputDevice;
}

void FailRuntime(const char* what) {
  WriteDosHandle(1, what, strlen(what));
  WriteDosHandle(1, "\r\n", 2);
  EndDosProgram(kDosInternalErrorStatus);
}

// The heap's room: from the end of the zero-filled data up to the stack's.
void HeapRoom(char*& start, char*& limit) {
  start = _end;
  limit = reinterpret_cast<char*>(uintptr_t{kSegmentTop - kStackBytes});
}

// A program without the run's ending (SCRDUMP) ends as a runtime error;
// KAVRO's ending replaces this (fatal-dos.cpp).
__attribute__((weak)) void EndForLackOfMemory() { FailDosProgram("Runtime error 203: out of memory"); }

extern "C" {

FILE* stderr = reinterpret_cast<FILE*>(uintptr_t{2});
FILE* stdout = reinterpret_cast<FILE*>(uintptr_t{1});

// Standard output and standard error as DOS handles 1 and 2; a line of up
// to 512 bytes at a time. What goes to standard error is the report after
// the screen (the error in words, the warnings), and DOS's command
// interpreter redirects standard output alone: it goes to standard output,
// after the runtime error line, so that KAVRO TOPDL > KAVRO.LOG keeps it,
// and, unless standard output is the console, to the screen as well.
int fprintf(FILE* stream, const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  size_t length = FormatInto(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length >= sizeof text) length = sizeof text - 1;
  const uint16_t handle = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(stream));
  WriteDosText(1, text, length);
  if (handle == 2 && !StandardOutputIsConsole()) WriteDosText(2, text, length);
  return static_cast<int>(length);
}

}  // extern "C"
