#include "viewer/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr mode_t kNewFileMode = 0666;

std::string Reason(int error) { return std::strerror(error); }

// The temporary name beside path: ".NAME.XXXXXX" in the same directory.
std::string TemporaryTemplate(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return directory + "." + name + ".XXXXXX";
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

std::string ReadInputFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return Reason(errno);
  std::vector<char> chunk(kReadChunk);
  for (;;) {
    const ssize_t got = read(descriptor, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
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

std::string WriteOutputFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return Reason(ENOENT);
  std::string temporary = TemporaryTemplate(path);
  const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return Reason(errno);
  int error = 0;
  if (fchmod(descriptor, kNewFileMode & ~CurrentUmask()) != 0) error = errno;
  for (size_t done = 0; error == 0 && done < bytes.size();) {
    const ssize_t put = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) error = errno;
    else done += static_cast<size_t>(put);
  }
  if (close(descriptor) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return Reason(error);
  }
  return {};
}
