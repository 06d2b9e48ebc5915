// The run sequence: one pass through the phases, in a fixed order.
#pragma once

/// What the first parameter asks for.
enum class FirstParameterAction { Help, Version, Run };

/// Decides from the whole first parameter, byte for byte.
FirstParameterAction ClassifyFirstParameter(const char* parameter);

/// Runs the program on the command line and returns its exit status. The
/// console output must have been started by the caller (or not, in tests).
int RunProgram(int argc, const char* const* argv);
