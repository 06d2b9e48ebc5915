// What DOS error codes mean to the program: DOS's own numbers, which the
// program reports as they are.
#include "platform/fatal.h"
#include "platform/warnings.h"

#include "platform/dos/runtime-dos.h"

#include <cstdio>

// The DOS heap is some 24 KB: a little is enough for the error lines.
const size_t kMemoryForTheEnding = 1024;

// The warnings' share of the heap: some 20 of the longest paths.
const size_t kWarningBytes = 3 * 1024;

int CodeForOpenError(int systemError) { return systemError; }

namespace {

// DOS's error codes in words, as a sysop looks them up: each entry a code
// byte, then its words, ended by a NUL; and 101, the program's own code
// for a write that found the disk full.
constexpr char kErrorWords[] =
    "\x01" "invalid function\0"
    "\x02" "file not found\0"
    "\x03" "path not found\0"
    "\x04" "too many open files\0"
    "\x05" "access denied\0"
    "\x06" "invalid handle\0"
    "\x08" "not enough memory\0"
    "\x0C" "invalid access code\0"
    "\x0F" "invalid drive\0"
    "\x11" "not the same drive\0"
    "\x13" "disk write-protected\0"
    "\x15" "drive not ready\0"
    "\x17" "data error (CRC)\0"
    "\x1D" "write fault\0"
    "\x1E" "read fault\0"
    "\x1F" "general failure\0"
    "\x20" "sharing violation\0"
    "\x21" "lock violation\0"
    "\x27" "disk full\0"
    "\x50" "file exists\0"
    "\x52" "cannot make directory entry\0"
    "\x65" "disk full\0";

}  // namespace

// "file not found (DOS error 2)": the words, and the number beside them;
// "disk full (error 101)".
std::string SystemErrorText(int systemError) {
  const char* words = "";
  const char* open = "";
  const char* close = "";
  for (const char* entry = kErrorWords; *entry != 0; ++entry) {
    if (static_cast<unsigned char>(*entry) == systemError) {
      words = entry + 1;
      open = " (";
      close = ")";
    }
    while (*++entry != 0) {
    }
  }
  // The program's own codes (100 and up) are no DOS errors.
  char text[48];
  std::snprintf(text, sizeof text, "%s%s%s %d%s", words, open, systemError < kDiskReadError ? "DOS error" : "error",
                systemError, close);
  return text;
}

std::string CurrentDirectoryText() { return {}; }

// The run ends as on the other hosts when memory runs out: status 8, with
// its error line, through the registered clean-ups (the temporary file
// removed, the old bulletin kept).
void EndForLackOfMemory() { EndProgram(RecordOutOfMemory()); }
