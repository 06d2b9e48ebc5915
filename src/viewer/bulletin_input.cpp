#include "viewer/bulletin_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string ReadBulletinInput(const std::string& path, size_t limit, std::string& bytes) {
  bytes.clear();
  const bool standardInput = path == kStandardInputName;
  const int descriptor = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::strerror(errno);
  bytes.resize(limit + 1);
  size_t got = 0;
  int error = 0;
  while (got < bytes.size()) {
    const ssize_t part = read(descriptor, bytes.data() + got, bytes.size() - got);
    if (part < 0 && errno == EINTR) continue;
    if (part < 0) error = errno;
    if (part <= 0) break;
    got += static_cast<size_t>(part);
  }
  if (!standardInput) close(descriptor);
  bytes.resize(error == 0 ? got : 0);
  bytes.shrink_to_fit();
  return error == 0 ? std::string() : std::strerror(error);
}
