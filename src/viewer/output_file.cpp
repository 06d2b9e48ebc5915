/*
 * Sends an output's bytes to standard output or, through a replacement file, to the name given,
 * and tells whether two names may lead to the same place. The replacement's start, write and
 * finish run in that order, each only while no failure is set, and share one FileReplacement. The
 * comparisons look for descriptor names first and compare files after that.
 */
#include "viewer/output_file.h"

#include "platform/fatal.h"
#include "platform/file_replacement.h"
#include "platform/whole_files.h"
#include "viewer/bulletin_input.h"

OutputWritten WriteOutputFile(const std::string& path, std::string_view bytes) {
  OutputWritten written;
  if (path == kStandardOutputName) {
    written.Failure = WriteWholeToStandardOutput(bytes);
    return written;
  }
  FileReplacement file;
  ReplacementFailure failure = StartReplacement(file, path, ReplacedName::Output);
  if (!failure) failure = WriteReplacement(file, bytes);
  if (!failure) failure = FinishReplacement(file);
  if (failure) {
    AbandonReplacement(file);
    written.Failure = ReplacementFailureText(failure);
    return written;
  }
  written.Warning = NotKeptWarning(file);
  return written;
}

namespace {

// The descriptor an output name writes to, or -1 for a file.
int OutputDescriptor(const std::string& path) {
  return path == kStandardOutputName ? kStandardOutputDescriptor : DescriptorNamedBy(path);
}

}  // namespace

bool IsStandardOutput(const std::string& path) { return OutputDescriptor(path) == kStandardOutputDescriptor; }

bool SameOutput(const std::string& a, const std::string& b) {
  const int first = OutputDescriptor(a), second = OutputDescriptor(b);
  // A file's -1 never equals a descriptor, so "-" and a file differ, while "-" and another name of
  // descriptor 1 match as 1 == 1.
  if (first >= 0 || second >= 0) return first == second;
  return MayBeTheSameFile(a, b);
}

bool OutputIsInput(const std::string& out, const std::string& input) {
  if (out == kStandardOutputName) return false;
  if (input != kStandardInputName) return MayBeTheSameFile(out, input);
  // Standard input redirected from the file that out names.
  return StandardInputReads(out);
}
