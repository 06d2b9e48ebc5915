// What a trial of a replacement foresees (a check of the board), in words
// for the sysop: why the new version could not take the old one's place.
#pragma once

#include "platform/file_replacement.h"

#include <string>

/// The reason in words for what a trial foresaw (the steps from
/// StickyDirectory on) and for a trial's file that could not be removed
/// (Remove): the cause, what clears it and the system's reason; empty for
/// every other step.
std::string ForeseenReplacementText(const ReplacementFailure& failure);
