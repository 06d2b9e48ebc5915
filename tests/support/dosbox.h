// DOS sessions for the tests: DOSBox, headless, with a Linux directory as
// its drive C:, running a list of commands and then ending.
#pragma once

#include "support/process.h"

#include <string>

/// The DOSBox program on the search path, empty when there is none.
std::string FindDosbox();

/// Runs the commands (one a line) in DOSBox with driveC mounted as C: and
/// made the current drive, from C:\RUN.BAT without echo; DOSBox ends after
/// the last one. The session's own files (its configuration, a HOME for its
/// settings) go to workDirectory. The session is bounded: a DOSBox that
/// hangs fails with the status timeout(1) gives.
ProcessResult RunDosSession(const std::string& dosbox, const std::string& workDirectory, const std::string& driveC,
                            const std::string& commands);
/// The status of a session that had to be stopped.
constexpr int kDosSessionTimedOut = 124;
