// Warnings: damage that a run tolerates, told after the screen so that the
// morning mail shows it.
#pragma once

#include <string>
#include <vector>

/// The most memory the warnings of a run may take, in bytes, each counted
/// with its place in the list (WarningBytes); each host's fatal-*.cpp, as
/// its heap allows.
extern const size_t kWarningBytes;
/// What one warning of the text's length takes of kWarningBytes: its
/// characters and what holding them costs (the heap's header, the list's
/// slot and the slack of its growth).
constexpr size_t WarningBytes(size_t length) { return length + 3 * sizeof(std::string) + 16; }

/// Records one warning line (without the program's name); the text must
/// already be safe to print (see messages.h). Once the warnings held would
/// take more than kWarningBytes, with room kept for the count, it and those
/// after it are only counted, in a last line saying how many were left out.
void Warn(std::string text);
/// The warnings of this run, in order.
const std::vector<std::string>& Warnings();
/// Forgets them (start of a run).
void ClearWarnings();
/// Writes each as "PROGRAM: warning: TEXT" on standard error.
void ReportWarnings();
