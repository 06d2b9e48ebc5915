#include "platform/path_rules.h"

// OS/2 opens the device for a device name in any directory, with or without
// an extension, as DOS does; it has no console devices of Windows' kind and
// no streams; its paths start with its drives, and its names are as long as
// the file system takes (HPFS: long names with dots).
PathRules HostPathRules() { return {.DevicesInPaths = true, .DriveLetters = true}; }
