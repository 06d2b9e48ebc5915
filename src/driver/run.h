// The run sequence: one pass through the phases, in a fixed order.
#pragma once

/// What the first parameter asks for: the help or version screen, the
/// usage or version text on standard output, or a run.
enum class FirstParameterAction { Help, Version, Usage, VersionLine, Run };

/// Decides from the whole first parameter, byte for byte.
FirstParameterAction ClassifyFirstParameter(const char* parameter);

/// Runs the program on the command line and returns its exit status. The
/// console output must have been started by the caller (or not, in tests).
/// After the screen come the error lines, a line when standard output could
/// not be written, and the warnings. A signal recorded during the run is
/// left for the caller (EndWithRecordedSignal).
int RunProgram(int argc, const char* const* argv);
