// The host's directories as the DOS path look-up reads them on a POSIX
// host (host_directories-posix.cpp).
#pragma once

#include "platform/dos_path_resolver.h"

#include <string>

/// Lists a directory straight from the kernel (getdents64), tells what is
/// at a path (fstatat, a link as itself) and reads the drive variables from
/// the environment. Holds nothing: any thread may use one.
class KernelDirectories final : public HostDirectories {
 public:
  DirectoryListing List(const std::string& hostPath, const ListedBefore& listedBefore) override;
  int Exists(const std::string& hostPath) override;
  std::string DriveVariable(char letter) override;
};
