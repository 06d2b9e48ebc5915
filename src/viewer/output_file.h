// Writing the viewer's outputs, so that a failed write never leaves a
// half-written file behind.
#pragma once

#include <string>
#include <string_view>

/// The output name that stands for standard output.
inline constexpr const char kStandardOutputName[] = "-";

/// How writing an output went.
struct OutputWritten {
  std::string Failure;  // the system's reason, empty on success
  std::string Warning;  // the old file's attributes that were not kept (a safe line), or empty
};

/// Writes the bytes to the output named path. "-" is standard output; an
/// existing device or FIFO (also through a symbolic link) is written
/// directly. Anything else goes to a temporary file in the directory of the
/// file that path leads to, renamed over it once everything is written
/// (see StartReplacement): until then an existing file stays as it was, and
/// on failure nothing is left behind.
OutputWritten WriteOutputFile(const std::string& path, std::string_view bytes);

/// Whether two output names lead to the same file ("-" only to itself).
bool SameOutput(const std::string& a, const std::string& b);
/// Whether the output named out leads to the input file (for "-", the file
/// that standard input reads).
bool OutputIsInput(const std::string& out, const std::string& input);
