// A directory held open near the files being opened, so that the kernel
// looks up only the last parts of each path (POSIX hosts).
#pragma once

#include <string>

/// The directory to look the host path up from, and in rest the part of
/// the path below it: the directory two levels above the file, held open
/// once files below it come again soon (an area's list, then the next
/// area's in a sibling directory); else AT_FDCWD and the whole path.
/// What the lookup finds is the same either way while the tree stays.
int HeldLookupBase(const std::string& hostPath, const char*& rest);
/// Whether a directory may be held: from the start of a scan to its end
/// (StartReadAhead, StopReadAhead), where lists follow one another; the
/// steps after it keep every descriptor. Ending it gives the held one up.
void AllowHeldDirectory(bool allowed);
/// Closes the held directory, where there is one, and holds none for the
/// rest of the scan (its descriptor is wanted for a file, and would be again
/// for the next): true when it did.
bool GiveUpHeldDirectory();
/// Forgets the held directory and the one seen last (the start of a run:
/// a directory of the same name may have been made anew since).
void ForgetHeldDirectory();
