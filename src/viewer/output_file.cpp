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
  ReplacementFailure failure = StartReplacement(file, path, ReplacedName::FileItLeadsTo);
  if (!failure) failure = WriteReplacement(file, bytes);
  if (!failure) failure = FinishReplacement(file);
  if (failure) {
    AbandonReplacement(file);
    written.Failure = SystemErrorText(failure.Error);
    return written;
  }
  written.Warning = NotKeptWarning(file);
  return written;
}

bool SameOutput(const std::string& a, const std::string& b) {
  if (a == kStandardOutputName || b == kStandardOutputName) return a == b;
  return LeadToTheSameFile(a, b);
}

bool OutputIsInput(const std::string& out, const std::string& input) {
  if (out == kStandardOutputName) return false;
  if (input != kStandardInputName) return LeadToTheSameFile(out, input);
  // Standard input redirected from the file that out names.
  return StandardInputReads(out);
}
