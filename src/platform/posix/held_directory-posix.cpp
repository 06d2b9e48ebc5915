#include "platform/posix/held_directory-posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>

namespace {

// The directory held open for the kernel's look-ups of the paths below it.
struct HeldLookup {
  std::string Path;      // the directory held, while Descriptor is open
  int Descriptor = -1;
  // The directories of the paths looked up last, the latest first: two,
  // as a list is looked up first as stored, then in the host's case.
  std::string Seen[2];
  std::string Unopened;  // one that did not open: not tried again
  bool Allowed = false;  // during a scan
};
HeldLookup Held;

}  // namespace

int HeldLookupBase(const std::string& hostPath, const char*& rest) {
  rest = hostPath.c_str();
  if (!Held.Allowed) return AT_FDCWD;
  const size_t last = hostPath.rfind('/');
  const size_t cut = last == std::string::npos || last == 0 ? std::string::npos : hostPath.rfind('/', last - 1);
  if (cut == std::string::npos || cut == 0) return AT_FDCWD;
  const std::string_view directory(hostPath.data(), cut);
  if (Held.Descriptor < 0 || directory != Held.Path) {
    // Held only once it comes again soon: paths that move on from one
    // directory to another cost no opening of them.
    if (directory == Held.Unopened) return AT_FDCWD;
    if (directory != Held.Seen[0] && directory != Held.Seen[1]) {
      // The older one's buffer takes the new name: no allocation per list.
      Held.Seen[1].swap(Held.Seen[0]);
      Held.Seen[0].assign(directory);
      return AT_FDCWD;
    }
    const std::string path(directory);
    const int descriptor = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
      Held.Unopened = path;
      return AT_FDCWD;
    }
    if (Held.Descriptor >= 0) close(Held.Descriptor);
    Held.Descriptor = descriptor;
    Held.Path = directory;
  }
  rest = hostPath.c_str() + cut + 1;
  return Held.Descriptor;
}

bool GiveUpHeldDirectory() {
  Held.Allowed = false;
  if (Held.Descriptor < 0) return false;
  close(Held.Descriptor);
  Held.Descriptor = -1;
  Held.Path.clear();
  return true;
}

void ForgetHeldDirectory() {
  const bool allowed = Held.Allowed;
  GiveUpHeldDirectory();
  Held.Allowed = allowed;
  Held.Seen[0].clear();
  Held.Seen[1].clear();
  Held.Unopened.clear();
}

void AllowHeldDirectory(bool allowed) {
  GiveUpHeldDirectory();
  Held.Allowed = allowed;
}
