// The run sequence: one pass through the phases, in a fixed order.
#pragma once

/// What the first parameter asks for: the help or version screen, the
/// usage or version text on standard output, a check of the board, or a run.
enum class FirstParameterAction { Help, Version, Usage, VersionLine, Check, Run };

/// Decides from the whole first parameter, byte for byte.
FirstParameterAction ClassifyFirstParameter(const char* parameter);

/// Whether the command line asks for a check, which has no screen: its
/// report alone goes to standard output.
bool AsksForCheck(int argc, const char* const* argv);

/// Runs the program on the command line and returns its exit status. The
/// console output must have been started by the caller (or not, in tests).
/// After the screen come the error lines, a line when standard output could
/// not be written, and the warnings. A signal recorded during the run is
/// left for the caller (EndWithRecordedSignal).
int RunProgram(int argc, const char* const* argv);
