// DOS paths on the host: "\" and "/" separate, "X:" is a mapped directory,
// names match as spelled or else ignoring ASCII case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Where a DOS path leads on this host.
struct ResolvedPath {
  std::string HostPath;
  int Code = 0;  // 0, or the DOS code for why the path leads nowhere
  std::string Reason;  // that reason in words, where it has some
};

/// Resolves a stored path: "\" and "/" separate, "X:" is the directory in
/// KAVRO_DRIVE_X, each part matches as spelled or else ignoring ASCII case
/// (of several such names, the one that sorts first). With forCreate the
/// last part need not exist. What it learns (the drive variables, the
/// entries of the directories it had to list, the directories that stored
/// prefixes lead to) is kept until ResetDosPathCache.
ResolvedPath ResolveDosPath(std::string_view path, bool forCreate);
/// The host path as spelled (drive mapped, separators turned), with no
/// look-ups: what the fast first attempt to open a file uses. Where the
/// look-ups already learnt that the spelled path leads nowhere (a directory
/// on the way was listed without it), ResolveDosPath's host path instead.
ResolvedPath SpelledDosPath(std::string_view path);
/// Whether the look-ups have had to list a directory reached through a
/// name in another case than stored (a board copied with its names in
/// lower case) since listing ahead last found nothing to list: then listing
/// directories ahead pays.
bool DosLookUpsListOtherCase();
/// Has the directories that these stored paths lead into listed ahead, by
/// helpers in the background, where what was learnt shows which host
/// directories they are; a later look-up takes such a listing instead of
/// making it. The answers stay those of ResolveDosPath.
void ListAheadForDosPaths(const std::vector<std::string>& storedPaths);
/// Ends the listing ahead and waits for its helpers; listings not taken are
/// dropped.
void StopListingAhead();
/// The value of the drive variable KAVRO_DRIVE_X for drive letter X (either
/// case), as the look-ups take it; empty when it is not set.
std::string DriveVariableValue(char letter);
/// Forgets what the look-ups have learnt, the drive variables included; the
/// start of every run calls it.
void ResetDosPathCache();
