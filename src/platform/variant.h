// The points where the two programs differ. Each program links its own
// implementation (variant-kavro.cpp, variant-velsor.cpp); nothing else asks
// which program it is.
#pragma once

#include "platform/fatal.h"

#include <string>
#include <string_view>

/// The program's name for messages.
std::string_view ProgramName();
/// What the version screen writes before its first line.
void WriteVersionLeadIn();
/// Writes the "Runtime error" line to the program's stream.
void ReportRuntimeError(const IoFailure& failure);
/// The end of the usage text's exit statuses: what Ctrl-C and the other
/// signals do to this program.
std::string InterruptionText();
/// Installs what Ctrl-C does: kavro's Ctrl-Break handler, or velsor's
/// ending as for SIGTERM (the run ends, then the program as killed by it).
void InstallBreakHandler();
