// No words for what a trial of a replacement foresees, for a build without
// the check (DOS, OS/2), whose trial is the only one (check-dos.cpp,
// check-os2.cpp); replacement_hints.cpp holds the words of the Linux and
// Windows programs.
#include "platform/replacement_hints.h"

std::string ForeseenReplacementText(const ReplacementFailure&) { return {}; }
