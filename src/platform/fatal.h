// The one failure path of the program, and how a run ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The I/O error codes that the programs report, as DOS numbers them.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
/// The run needed more memory than the host gave it.
constexpr int kInsufficientMemory = 8;
/// Any failing read or close, a read past the end or a short one included.
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;
/// The status after Ctrl-Break.
constexpr int kBreakStatus = 255;

/// The failing operation; its number is the location in the error line.
enum class IoOperation : uint16_t {
  OpenRecordFile = 0x0010,
  ReadRecord = 0x0020,
  SeekRecord = 0x0030,
  CloseFile = 0x0040,
  OpenText = 0x0050,
  ReadText = 0x0060,
  CloseText = 0x0070,
  CreateText = 0x0080,
  WriteText = 0x0090,
  FinishText = 0x00A0,
  Allocate = 0x00B0,  // no file: memory ran out
};

/// How the POSIX and Windows hosts end a run: EndProgram throws it, and
/// RunUntilEnd catches it, so that the stack unwinds on its way (ending.cpp).
struct ProgramEnd {
  int Status;
};

/// Ends the run now with the status; the code after the failing step does
/// not run. Each host ends it its own way (ending.cpp unwinds the stack,
/// ending-freestanding.cpp does the registered clean-ups and jumps), and the
/// innermost RunStep then returns the status.
[[noreturn]] void EndProgram(int status);
/// Runs the step on its context: true when it returns; false, with the
/// status, when EndProgram ended it. Steps may run inside steps.
bool RunStep(void (*step)(void*), void* context, int& status);
/// Runs the steps: 0 when they return, or the status that EndProgram ended
/// them with; where allocations can fail by exception (ending.cpp), one
/// that fails ends them with the status of RecordOutOfMemory.
int RunUntilEnd(void (*steps)());
/// A bound that the code itself should never cross (a programming error):
/// std::out_of_range where exceptions travel; a host without them ends the
/// program.
[[noreturn]] void FailOutOfRange(const char* what);

/// An action done once when its scope ends, however it ends: by the
/// destructor (at the scope's end, and as the stack unwinds where the run
/// ends by an exception) or, on a host whose ending does not unwind, by
/// RunDownTo inside EndProgram. Lives on the stack; the latest registered is
/// done first.
class RunCleanup {
 public:
  RunCleanup(void (*action)(void*), void* context);
  ~RunCleanup();
  RunCleanup(const RunCleanup&) = delete;
  RunCleanup& operator=(const RunCleanup&) = delete;
  /// The latest clean-up registered, null when there is none.
  static RunCleanup* Latest();
  /// Does the clean-ups registered after mark (the Latest of an earlier
  /// moment), latest first, and forgets them.
  static void RunDownTo(RunCleanup* mark);

 private:
  void (*Action)(void*);
  void* Context;
  RunCleanup* Outer;
};

/// What the error report says about a failed operation.
struct IoFailure {
  int Code = 0;
  IoOperation Operation = IoOperation::OpenRecordFile;
  std::string StoredPath;  // as the board stores it
  std::string HostPath;    // as resolved on this host
  int SystemError = 0;     // errno (GetLastError on Windows), or 0 for a short read
  std::string Reason;      // the reason in words, where errno does not say it
  std::string Advice;      // what to do about it, where the program can tell
};

/// Records the failure for the report and ends the run with its code.
[[noreturn]] void FatalIoError(const IoFailure& failure);

/// Keeps some memory aside for the ending of a run that runs out of it (the
/// start of a run).
void HoldMemoryForTheEnding();
/// How much: enough for the screen, the report and the clean-up (each
/// host's fatal-*.cpp, as its heap allows).
extern const size_t kMemoryForTheEnding;
/// Records that the run ran out of memory (an allocation failed), after
/// giving back the memory held for the ending: the status to end with.
int RecordOutOfMemory();

/// The failure that ended the run, if any (Code 0 when none).
const IoFailure& PendingFailure();
/// Forgets a recorded failure (start of a run).
void ClearPendingFailure();

/// Whether a failure is collected instead of ending the run (a check that
/// reports every problem it can); off at the start of a run.
void CollectFailures(bool collect);
bool CollectingFailures();
/// The failures collected, in the order the run met them.
const std::vector<IoFailure>& CollectedFailures();
/// Adds the pending failure to the collected ones and forgets it.
void CollectPendingFailure();
/// Runs step. Its failure ends the run, except while failures are
/// collected: then it is collected, the step is given up and the result is
/// false, so that the caller goes on with the next step. An end without a
/// failure (Ctrl-Break, a signal) ends the run always.
template <typename Step>
bool GoOnPastFailure(Step&& step) {
  if (!CollectingFailures()) {
    step();
    return true;
  }
  auto call = [&step] { step(); };
  int status = 0;
  if (RunStep([](void* context) { (*static_cast<decltype(call)*>(context))(); }, &call, status)) return true;
  if (PendingFailure().Code == 0) EndProgram(status);
  CollectPendingFailure();
  return false;
}

/// The first line of the report in each program's form.
std::string KavroErrorLine(int code, IoOperation operation);
std::string VelsorErrorLine(int code, IoOperation operation);
/// The line in plain words: what failed, the paths and the system's reason.
std::string PlainErrorLine(std::string_view program, const IoFailure& failure);
/// The same without the program's name in front.
std::string PlainErrorText(const IoFailure& failure);

/// The DOS code for a failing open or create with this system error
/// (fatal-posix.cpp: errno; fatal-win32.cpp: Windows' error code); no space
/// left is a disk write error, as for every other operation.
int CodeForOpenError(int systemError);
/// The system's own words for the error, without a line end.
std::string SystemErrorText(int systemError);
/// The current directory's name in UTF-8, for a report; empty where the
/// host cannot tell it.
std::string CurrentDirectoryText();
