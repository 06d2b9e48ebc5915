// The bulletin's name from the command line (ROOTNAME), checked for what a
// slip of the keyboard gives: a name that a run would take without a word
// while the BBS goes on showing yesterday's bulletin.
#pragma once

#include <string_view>

/// Warns of a ROOTNAME that looks like a mistake, one line at most: one that
/// begins with "-" (an option meant), "/A" or "/a" (the header switch in the
/// first place), or one that is no DOS base name (more than 8 characters, a
/// dot, or a character DOS refuses in file names; with ".ANS", the advice
/// to leave it out; on DOS, a long name with the name DOS cuts it to). A
/// name that RefuseRootName refuses has none.
void WarnAboutRootName(std::string_view rootName);
/// Ends the run when the host cannot take the ROOTNAME: access denied for a
/// DOS device name (the bulletin would go to the device, or open it on
/// Windows); on DOS, file not found for a name with a dot, which it cannot
/// make with ".ANS" after it.
void RefuseRootName(std::string_view rootName);
