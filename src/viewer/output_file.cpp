#include "viewer/output_file.h"

#include "platform/file_replacement.h"
#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr char kStandardOutput[] = "-";

std::string Reason(int error) { return std::strerror(error); }

std::string WriteStandardOutput(std::string_view bytes) {
  std::fflush(stdout);
  while (!bytes.empty()) {
    const ssize_t put = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) {
      HonourSignals();
      continue;
    }
    if (put <= 0) return Reason(put < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return {};
}

}  // namespace

std::string ReadInputFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  int descriptor = -1;
  while ((descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) HonourSignals();
  if (descriptor < 0) return Reason(errno);
  std::vector<char> chunk(kReadChunk);
  for (;;) {
    const ssize_t got = read(descriptor, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) {
        HonourSignals();
        continue;
      }
      const int error = errno;
      close(descriptor);
      bytes.clear();
      return Reason(error);
    }
    if (got == 0) break;
    bytes.append(chunk.data(), static_cast<size_t>(got));
  }
  close(descriptor);
  return {};
}

OutputWritten WriteOutputFile(const std::string& path, std::string_view bytes) {
  OutputWritten written;
  if (path == kStandardOutput) {
    written.Failure = WriteStandardOutput(bytes);
    return written;
  }
  FileReplacement file;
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
  return out != kStandardOutput && LeadToTheSameFile(out, input);
}
