#include "platform/fatal.h"

#include "platform/messages.h"

#include <cstdio>
#include <memory>
#include <new>

namespace {

IoFailure Pending;
// The innermost clean-up still owed; each holds the one registered before it.
RunCleanup* LatestCleanup = nullptr;
bool Collecting = false;
std::vector<IoFailure> Collected;

std::unique_ptr<char[]> HeldForTheEnding;

// The words for each failing operation in the plain-language report.
const char* OperationWords(IoOperation operation) {
  switch (operation) {
    case IoOperation::OpenRecordFile:
    case IoOperation::OpenText: return "cannot open";
    case IoOperation::ReadRecord:
    case IoOperation::ReadText: return "cannot read";
    case IoOperation::SeekRecord: return "cannot seek in";
    case IoOperation::CloseFile:
    case IoOperation::CloseText: return "cannot close";
    case IoOperation::CreateText: return "cannot create";
    case IoOperation::WriteText: return "cannot write";
    case IoOperation::FinishText: return "cannot finish";
    case IoOperation::Allocate: return "out of memory";
  }
  return "cannot use";
}

// The reason in words where the system gave none.
const char* CodeWords(int code) {
  switch (code) {
    case kFileNotFound: return "file not found";
    case kPathNotFound: return "path not found";
    case kTooManyOpenFiles: return "too many open files";
    case kAccessDenied: return "access denied";
    case kDiskReadError: return "the file ends too soon";
    case kDiskWriteError: return "disk write error";
  }
  return "I/O error";
}

}  // namespace

RunCleanup::RunCleanup(void (*action)(void*), void* context) : Action(action), Context(context), Outer(LatestCleanup) {
  LatestCleanup = this;
}

RunCleanup::~RunCleanup() {
  if (LatestCleanup == this) LatestCleanup = Outer;
  if (Action != nullptr) Action(Context);
}

RunCleanup* RunCleanup::Latest() { return LatestCleanup; }

void RunCleanup::RunDownTo(RunCleanup* mark) {
  while (LatestCleanup != nullptr && LatestCleanup != mark) {
    RunCleanup* cleanup = LatestCleanup;
    LatestCleanup = cleanup->Outer;
    void (*action)(void*) = cleanup->Action;
    cleanup->Action = nullptr;
    if (action != nullptr) action(cleanup->Context);
  }
}

void FatalIoError(const IoFailure& failure) {
  Pending = failure;
  EndProgram(failure.Code);
}

void HoldMemoryForTheEnding() {
  if (!HeldForTheEnding) HeldForTheEnding.reset(new (std::nothrow) char[kMemoryForTheEnding]);
}

int RecordOutOfMemory() {
  HeldForTheEnding.reset();
  Pending = IoFailure{};
  Pending.Code = kInsufficientMemory;
  Pending.Operation = IoOperation::Allocate;
  return kInsufficientMemory;
}

const IoFailure& PendingFailure() { return Pending; }
void ClearPendingFailure() { Pending = IoFailure{}; }

void CollectFailures(bool collect) {
  Collecting = collect;
  Collected.clear();
}
bool CollectingFailures() { return Collecting; }
const std::vector<IoFailure>& CollectedFailures() { return Collected; }
void CollectPendingFailure() {
  Collected.push_back(Pending);
  ClearPendingFailure();
}

std::string KavroErrorLine(int code, IoOperation operation) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at 0001:%04X.", code, static_cast<unsigned>(operation));
  return line;
}

std::string VelsorErrorLine(int code, IoOperation operation) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %d at %08X in thread 1.", code, 0x00010000u + static_cast<unsigned>(operation));
  return line;
}

// Every part that comes from the board or the host is made safe: the stored
// path as the screen shows it, the host path as UTF-8 where it is, so that
// no byte of them acts on the terminal or the mail that shows the line. The
// reason may carry a path too; it passes the same filter, which leaves text
// that is already safe as it is.
std::string PlainErrorLine(std::string_view program, const IoFailure& failure) {
  return std::string(program) + ": " + PlainErrorText(failure);
}

std::string PlainErrorText(const IoFailure& failure) {
  std::string line = OperationWords(failure.Operation);
  if (failure.Operation == IoOperation::Allocate) return line + ": the run needs more memory than the system gives it";
  line += " " + ShownStoredPath(failure.StoredPath, failure.HostPath);
  line += ": ";
  if (!failure.Reason.empty())
    line += ShownHostPath(failure.Reason);
  else if (failure.SystemError != 0)
    line += SystemErrorText(failure.SystemError);
  else
    line += CodeWords(failure.Code);
  if (!failure.Advice.empty()) line += "; " + ShownHostPath(failure.Advice);
  return line;
}
