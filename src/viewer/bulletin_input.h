// Reading the viewer's input: a file or standard input, never more than a
// bulletin can hold, so that a huge file or a device without end cannot
// fill the memory.
#pragma once

#include "platform/whole_files.h"

#include <cstddef>
#include <optional>
#include <string>

/// The largest input the viewer takes: 1 MiB, hundreds of times a bulletin.
constexpr size_t kMaxBulletinBytes = 1024 * 1024;

/// The name that stands for standard input.
inline constexpr const char kStandardInputName[] = "-";

/// Reads the file at path, or standard input when path is "-", into bytes,
/// but no more than limit + 1 bytes: bytes.size() > limit tells that the
/// input is larger than limit. Returns the system's reason when it cannot
/// be read, empty on success.
std::string ReadBulletinInput(const std::string& path, size_t limit, std::string& bytes);

/// The time in ISO 8601 with its offset: "2026-03-29T03:15:00+02:00".
std::string Iso8601Text(const LocalTime& time);
/// When the input was last written, as Iso8601Text gives it; nothing for
/// standard input, or where the time cannot be read.
std::optional<std::string> InputWrittenTime(const std::string& path);
