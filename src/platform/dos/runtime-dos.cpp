// The DOS build's own runtime, in place of a C library: the start of the
// program, the memory functions the compiler and the C++ headers call, the
// 64-bit division the compiler calls (a 386 divides 32 bits at most), a
// small heap in the segment's free room, and the C++ library's failure
// hooks, which end the run as a failure does.
#include "platform/dos/dos_calls-dos.h"
#include "platform/dos/runtime-dos.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>

extern "C" {
// Set by the linker script: the zero-filled data, and the constructors.
extern char __bss_start[];
extern char _end[];
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();
// Defined below, with the other functions the compiler may call.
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
  for (size_t i = 0; i < at && argc < kMaxWords;) {
    while (i < at && static_cast<uint8_t>(CommandTail[i]) <= ' ') CommandTail[i++] = 0;
    if (i == at) break;
    ArgumentWords[argc++] = CommandTail + i;
    while (i < at && static_cast<uint8_t>(CommandTail[i]) > ' ') ++i;
  }
  ArgumentWords[argc] = nullptr;
  EndDosProgram(main(argc, ArgumentWords));
}

namespace {

// The ending's own clean-ups (the interrupt vectors), done once.
void (*ExitAction)() = nullptr;

}  // namespace

void SetDosExitAction(void (*action)()) { ExitAction = action; }

void EndDosProgram(int status) {
  if (void (*action)() = ExitAction) {
    ExitAction = nullptr;
    action();
  }
  DosExit(static_cast<uint8_t>(status));
}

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
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != '\n' || (i > 0 && bytes[i - 1] == '\r')) continue;
    WriteDosHandle(handle, bytes + start, i - start);
    WriteDosHandle(handle, "\r\n", 2);
    start = i + 1;
  }
  WriteDosHandle(handle, bytes + start, size - start);
}

bool StandardOutputIsConsole() {
  // int 21h AX=4400h: the device information; a device (bit 7) that is the
  // console's output (bit 1).
  constexpr uint16_t kConsoleOutputDevice = 0x0082;
  const DosRegisters r = CallDos({.Ax = 0x4400, .Bx = 1});
  return !r.Carry && (r.Dx & kConsoleOutputDevice) == kConsoleOutputDevice;
}

void FailDosProgram(const char* what) {
  WriteDosHandle(1, what, strlen(what));
  WriteDosHandle(1, "\r\n", 2);
  EndDosProgram(kDosInternalErrorStatus);
}

extern "C" {

void* memcpy(void* to, const void* from, size_t n) {
  auto* d = static_cast<char*>(to);
  const auto* s = static_cast<const char*>(from);
  while (n-- > 0) *d++ = *s++;
  return to;
}

void* memmove(void* to, const void* from, size_t n) {
  auto* d = static_cast<char*>(to);
  const auto* s = static_cast<const char*>(from);
  if (d < s) {
    while (n-- > 0) *d++ = *s++;
  } else {
    while (n-- > 0) d[n] = s[n];
  }
  return to;
}

void* memset(void* to, int c, size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  while (n-- > 0) *d++ = static_cast<unsigned char>(c);
  return to;
}

int memcmp(const void* a, const void* b, size_t n) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (; n > 0; --n, ++x, ++y)
    if (*x != *y) return *x < *y ? -1 : 1;
  return 0;
}

void* memchr(const void* p, int c, size_t n) {
  const auto* s = static_cast<const unsigned char*>(p);
  for (; n > 0; --n, ++s)
    if (*s == static_cast<unsigned char>(c)) return const_cast<unsigned char*>(s);
  return nullptr;
}

size_t strlen(const char* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

int strcmp(const char* a, const char* b) {
  for (; *a != 0 && *a == *b; ++a, ++b) {
  }
  return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

// 64-bit shifts by a variable count, on 32-bit halves.
uint64_t __ashldi3(uint64_t value, int count) {
  const uint32_t low = static_cast<uint32_t>(value);
  const uint32_t high = static_cast<uint32_t>(value >> 32 & 0xFFFFFFFFu);
  if (count == 0) return value;
  if (count >= 32) return static_cast<uint64_t>(low << (count - 32)) << 32;
  return (static_cast<uint64_t>(high << count | low >> (32 - count)) << 32) | (low << count);
}

uint64_t __lshrdi3(uint64_t value, int count) {
  const uint32_t low = static_cast<uint32_t>(value);
  const uint32_t high = static_cast<uint32_t>(value >> 32 & 0xFFFFFFFFu);
  if (count == 0) return value;
  if (count >= 32) return high >> (count - 32);
  return (static_cast<uint64_t>(high >> count) << 32) | (low >> count | high << (32 - count));
}

// Unsigned 64-bit division by shifting and subtracting.
uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* remainder) {
  if (d == 0) FailDosProgram("division by zero");
  uint64_t quotient = 0;
  uint64_t rest = 0;
  for (int bit = 63; bit >= 0; --bit) {
    rest = rest << 1 | ((n >> bit) & 1);
    if (rest >= d) {
      rest -= d;
      quotient |= uint64_t{1} << bit;
    }
  }
  if (remainder != nullptr) *remainder = rest;
  return quotient;
}

uint64_t __udivdi3(uint64_t n, uint64_t d) { return __udivmoddi4(n, d, nullptr); }

uint64_t __umoddi3(uint64_t n, uint64_t d) {
  uint64_t rest;
  __udivmoddi4(n, d, &rest);
  return rest;
}

int64_t __divdi3(int64_t n, int64_t d) {
  const bool negative = (n < 0) != (d < 0);
  const uint64_t q = __udivdi3(n < 0 ? 0 - static_cast<uint64_t>(n) : n, d < 0 ? 0 - static_cast<uint64_t>(d) : d);
  return negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
}

int64_t __moddi3(int64_t n, int64_t d) {
  const uint64_t r = __umoddi3(n < 0 ? 0 - static_cast<uint64_t>(n) : n, d < 0 ? 0 - static_cast<uint64_t>(d) : d);
  return n < 0 ? -static_cast<int64_t>(r) : static_cast<int64_t>(r);
}

// Static objects' destructors never run: the program ends through DOS.
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
void* __dso_handle = nullptr;
void __cxa_pure_virtual() { FailDosProgram("pure virtual call"); }

}  // extern "C"

// The heap: blocks from the end of the zero-filled data up to the stack's
// room, each after a header with its size. Freed blocks go on a list in
// the order of their addresses and merge with their free neighbours, and
// those that reach the top give their room back to it: a vector that grows
// leaves no holes too small for its next size. A request takes the first
// block that holds it, split where the rest is worth a block of its own.
namespace {

struct BlockHeader {
  uint32_t Size;  // bytes after the header
  BlockHeader* NextFree;
};

// The least room a split leaves for the second block's bytes.
constexpr uint32_t kLeastSplitBytes = 16;

BlockHeader* FreeBlocks = nullptr;
char* HeapTop = nullptr;

uint32_t Rounded(size_t size) { return (static_cast<uint32_t>(size) + 3u) & ~3u; }

char* EndOf(BlockHeader* block) { return reinterpret_cast<char*>(block + 1) + block->Size; }

// Takes the block into the one before it when that one ends where it
// starts.
void MergeInto(BlockHeader* before, BlockHeader* block) {
  if (EndOf(before) != reinterpret_cast<char*>(block)) return;
  before->Size += sizeof(BlockHeader) + block->Size;
  before->NextFree = block->NextFree;
}

// A block of the size, or null when the segment is full.
void* DosAllocate(size_t size) {
  const uint32_t wanted = Rounded(size == 0 ? 1 : size);
  for (BlockHeader** link = &FreeBlocks; *link != nullptr; link = &(*link)->NextFree) {
    BlockHeader* block = *link;
    if (block->Size < wanted) continue;
    *link = block->NextFree;
    if (block->Size >= wanted + sizeof(BlockHeader) + kLeastSplitBytes) {
      // The rest takes the block's place in the list: the order holds.
      auto* rest = reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block + 1) + wanted);
      rest->Size = block->Size - wanted - sizeof(BlockHeader);
      rest->NextFree = block->NextFree;
      *link = rest;
      block->Size = wanted;
    }
    return block + 1;
  }
  if (HeapTop == nullptr) HeapTop = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(_end) + 3u) & ~uintptr_t{3});
  const uintptr_t limit = kSegmentTop - kStackBytes;
  if (reinterpret_cast<uintptr_t>(HeapTop) + sizeof(BlockHeader) + wanted > limit) return nullptr;
  auto* block = reinterpret_cast<BlockHeader*>(HeapTop);
  block->Size = wanted;
  HeapTop += sizeof(BlockHeader) + wanted;
  return block + 1;
}

void DosFree(void* p) {
  if (p == nullptr) return;
  BlockHeader* block = static_cast<BlockHeader*>(p) - 1;
  BlockHeader* before = nullptr;
  BlockHeader** link = &FreeBlocks;
  while (*link != nullptr && *link < block) {
    before = *link;
    link = &before->NextFree;
  }
  block->NextFree = *link;
  *link = block;
  if (block->NextFree != nullptr) MergeInto(block, block->NextFree);
  if (before != nullptr) {
    MergeInto(before, block);
    if (before->NextFree != block) block = before;
  }
  // The last free block, now merged, gives its room back to the top.
  if (block->NextFree == nullptr && EndOf(block) == HeapTop) {
    HeapTop = reinterpret_cast<char*>(block);
    BlockHeader** last = &FreeBlocks;
    while (*last != block) last = &(*last)->NextFree;
    *last = nullptr;
  }
}

}  // namespace

// A program without the run's ending (SCRDUMP) ends as a runtime error;
// KAVRO's ending replaces this (fatal-dos.cpp).
__attribute__((weak)) void EndForLackOfMemory() { FailDosProgram("Runtime error 203: out of memory"); }

void* operator new(size_t size) {
  void* p = DosAllocate(size);
  if (p == nullptr) EndForLackOfMemory();
  return p;
}
void* operator new[](size_t size) { return operator new(size); }
// The sort's temporary buffer asks without failing, and does with less.
const std::nothrow_t std::nothrow{};
void* operator new(size_t size, const std::nothrow_t&) noexcept { return DosAllocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return DosAllocate(size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { DosFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { DosFree(p); }
void operator delete(void* p) noexcept { DosFree(p); }
void operator delete[](void* p) noexcept { DosFree(p); }
void operator delete(void* p, size_t) noexcept { DosFree(p); }
void operator delete[](void* p, size_t) noexcept { DosFree(p); }

// What the C++ headers call where they would throw.
namespace std {
void __throw_length_error(const char*) { FailDosProgram("Runtime error 201: length error"); }
void __throw_logic_error(const char*) { FailDosProgram("Runtime error 201: logic error"); }
void __throw_out_of_range(const char*) { FailDosProgram("Runtime error 201: out of range"); }
void __throw_out_of_range_fmt(const char*, ...) { FailDosProgram("Runtime error 201: out of range"); }
void __throw_invalid_argument(const char*) { FailDosProgram("Runtime error 201: invalid argument"); }
void __throw_bad_alloc() { EndForLackOfMemory(); }
void __throw_bad_array_new_length() { FailDosProgram("Runtime error 203: out of memory"); }
void __throw_bad_function_call() { FailDosProgram("Runtime error 210: bad call"); }
}  // namespace std

// The formatted output that the shared modules use: %d, %u, %x, %X, %s, %c
// and %%, with the flags 0 and -, a width, a precision (".N" or ".*", for
// %s) and the lengths l and ll.
namespace {

struct FormatSink {
  char* To;
  size_t Room;
  size_t Length = 0;
  void Put(char c) {
    if (Length + 1 < Room) To[Length] = c;
    ++Length;
  }
};

void PutPadded(FormatSink& sink, const char* text, size_t size, int width, bool left, char pad) {
  const size_t fill = width > 0 && static_cast<size_t>(width) > size ? static_cast<size_t>(width) - size : 0;
  if (!left)
    for (size_t i = 0; i < fill; ++i) sink.Put(pad);
  for (size_t i = 0; i < size; ++i) sink.Put(text[i]);
  if (left)
    for (size_t i = 0; i < fill; ++i) sink.Put(' ');
}

size_t FormatInto(char* to, size_t room, const char* format, va_list arguments) {
  FormatSink sink{to, room};
  for (const char* f = format; *f != 0; ++f) {
    if (*f != '%') {
      sink.Put(*f);
      continue;
    }
    ++f;
    bool left = false;
    char pad = ' ';
    for (; *f == '-' || *f == '0'; ++f) {
      if (*f == '-') left = true;
      if (*f == '0') pad = '0';
    }
    int width = 0;
    for (; *f >= '0' && *f <= '9'; ++f) width = width * 10 + (*f - '0');
    int precision = -1;
    if (*f == '.') {
      ++f;
      precision = 0;
      if (*f == '*') {
        precision = va_arg(arguments, int);
        ++f;
      } else {
        for (; *f >= '0' && *f <= '9'; ++f) precision = precision * 10 + (*f - '0');
      }
    }
    int longs = 0;
    for (; *f == 'l' || *f == 'z'; ++f) longs += *f == 'l' ? 1 : 0;
    char digits[24];
    size_t size = 0;
    switch (*f) {
      case 's': {
        const char* text = va_arg(arguments, const char*);
        size_t length = 0;
        while (text[length] != 0 && (precision < 0 || length < static_cast<size_t>(precision))) ++length;
        PutPadded(sink, text, length, width, left, ' ');
        continue;
      }
      case 'c': {
        const char c = static_cast<char>(va_arg(arguments, int));
        PutPadded(sink, &c, 1, width, left, ' ');
        continue;
      }
      case 'd':
      case 'u':
      case 'x':
      case 'X': {
        const bool isSigned = *f == 'd';
        const unsigned base = *f == 'x' || *f == 'X' ? 16 : 10;
        const char* numerals = *f == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        uint64_t value;
        bool negative = false;
        if (longs >= 2) {
          const int64_t v = va_arg(arguments, int64_t);
          negative = isSigned && v < 0;
          value = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        } else {
          const uint32_t v = va_arg(arguments, uint32_t);
          negative = isSigned && static_cast<int32_t>(v) < 0;
          value = negative ? 0u - v : v;
        }
        char reversed[24];
        size_t n = 0;
        do {
          reversed[n++] = numerals[value % base];
          value /= base;
        } while (value != 0);
        if (negative) digits[size++] = '-';
        // Zeros go between the sign and the digits.
        if (pad == '0' && !left)
          while (static_cast<int>(size + n) < width) digits[size++] = '0';
        while (n > 0) digits[size++] = reversed[--n];
        PutPadded(sink, digits, size, width, left, ' ');
        continue;
      }
      case '%': sink.Put('%'); continue;
      default: FailDosProgram("format not supported");
    }
  }
  if (room > 0) to[sink.Length < room ? sink.Length : room - 1] = 0;
  return sink.Length;
}

}  // namespace

extern "C" {

FILE* stderr = reinterpret_cast<FILE*>(uintptr_t{2});
FILE* stdout = reinterpret_cast<FILE*>(uintptr_t{1});

int vsnprintf(char* to, size_t room, const char* format, va_list arguments) {
  return static_cast<int>(FormatInto(to, room, format, arguments));
}

int snprintf(char* to, size_t room, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const size_t length = FormatInto(to, room, format, arguments);
  va_end(arguments);
  return static_cast<int>(length);
}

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
