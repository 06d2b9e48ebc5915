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

/// The descriptor number of standard output.
inline constexpr int kStandardOutputDescriptor = 1;

/// Writes the bytes to the output named path. "-" is standard output, and
/// a name of a descriptor (/dev/stdout, /dev/fd/N) that descriptor; a
/// character device or FIFO named directly is written directly, a FIFO
/// without a reader and a block device fail at once. Anything else, a
/// symbolic link included (its target is never opened), goes to a
/// temporary file beside it, renamed over the name once everything is
/// written (see StartReplacement): until then an existing file stays as it
/// was, and on failure nothing is left behind.
OutputWritten WriteOutputFile(const std::string& path, std::string_view bytes);

/// Whether the output name writes to standard output ("-", /dev/stdout).
bool IsStandardOutput(const std::string& path);
/// Whether writing one output may change what the other names; outputs to
/// descriptors are the same when they name the same descriptor.
bool SameOutput(const std::string& a, const std::string& b);
/// Whether writing the output named out may change the input file (for
/// "-", the file that standard input reads).
bool OutputIsInput(const std::string& out, const std::string& input);
