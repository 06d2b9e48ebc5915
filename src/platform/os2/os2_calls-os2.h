// The OS/2 calls the OS/2 build makes: the 32-bit DOSCALLS, imported by
// ordinal (the converter, elf-to-lx, makes an import fixup of each
// os2import.MODULE.ORDINAL symbol), in OS/2's _System convention: the
// arguments on the stack, the caller removes them, the result in EAX.
#pragma once

#include <cstddef>
#include <cstdint>

namespace os2 {

using Ulong = uint32_t;
using ApiRet = uint32_t;
using FileHandle = uint32_t;

/// DosGetDateTime's record.
struct DateTime {
  uint8_t Hours, Minutes, Seconds, Hundredths;
  uint8_t Day, Month;
  uint16_t Year;
  int16_t TimeZone;
  uint8_t Weekday;
};

// DosOpen's actions and modes.
constexpr Ulong kOpenActionFailIfNew = 0x0000;
constexpr Ulong kOpenActionCreateIfNew = 0x0010;
constexpr Ulong kOpenActionOpenIfExists = 0x0001;
constexpr Ulong kOpenActionReplaceIfExists = 0x0002;
constexpr Ulong kOpenActionFailIfExists = 0x0000;
constexpr Ulong kOpenAccessReadOnly = 0x0000;
constexpr Ulong kOpenAccessWriteOnly = 0x0001;
constexpr Ulong kOpenAccessReadWrite = 0x0002;
constexpr Ulong kOpenShareDenyNone = 0x0040;
constexpr Ulong kOpenShareDenyWrite = 0x0020;
constexpr Ulong kOpenFlagsNoInherit = 0x0080;
constexpr Ulong kOpenFlagsFailOnError = 0x2000;
// DosSetFilePtr's origins.
constexpr Ulong kFileBegin = 0;
constexpr Ulong kFileCurrent = 1;
constexpr Ulong kFileEnd = 2;
// DosAllocMem's flags.
constexpr Ulong kPageRead = 0x0001;
constexpr Ulong kPageWrite = 0x0002;
constexpr Ulong kPageCommit = 0x0010;
// DosExit: end every thread of the process.
constexpr Ulong kExitProcess = 1;
// DosQuerySysInfo: the milliseconds since the system started.
constexpr Ulong kQsvMsCount = 14;
// DosQueryPathInfo's standard information (FILESTATUS3): its size and
// where its attributes are.
constexpr Ulong kStandardInformation = 1;
constexpr size_t kFileStatusBytes = 24;
constexpr size_t kFileAttributesAt = 20;
// The exception that a Ctrl-C or Ctrl-Break raises, and a handler's answers.
constexpr Ulong kXcptSignal = 0xC0010003;
constexpr Ulong kXcptContinueSearch = 0;
// DosResetBuffer: every handle of the process.
constexpr FileHandle kAllHandles = 0xFFFFFFFF;

}  // namespace os2

extern "C" {
[[noreturn]] void DosExit(os2::Ulong action, os2::Ulong result) __asm__("os2import.DOSCALLS.234");
os2::ApiRet DosWrite(os2::FileHandle file, const void* bytes, os2::Ulong count, os2::Ulong* written)
    __asm__("os2import.DOSCALLS.282");
os2::ApiRet DosRead(os2::FileHandle file, void* bytes, os2::Ulong count, os2::Ulong* read)
    __asm__("os2import.DOSCALLS.281");
os2::ApiRet DosOpen(const char* name, os2::FileHandle* file, os2::Ulong* action, os2::Ulong size, os2::Ulong attributes,
                    os2::Ulong openFlags, os2::Ulong openMode, void* extendedAttributes) __asm__("os2import.DOSCALLS.273");
os2::ApiRet DosClose(os2::FileHandle file) __asm__("os2import.DOSCALLS.257");
os2::ApiRet DosDelete(const char* name) __asm__("os2import.DOSCALLS.259");
os2::ApiRet DosMove(const char* from, const char* to) __asm__("os2import.DOSCALLS.271");
os2::ApiRet DosSetFilePtr(os2::FileHandle file, int32_t distance, os2::Ulong origin, os2::Ulong* position)
    __asm__("os2import.DOSCALLS.256");
os2::ApiRet DosResetBuffer(os2::FileHandle file) __asm__("os2import.DOSCALLS.254");
os2::ApiRet DosAllocMem(void** block, os2::Ulong size, os2::Ulong flags) __asm__("os2import.DOSCALLS.299");
os2::ApiRet DosQuerySysInfo(os2::Ulong first, os2::Ulong last, void* values, os2::Ulong size)
    __asm__("os2import.DOSCALLS.348");
os2::ApiRet DosGetDateTime(os2::DateTime* now) __asm__("os2import.DOSCALLS.230");
os2::ApiRet DosSleep(os2::Ulong milliseconds) __asm__("os2import.DOSCALLS.229");
os2::ApiRet DosQueryHType(os2::FileHandle file, os2::Ulong* type, os2::Ulong* attributes)
    __asm__("os2import.DOSCALLS.224");
os2::ApiRet DosQueryPathInfo(const char* path, os2::Ulong level, void* information, os2::Ulong size)
    __asm__("os2import.DOSCALLS.223");
os2::ApiRet DosSetExceptionHandler(void* registration) __asm__("os2import.DOSCALLS.354");
os2::ApiRet DosUnsetExceptionHandler(void* registration) __asm__("os2import.DOSCALLS.355");
os2::ApiRet DosSetSignalExceptionFocus(os2::Ulong on, os2::Ulong* times) __asm__("os2import.DOSCALLS.378");
os2::ApiRet DosAcknowledgeSignalException(os2::Ulong signal) __asm__("os2import.DOSCALLS.418");
}

namespace os2 {

/// The 16:16 address (tiled selector, offset) of a flat address, for a
/// 16-bit call: DosFlatToSel, which takes and gives its value in EAX.
inline Ulong FlatToSel(const void* address) {
  Ulong tiled;
  asm volatile("call os2import.DOSCALLS.425" : "=a"(tiled) : "a"(address) : "ecx", "edx", "memory", "cc");
  return tiled;
}

}  // namespace os2
