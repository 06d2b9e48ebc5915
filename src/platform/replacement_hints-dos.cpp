// What a trial of a replacement foresees, in the DOS build: nothing. Its
// only trial is the check's, which the DOS build has not (check-dos.cpp);
// replacement_hints.cpp holds the words of the Linux and Windows programs.
#include "platform/replacement_hints.h"

std::string ForeseenReplacementText(const ReplacementFailure&) { return {}; }
