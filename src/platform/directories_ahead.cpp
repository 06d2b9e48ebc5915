#include "platform/directories_ahead.h"

std::vector<std::string> DirectoriesAhead(DirectoryListings& listings, DriveTable& drives,
                                          const std::vector<std::string>& storedPaths) {
  std::vector<std::string> wanted;
  // Down the listed directories to the first that is not listed: found in
  // a listing, its host path is known. The paths most often share all but
  // their last directory, which is walked once.
  struct Walk {
    uint32_t Node = 0;
    std::string Host;
    bool Found = false;  // every part so far found in a listing
  };
  const auto walk = [&listings](Walk& at, std::string_view parts) {
    ForEachPart(parts, [&](std::string_view part) {
      const DirectoryNode& known = listings.Nodes[at.Node];
      if (!known.Listed) return false;
      const uint32_t entry = part == "." || part == ".." ? kNoEntry : listings.FindEntry(known, part);
      if (entry == kNoEntry) return at.Found = false;
      at.Host = JoinHostPath(at.Host, listings.NameOf(listings.Entries[entry]));
      at.Node = listings.NodeOfEntry(entry);
      return true;
    });
  };
  std::string_view lastParent;
  Walk parent;
  for (const std::string& path : storedPaths) {
    PathStart start;
    if (!SplitDosPath(path, drives, start)) continue;
    const uint32_t baseNode = listings.BaseNode(start, false);
    if (baseNode == 0) continue;
    const std::string_view directories = start.Rest.substr(0, start.Rest.find_last_of("\\/") + 1);
    const size_t lastStart = directories.empty() ? 0 : directories.find_last_of("\\/", directories.size() - 2) + 1;
    const std::string_view parentKey(path.data(), static_cast<size_t>(directories.data() - path.data()) + lastStart);
    if (parentKey != lastParent) {
      parent = {baseNode, std::string(start.Base), true};
      walk(parent, directories.substr(0, lastStart));
      lastParent = parentKey;
    }
    Walk at = parent;
    if (at.Found) walk(at, directories.substr(lastStart));
    DirectoryNode& known = listings.Nodes[at.Node];
    if (!at.Found || at.Node == baseNode || known.Listed || known.ListError != 0 || known.AskedAhead) continue;
    known.AskedAhead = true;
    wanted.push_back(std::move(at.Host));
  }
  return wanted;
}
