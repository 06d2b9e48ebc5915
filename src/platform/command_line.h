// The command line as DOS hands it over: one tail split into words.
#pragma once

#include <string>
#include <vector>

/// Joins the words after the program's name with single blanks and splits
/// the result again at codes 0 to 32, with no quoting.
void SetCommandLine(int argc, const char* const* argv);
/// The n-th word (from 1); empty if there is none.
std::string Parameter(int n);
