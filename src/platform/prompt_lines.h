// The lines a user types at this host's command prompt to start a program:
// a POSIX shell's here, cmd's on Windows (prompt_lines-posix.cpp,
// prompt_lines-win32.cpp).
#pragma once

#include <string>
#include <vector>

/// The lines that start program with its argument in directory, with an
/// environment variable set for it, each word quoted as the prompt reads it
/// back: "cd DIR" and "NAME=VALUE PROGRAM ARGUMENT" for a POSIX shell;
/// "cd /d DIR", "set NAME=VALUE" and "PROGRAM ARGUMENT" for cmd.
std::vector<std::string> PromptLinesToRun(const std::string& directory, const std::string& variable,
                                          const std::string& value, const std::string& program,
                                          const std::string& argument);

/// The path of this build's program of that name beside the running one
/// (with the host's ending for programs), when it is there; else the name
/// that the prompt finds on its search path.
std::string ProgramBeside(const std::string& name);
