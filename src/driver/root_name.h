// The bulletin's name from the command line (ROOTNAME), checked for what a
// slip of the keyboard gives: a name that a run would take without a word
// while the BBS goes on showing yesterday's bulletin.
#pragma once

#include <string_view>

/// Warns of a ROOTNAME that looks like a mistake, one line at most: one that
/// begins with "-" (an option meant), "/A" or "/a" (the header switch in the
/// first place), or one that is no DOS base name (more than 8 characters, a
/// dot, or a character DOS refuses in file names). A device name has none:
/// RefuseDeviceName refuses it.
void WarnAboutRootName(std::string_view rootName);
/// Ends the run with access denied when the ROOTNAME is a DOS device name
/// (the bulletin would go to the device, or open it on Windows).
void RefuseDeviceName(std::string_view rootName);
