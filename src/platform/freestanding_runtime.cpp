// The runtime that the programs built without a C library share (the DOS
// and the OS/2 builds): the memory and text functions the compiler and the
// C++ headers call, the 64-bit helpers a 32-bit processor needs, the heap's
// blocks in the room the host gives it, the formatted output into a
// buffer, and the C++ library's failure hooks, which end the run through
// the host.
#include "platform/freestanding_runtime.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>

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
  if (d == 0) FailRuntime("division by zero");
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
void __cxa_pure_virtual() { FailRuntime("pure virtual call"); }

}  // extern "C"

// The heap: blocks from the start of the host's room up to its limit, each
// after a header with its size. Freed blocks go on a list in the order of
// their addresses and merge with their free neighbours, and those that
// reach the top give their room back to it: a vector that grows leaves no
// holes too small for its next size. A request takes the first block that
// holds it, split where the rest is worth a block of its own.
namespace {

struct BlockHeader {
  uint32_t Size;  // bytes after the header
  BlockHeader* NextFree;
};

// The least room a split leaves for the second block's bytes.
constexpr uint32_t kLeastSplitBytes = 16;

BlockHeader* FreeBlocks = nullptr;
char* HeapTop = nullptr;
char* HeapLimit = nullptr;

uint32_t Rounded(size_t size) { return (static_cast<uint32_t>(size) + 3u) & ~3u; }

char* EndOf(BlockHeader* block) { return reinterpret_cast<char*>(block + 1) + block->Size; }

// Takes the block into the one before it when that one ends where it
// starts.
void MergeInto(BlockHeader* before, BlockHeader* block) {
  if (EndOf(before) != reinterpret_cast<char*>(block)) return;
  before->Size += sizeof(BlockHeader) + block->Size;
  before->NextFree = block->NextFree;
}

}  // namespace

void* HeapAllocate(size_t size) {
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
  if (HeapTop == nullptr) {
    HeapRoom(HeapTop, HeapLimit);
    HeapTop = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(HeapTop) + 3u) & ~uintptr_t{3});
  }
  if (static_cast<size_t>(HeapLimit - HeapTop) < sizeof(BlockHeader) + wanted) return nullptr;
  auto* block = reinterpret_cast<BlockHeader*>(HeapTop);
  block->Size = wanted;
  HeapTop += sizeof(BlockHeader) + wanted;
  return block + 1;
}

void HeapFree(void* p) {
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

void* operator new(size_t size) {
  void* p = HeapAllocate(size);
  if (p == nullptr) EndForLackOfMemory();
  return p;
}
void* operator new[](size_t size) { return operator new(size); }
// The sort's temporary buffer asks without failing, and does with less.
const std::nothrow_t std::nothrow{};
void* operator new(size_t size, const std::nothrow_t&) noexcept { return HeapAllocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return HeapAllocate(size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { HeapFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { HeapFree(p); }
void operator delete(void* p) noexcept { HeapFree(p); }
void operator delete[](void* p) noexcept { HeapFree(p); }
void operator delete(void* p, size_t) noexcept { HeapFree(p); }
void operator delete[](void* p, size_t) noexcept { HeapFree(p); }

// What the C++ headers call where they would throw.
namespace std {
void __throw_length_error(const char*) { FailRuntime("Runtime error 201: length error"); }
void __throw_logic_error(const char*) { FailRuntime("Runtime error 201: logic error"); }
void __throw_out_of_range(const char*) { FailRuntime("Runtime error 201: out of range"); }
void __throw_out_of_range_fmt(const char*, ...) { FailRuntime("Runtime error 201: out of range"); }
void __throw_invalid_argument(const char*) { FailRuntime("Runtime error 201: invalid argument"); }
void __throw_bad_alloc() { EndForLackOfMemory(); }
void __throw_bad_array_new_length() { FailRuntime("Runtime error 203: out of memory"); }
void __throw_bad_function_call() { FailRuntime("Runtime error 210: bad call"); }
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

}  // namespace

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
      default: FailRuntime("format not supported");
    }
  }
  if (room > 0) to[sink.Length < room ? sink.Length : room - 1] = 0;
  return sink.Length;
}

extern "C" {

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

}  // extern "C"

namespace {

// The ending's own clean-ups, done once.
void (*ExitAction)() = nullptr;

}  // namespace

void SetRuntimeExitAction(void (*action)()) { ExitAction = action; }

void EndRuntimeProgram(int status) {
  if (void (*action)() = ExitAction) {
    ExitAction = nullptr;
    action();
  }
  ExitRuntimeProcess(static_cast<uint8_t>(status));
}
