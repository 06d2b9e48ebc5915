// Warnings: damage that a run tolerates, told after the screen so that the
// morning mail shows it.
#pragma once

#include <string>
#include <vector>

/// Records one warning line (without the program's name); the text must
/// already be safe to print (see messages.h).
void Warn(std::string text);
/// The warnings of this run, in order.
const std::vector<std::string>& Warnings();
/// Forgets them (start of a run).
void ClearWarnings();
/// Writes each as "PROGRAM: warning: TEXT" on standard error.
void ReportWarnings();
