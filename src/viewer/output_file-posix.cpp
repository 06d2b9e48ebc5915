/*
 * Writes output to standard output or, for a path, through a file replacement that is started,
 * written and finished in that order. It also tells whether two names mean the same file, and
 * settles "-" before any path is looked up.
 */
#include "viewer/output_file.h"

#include "platform/file_replacement.h"
#include "platform/signals.h"
#include "viewer/bulletin_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kStandardOutput[] = "-";

std::string Reason(int error) { return std::strerror(error); }

std::string WriteStandardOutput(std::string_view bytes) {
  // write goes past stdio's buffer, so text still waiting there has to go out first to keep its
  // place.
  std::fflush(stdout);
  while (!bytes.empty()) {
    const ssize_t put = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) {
      HonourSignals();
      continue;
    }
    // A write that returns 0 sets no errno, so ENOSPC stands for it; going on could loop without
    // end.
    if (put <= 0) return Reason(put < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return {};
}

}  // namespace

OutputWritten WriteOutputFile(const std::string& path, std::string_view bytes) {
  OutputWritten written;
  if (path == kStandardOutput) {
    written.Failure = WriteStandardOutput(bytes);
    return written;
  }
  FileReplacement file;
  // Each later step runs only if the one before it succeeded, so failure keeps the first error.
  // AbandonReplacement follows a failure of any step, the start included.
  ReplacementFailure failure = StartReplacement(file, path, ReplacedName::FileItLeadsTo);
  if (!failure) failure = WriteReplacement(file, bytes);
  if (!failure) failure = FinishReplacement(file);
  if (failure) {
    AbandonReplacement(file);
    written.Failure = Reason(failure.Error);
    return written;
  }
  written.Warning = NotKeptWarning(file);
  return written;
}

bool SameOutput(const std::string& a, const std::string& b) {
  if (a == kStandardOutput || b == kStandardOutput) return a == b;
  return LeadToTheSameFile(a, b);
}

bool OutputIsInput(const std::string& out, const std::string& input) {
  if (out == kStandardOutput) return false;
  if (input != kStandardInputName) return LeadToTheSameFile(out, input);
  // Standard input redirected from the file that out names.
  struct stat in {}, led {};
  // Device and inode together identify a file whatever name leads to it. Pipes and terminals are
  // ruled out by S_ISREG, and an output that does not exist yet fails stat and so is not the
  // input.
  return fstat(STDIN_FILENO, &in) == 0 && S_ISREG(in.st_mode) && stat(out.c_str(), &led) == 0 &&
         in.st_dev == led.st_dev && in.st_ino == led.st_ino;
}
