/*
 * Reads whole inputs into memory, writes a whole buffer to standard output and answers small
 * questions about files. An empty string means success where an error text is returned, and no
 * call leaves state here for the next.
 */
#include "platform/whole_files.h"

#include "platform/posix/descriptor_writes-posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

std::string ReadWholeInput(const std::string& path, bool fromStandardInput, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  const int descriptor = fromStandardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::strerror(errno);
  // The full allowance is taken up front and trimmed at the end; input beyond maxBytes stays
  // unread and gives no error.
  bytes.resize(maxBytes);
  size_t got = 0;
  int error = 0;
  while (got < bytes.size()) {
    const ssize_t part = read(descriptor, bytes.data() + got, bytes.size() - got);
    if (part < 0 && errno == EINTR) continue;
    if (part < 0) error = errno;
    if (part <= 0) break;
    got += static_cast<size_t>(part);
  }
  if (!fromStandardInput) close(descriptor);
  // A failed read also discards the bytes already got.
  bytes.resize(error == 0 ? got : 0);
  bytes.shrink_to_fit();
  return error == 0 ? std::string() : std::strerror(error);
}

bool ReadModificationTime(const std::string& path, LocalTime& time) {
  struct stat info {};
  struct tm local {};
  if (stat(path.c_str(), &info) != 0 || localtime_r(&info.st_mtim.tv_sec, &local) == nullptr) return false;
  constexpr int kFirstYear = 1900;
  constexpr long kSecondsPerMinute = 60;
  // tm counts years from 1900 and months from 0, so 124 and 0 become January 2024; an offset of
  // 3600 seconds becomes 60 minutes.
  time = {local.tm_year + kFirstYear, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
          static_cast<int>(local.tm_gmtoff / kSecondsPerMinute)};
  return true;
}

std::string WriteWholeToStandardOutput(std::string_view bytes) {
  // The descriptor write bypasses stdio, so buffered text must go out first to keep its order.
  std::fflush(stdout);
  const int error = WriteAllTo(STDOUT_FILENO, bytes);
  return error == 0 ? std::string() : std::strerror(error);
}

std::string_view FileNameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Device and inode decide, so another spelling or a link still matches; a pipe or terminal never
// does.
bool StandardInputReads(const std::string& path) {
  struct stat in {}, led {};
  return fstat(STDIN_FILENO, &in) == 0 && S_ISREG(in.st_mode) && stat(path.c_str(), &led) == 0 &&
         in.st_dev == led.st_dev && in.st_ino == led.st_ino;
}
