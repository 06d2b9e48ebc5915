// A host whose directories are given as lists of names, for the tests of
// the look-up's parts: each directory path has an identity and its names,
// and the drive variables are a map.
#pragma once

#include "platform/dos_path_resolver.h"

#include <cerrno>
#include <map>
#include <string>
#include <vector>

class FakeListings final : public HostDirectories {
 public:
  /// The directory at the host path, with its identity and names.
  void Add(const std::string& hostPath, DirectoryIdentity identity, std::vector<std::string> names) {
    Directories[hostPath] = {identity, std::move(names)};
  }
  /// Maps the drive (an upper-case letter) to the host directory.
  void MapDrive(char letter, const std::string& directory) { Drives[letter] = directory; }
  /// How often each host path had its names read.
  std::map<std::string, int> Listings;

  DirectoryListing List(const std::string& hostPath, const ListedBefore& listedBefore) override {
    DirectoryListing listing;
    const auto directory = Directories.find(hostPath);
    if (directory == Directories.end()) {
      listing.Error = ENOENT;
      return listing;
    }
    listing.Identity = directory->second.Identity;
    if (listedBefore(listing.Identity)) {
      listing.ListedBefore = true;
      return listing;
    }
    ++Listings[hostPath];
    for (const std::string& name : directory->second.Names) listing.Names += name + '\0';
    return listing;
  }
  int Exists(const std::string& hostPath) override { return Directories.count(hostPath) != 0 ? 0 : ENOENT; }
  std::string DriveVariable(char letter) override {
    const auto drive = Drives.find(letter);
    return drive == Drives.end() ? std::string() : drive->second;
  }

 private:
  struct Directory {
    DirectoryIdentity Identity;
    std::vector<std::string> Names;
  };
  std::map<std::string, Directory> Directories;
  std::map<char, std::string> Drives;
};
