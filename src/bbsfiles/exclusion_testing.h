// Test switch of the exclusion list: apart from exclusion.h so that the
// program's own callers never see it. Defined in exclusion.cpp.
#pragma once

#include <string>
#include <vector>

/// Makes these the list's entries, as if read from lines 1, 2, ...; those
/// after the kMaxExclusions-th are left out without a warning.
void SetExclusionList(std::vector<std::string> entries);
