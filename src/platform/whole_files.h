// Whole files for the companion tools: an input read at once (a file or
// standard input), bytes written to standard output, and the question of
// which file standard input reads. Paths are the user's own, as the command
// line gives them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Reads the file at path, or standard input when fromStandardInput, into
/// bytes, but no more than maxBytes. Returns the system's reason when it
/// cannot be read (bytes then empty), empty on success.
std::string ReadWholeInput(const std::string& path, bool fromStandardInput, size_t maxBytes, std::string& bytes);

/// A moment as the host's local clock shows it, with that moment's own
/// offset from UTC (daylight saving time included).
struct LocalTime {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  int OffsetMinutes = 0;  // east of UTC
};
/// The time the file at path was last written, in local time; false when
/// it cannot be read.
bool ReadModificationTime(const std::string& path, LocalTime& time);

/// Writes every byte to standard output (after what stdio holds); the
/// system's reason when that fails, empty when all went out.
std::string WriteWholeToStandardOutput(std::string_view bytes);

/// The file's own name in a path: what follows its last separator ("/"
/// here; "/", "\\" or a drive's ":" on Windows).
std::string_view FileNameOf(std::string_view path);

/// Whether standard input is redirected from the regular file that path
/// leads to.
bool StandardInputReads(const std::string& path);
