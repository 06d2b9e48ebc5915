// Reading the viewer's input and writing its outputs, so that a failed
// write never leaves a half-written file behind.
#pragma once

#include <string>
#include <string_view>

/// Reads the whole file at path into bytes. Returns the system's reason
/// when it cannot be read, empty on success.
std::string ReadInputFile(const std::string& path, std::string& bytes);

/// Writes the bytes to a temporary file in the directory of path and
/// renames it over path once everything is written; until then an existing
/// file of that name stays as it was. On failure the temporary file is
/// removed and the system's reason is returned; empty on success. The new
/// file gets the usual permissions (0666 less the umask).
std::string WriteOutputFile(const std::string& path, std::string_view bytes);
