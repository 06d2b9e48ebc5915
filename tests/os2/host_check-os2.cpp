// OS2CHK.EXE: the OS/2 build's runtime and OS/2 calls under the OS/2 layer,
// for tests/kavro_os2_test.cpp. It writes one line per check to standard
// output, "NAME VALUE...", and ends with status 7; the test reads the lines
// and the final VIO screen. Files are made in C:\ (the test's directory).
#include "platform/os2/os2_calls-os2.h"
#include "platform/os2/vio_calls-os2.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kStatus = 7;

// The line goes through %s, so a percent sign in an argument is printed as it stands.
void Report(const std::string& line) { std::fprintf(stdout, "%s\n", line.c_str()); }
std::string Number(unsigned value) { return std::to_string(value); }

// Gives the first error of opening or writing, 0 when both succeed. An existing file is replaced,
// so files left by an earlier run don't stop this one.
os2::ApiRet WriteFile(const char* name, const std::string& bytes) {
  os2::FileHandle file = 0;
  os2::Ulong action = 0;
  os2::ApiRet result = DosOpen(name, &file, &action, 0, 0, os2::kOpenActionCreateIfNew | os2::kOpenActionReplaceIfExists,
                               os2::kOpenAccessWriteOnly | os2::kOpenShareDenyWrite, nullptr);
  if (result != 0) return result;
  os2::Ulong written = 0;
  result = DosWrite(file, bytes.data(), static_cast<os2::Ulong>(bytes.size()), &written);
  DosClose(file);
  return result;
}

os2::ApiRet OpenToRead(const char* name, os2::FileHandle& file) {
  os2::Ulong action = 0;
  return DosOpen(name, &file, &action, 0, 0, os2::kOpenActionOpenIfExists | os2::kOpenActionFailIfNew,
                 os2::kOpenAccessReadOnly | os2::kOpenShareDenyNone, nullptr);
}

// Two upper-case digits a byte, without separators: 0x4F, 0x1E becomes "4F1E".
std::string Hex(const uint8_t* bytes, size_t size) {
  std::string text;
  char digits[4];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    text += digits;
  }
  return text;
}

// VIO calls from ever deeper in the stack, 3 KB a level over more than a
// 64 KB tile: some of them start near a tile's bottom, where the thunk
// moves the frame below it. The number of calls that gave the cursor set.
unsigned CallsFromDepth(int level) {
  // Volatile, so the accesses to the array are kept. Starting at level 29 there are 30 frames,
  // about 90 KB of stack.
  volatile char room[3 * 1024];
  room[0] = static_cast<char>(level);
  unsigned good = 0;
  uint16_t row = 0, column = 0;
  // The remainder keeps the row within 25 rows: level 29 sets row 4. A call counts only if the
  // position reads back unchanged.
  if (os2::VioSetCurPos(static_cast<uint16_t>(level % 25), 7) == 0 && os2::VioGetCurPos(row, column) == 0 &&
      row == level % 25 && column == 7)
    ++good;
  if (level > 0) good += CallsFromDepth(level - 1);
  // Adds 0 while this frame's byte still holds its level, so a frame overwritten by the deeper
  // calls alters the total. Undamaged, with every call good, the total from level 29 is 30.
  return good + static_cast<unsigned>(room[0] - level);
}

void CheckScreen() {
  os2::VioMode mode;
  const uint16_t got = os2::VioGetMode(mode);
  Report("mode " + Number(got) + " " + Number(mode.Columns) + " " + Number(mode.Rows));
  Report("setmode " + Number(os2::VioSetMode(mode.Columns, mode.Rows)));
  Report("setmode-other " + Number(os2::VioSetMode(40, 25)));
  uint8_t cells[16];
  uint16_t size = 2;
  os2::VioReadCellStr(cells, size, 0, 0);
  Report("first-cell " + Hex(cells, size));
  os2::VioWrtCharStrAtt("OS/2", 4, 2, 5, 0x1E);
  os2::VioWrtNCell('x', 0x4F, 3, 3, 0);
  // Eight bytes are four cells of character and attribute: "OS/2" in 0x1E reads back as
  // 4F1E531E2F1E321E.
  size = 8;
  os2::VioReadCellStr(cells, size, 2, 5);
  Report("readback " + Hex(cells, size));
  Report("deep-calls " + Number(CallsFromDepth(29)));
  os2::VioSetCurPos(10, 0);
  // From row 10, column 0, the carriage return and line feed lead to row 11, and C leaves the
  // cursor at column 1.
  os2::VioWrtTTY("AB\r\nC", 5);
  uint16_t row = 0, column = 0;
  os2::VioGetCurPos(row, column);
  Report("tty-cursor " + Number(row) + " " + Number(column));
}

// Samples the clock 40 times, 7 ms apart, and counts the different hundredths; a clock that moves
// in coarse steps gives a low count.
void CheckClock() {
  bool seen[100] = {};
  unsigned distinct = 0;
  for (int i = 0; i < 40; ++i) {
    os2::DateTime now{};
    DosGetDateTime(&now);
    // The range test comes first because the value indexes seen.
    if (now.Hundredths < 100 && !seen[now.Hundredths]) {
      seen[now.Hundredths] = true;
      ++distinct;
    }
    DosSleep(7);
  }
  Report("hundredths-seen " + Number(distinct));
  os2::Ulong before = 0, after = 0;
  DosQuerySysInfo(os2::kQsvMsCount, os2::kQsvMsCount, &before, sizeof before);
  DosSleep(250);
  DosQuerySysInfo(os2::kQsvMsCount, os2::kQsvMsCount, &after, sizeof after);
  Report("ms-elapsed " + Number(after - before));
}

void CheckFiles() {
  Report("write " + Number(WriteFile("C:\\OLD.TXT", "old")) + " " + Number(WriteFile("C:\\NEW.TXT", "new bytes")));
  // The order matters: the next move needs NEW.TXT still there, so it succeeds only if this one is
  // refused.
  Report("move-onto-existing " + Number(DosMove("C:\\NEW.TXT", "C:\\OLD.TXT")));
  Report("move-to-free " + Number(DosMove("C:\\NEW.TXT", "C:\\MOVED.TXT")));
  os2::FileHandle file = 0;
  Report("open-missing-file " + Number(OpenToRead("C:\\NONE.TXT", file)));
  Report("open-missing-directory " + Number(OpenToRead("C:\\NODIR\\X.TXT", file)));
  Report("delete-missing-directory " + Number(DosDelete("C:\\NODIR\\X.TXT")));
  Report("delete-missing-file " + Number(DosDelete("C:\\NONE.TXT")));
  // If MOVED.TXT can't be opened, the reset-all and read-from-4 lines are absent rather than
  // showing an error code.
  if (OpenToRead("C:\\MOVED.TXT", file) == 0) {
    Report("reset-all " + Number(DosResetBuffer(os2::kAllHandles)));
    char bytes[32] = {};
    os2::Ulong read = 0;
    os2::Ulong position = 0;
    DosSetFilePtr(file, 4, os2::kFileBegin, &position);
    DosRead(file, bytes, sizeof bytes - 1, &read);
    DosClose(file);
    // The length is the count DosRead gave: from offset 4, "new bytes" yields "bytes".
    Report("read-from-4 " + std::string(bytes, read));
  }
}

void CheckRuntime(int argc, char** argv) {
  std::string words = Number(static_cast<unsigned>(argc));
  // A bar separates the arguments after the first, so one with spaces stays recognisable: "a b"
  // and "c" give "3 a b|c".
  for (int i = 1; i < argc; ++i) words += std::string(i == 1 ? " " : "|") + argv[i];
  Report("arguments " + words);
  // About 4 MB of heap; the sum is 5242880, reported as "5242 880".
  std::vector<uint32_t> big(1u << 20, 5);
  uint64_t sum = 0;
  for (uint32_t value : big) sum += value;
  Report("heap " + std::to_string(sum / 1000) + " " + std::to_string(sum % 1000));
  char text[32];
  // The last value needs more than 32 bits. The text is "00042|ab |ff|-5000000000", which fits the
  // buffer.
  std::snprintf(text, sizeof text, "%05d|%-3s|%x|%lld", 42, "ab", 255u, -5000000000LL);
  Report(std::string("format ") + text);
}

}  // namespace

int main(int argc, char** argv) {
  CheckRuntime(argc, argv);
  CheckClock();
  CheckFiles();
  CheckScreen();
  return kStatus;
}
