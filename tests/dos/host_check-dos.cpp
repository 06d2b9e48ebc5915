// HOSTCHK REPORT: runs the DOS host parts under DOS (the file service over
// int 21h, the bulletin's replacement, the run's ending without exceptions,
// the clock, Ctrl-Break and the console in video memory) on the files that
// the test put beside it, and writes one line per check to REPORT, each
// "NAME VALUE", for the Linux test to compare. The screen it leaves is
// saved by SCRDUMP afterwards.
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos/dos_calls-dos.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/signals.h"

#include <string>

namespace {

std::string Report;
// The records of BIG.DAT and PARTIAL.DAT, as the test writes them.
constexpr size_t kRecordSize = 118;

void Line(const char* name, const std::string& value) {
  Report += name;
  Report += ' ';
  Report += value;
  Report += "\r\n";
}

std::string Number(uint64_t n) { return std::to_string(n); }

// The failure code of opening the path, 0 when it opens.
std::string OpenCode(const char* path) {
  RecordFile file;
  IoFailure failure;
  if (TryOpenRecordFile(file, path, 1, failure)) return "0";
  return Number(static_cast<uint64_t>(failure.Code)) + (failure.Reason.empty() ? "" : " " + failure.Reason);
}

// The file's records read in blocks: their count and the sum of
// their bytes.
std::string ReadInBlocks(const char* path) {
  RecordFile file;
  OpenRecordFile(file, path, kRecordSize);
  uint64_t records = 0;
  uint32_t sum = 0;
  for (uint64_t left = RecordCount(file); left > 0;) {
    const std::span<const uint8_t> block = ReadRecords(file, 1000);
    for (uint8_t byte : block) sum += byte;
    records += block.size() / kRecordSize;
    left -= block.size() / kRecordSize;
  }
  CloseFile(file);
  return Number(records) + " " + Number(sum);
}

std::string TextOf(const char* path) {
  TextFile file;
  if (!TryOpenText(file, path)) return "absent";
  std::string text;
  do {
    text += "[" + ReadAnyLine(file, 80) + "]";
  } while (!AtEndOfText(file));
  CloseText(file);
  return text;
}

bool CleanupDone = false;
const char* ReplacedPath = "OUT.ANS";

void ShortRead() {
  const RunCleanup noted([](void*) { CleanupDone = true; }, nullptr);
  RecordFile file;
  OpenRecordFile(file, "PARTIAL.DAT", kRecordSize);
  SeekRecord(file, RecordCount(file));
  ReadRecord(file);
}

void Replace() {
  TextFile file;
  CreateText(file, ReplacedPath);
  WriteFileText(file, "new");
  EndFileLine(file);
  CloseText(file);
}

void AbandonHalfWay() {
  TextFile file;
  CreateText(file, ReplacedPath);
  WriteFileText(file, "partial");
  EndProgram(7);
}

void CreateInMissingDirectory() {
  TextFile file;
  CreateText(file, "NODIR\\OUT.ANS");
}

// A step inside a step: the inner one's end leaves the outer one going, with
// the outer one's clean-up still owed until it ends.
std::string Nested;
void InnerAndOuter() {
  const RunCleanup outer([](void*) { Nested += " outer-cleaned"; }, nullptr);
  int status = 0;
  const bool completed = RunStep(
      [](void*) {
        const RunCleanup inner([](void*) { Nested += " inner-cleaned"; }, nullptr);
        EndProgram(5);
      },
      nullptr, status);
  Nested += completed ? " completed" : " ended " + std::to_string(status);
}

void DrawAndBreak() {
  ResetConsole();
  SetForeground(11);
  WriteText("HOSTCHK");
  EndLine();
  // As the keyboard's Ctrl-Break would: the next output ends the run.
  asm volatile("int $0x1B" ::: "memory");
  WriteText("not shown");
}

}  // namespace

extern "C" void DosBreakHandler();

namespace {

// Whether the Ctrl-Break vector leads to this program's handler already (a
// run before that did not give it back would leave it so).
std::string BreakVectorOwner() {
  const uint32_t handler = HandlerVector(DosBreakHandler);
  return DosVector(0x1B) == handler ? "this program's" : "another's";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  Line("vector", BreakVectorOwner());
  InstallBreakFlagHandler();
  StartConsoleOutput();
  InitConsoleModel();
  Line("attribute", Number(NormalAttribute));
  Line("missing", OpenCode("NOFILE.DAT"));
  Line("nodir", OpenCode("NODIR\\X.DAT"));
  Line("device", OpenCode("NUL"));
  Line("blocks", ReadInBlocks("BIG.DAT"));
  Line("short", Number(RunUntilEnd(ShortRead)) + (CleanupDone ? " cleaned" : " left"));
  Line("before", TextOf(ReplacedPath));
  Line("replace", Number(RunUntilEnd(Replace)) + " " + TextOf(ReplacedPath) + " " + OpenCode("OUT.$$$"));
  Line("abandon", Number(RunUntilEnd(AbandonHalfWay)) + " " + TextOf(ReplacedPath) + " " + OpenCode("OUT.$$$"));
  Line("createfail", Number(RunUntilEnd(CreateInMissingDirectory)));
  const int nestedStatus = RunUntilEnd(InnerAndOuter);
  Line("nested", Number(static_cast<uint64_t>(nestedStatus)) + Nested);
  Line("lines", TextOf("LINES.TXT"));
  Line("words", SystemErrorText(kAccessDenied) + "; " + SystemErrorText(kDiskWriteError) + "; " + SystemErrorText(87));
  const TimeOfDay time = ReadTimeOfDay();
  Line("clock", time.Hours < 24 && time.Minutes < 60 && time.Seconds < 60 && time.Hundredths < 100 ? "valid" : "invalid");
  const int64_t start = ReadMonotonicMilliseconds();
  WaitForClockStep();
  Line("clockstep", ReadMonotonicMilliseconds() > start ? "forward" : "still");
  Line("break", Number(RunUntilEnd(DrawAndBreak)));
  FinishConsoleOutput();

  const DosRegisters created = CallDos({.Ax = 0x3C00, .Cx = 0, .Dx = OffsetOf(argv[1])});
  if (created.Carry) return 2;
  CallDos({.Ax = 0x4000, .Bx = created.Ax, .Cx = static_cast<uint16_t>(Report.size()), .Dx = OffsetOf(Report.data())});
  CallDos({.Ax = 0x3E00, .Bx = created.Ax});
  return 0;
}
