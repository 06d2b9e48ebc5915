/*
 * Reads the viewer's input up to a size limit and gives the time it was last written as text.
 */
#include "viewer/bulletin_input.h"

#include "platform/whole_files.h"

#include <cstdio>
#include <cstdlib>

std::string ReadBulletinInput(const std::string& path, size_t limit, std::string& bytes) {
  return ReadWholeInput(path, path == kStandardInputName, limit + 1, bytes);
}

std::string Iso8601Text(const LocalTime& time) {
  constexpr int kMinutesPerHour = 60;
  // The sign is printed apart, since dividing a negative offset would put a minus into both parts.
  // An offset of -210 minutes gives '-', 210 / 60 = 3 and 210 % 60 = 30, so "-03:30".
  const int offset = std::abs(time.OffsetMinutes);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.Year, time.Month, time.Day,
                time.Hour, time.Minute, time.Second, time.OffsetMinutes < 0 ? '-' : '+', offset / kMinutesPerHour,
                offset % kMinutesPerHour);
  return text;
}

std::optional<std::string> InputWrittenTime(const std::string& path) {
  LocalTime time;
  if (path == kStandardInputName || !ReadModificationTime(path, time)) return std::nullopt;
  return Iso8601Text(time);
}
