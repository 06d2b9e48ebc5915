// The walk ahead of the DOS path look-up: which directories the next stored
// paths lead into that the helpers could list before the look-ups need them.
#pragma once

#include "platform/directory_listings.h"
#include "platform/dos_path_split.h"

#include <string>
#include <vector>

/// The host directories that these stored paths lead into, where the
/// listings show which they are (every part on the way found in a listing)
/// and they are not listed yet; each is given once (its node marked
/// AskedAhead).
std::vector<std::string> DirectoriesAhead(DirectoryListings& listings, DriveTable& drives,
                                          const std::vector<std::string>& storedPaths);
