#include "platform/path_rules.h"

// DOS opens the device for a device name in any directory, with or without
// an extension; it has no console devices of Windows' kind and no streams;
// its names are 8.3, and its paths start with its drives.
PathRules HostPathRules() { return {.DevicesInPaths = true, .ShortNames = true, .DriveLetters = true}; }
