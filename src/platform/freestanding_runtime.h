// The runtime that the programs built without a C library share
// (freestanding_runtime.cpp, in the DOS and the OS/2 builds), and what each
// host's runtime gives it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

/// Ends the program with the status, through the host (its exit action,
/// then the system).
[[noreturn]] void EndRuntimeProgram(int status);
/// What EndRuntimeProgram does first, once (DOS: the interrupt vectors
/// restored).
void SetRuntimeExitAction(void (*action)());
/// The host's end of the process with the status (its system call).
[[noreturn]] void ExitRuntimeProcess(uint8_t status);
/// Ends the program for a fault of its own (a bound crossed, a format not
/// known): the host's runtime error, which names it.
[[noreturn]] void FailRuntime(const char* what);
/// Ends the program when the heap cannot give a block that new asks for:
/// as a runtime error, unless the program brings its own ending (a strong
/// definition replaces the host runtime's weak one).
[[noreturn]] void EndForLackOfMemory();
/// The host's room for the heap, asked for once, at the first block that
/// the heap cannot give from its free ones: from start up to limit.
void HeapRoom(char*& start, char*& limit);
/// A block of at least size bytes, or null where the heap's room is full.
void* HeapAllocate(size_t size);
/// Gives a block back to the heap (null: nothing).
void HeapFree(void* p);
/// The text of the printf-style format in to, cut to room bytes with its
/// ending zero (where room > 0); the length of the whole text.
size_t FormatInto(char* to, size_t room, const char* format, va_list arguments);

// Always inline, in each host's runtime: as calls into the shared runtime,
// or left to the compiler's choice, they cost KAVRO.EXE's code segment
// bytes that it has not.

/// Writes size bytes through write(piece, length), each LF that no CR
/// comes before written as CR LF, as DOS and OS/2 want a text's lines.
template <typename Write>
[[gnu::always_inline]] inline void WriteWithCrLf(const char* bytes, size_t size, Write write) {
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != '\n' || (i > 0 && bytes[i - 1] == '\r')) continue;
    write(bytes + start, i - start);
    write("\r\n", 2);
    start = i + 1;
  }
  write(bytes + start, size - start);
}

/// Splits text[from, end) at its blanks and controls (made zeros) into
/// words[argc...], argc counting them, up to maxWords words in all.
[[gnu::always_inline]] inline void SplitIntoWords(char* text, size_t from, size_t end, char** words, int& argc,
                                                  int maxWords) {
  for (size_t i = from; i < end && argc < maxWords;) {
    while (i < end && static_cast<unsigned char>(text[i]) <= ' ') text[i++] = 0;
    if (i == end) break;
    words[argc++] = text + i;
    while (i < end && static_cast<unsigned char>(text[i]) > ' ') ++i;
  }
}
