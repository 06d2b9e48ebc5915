#include "platform/path_rules.h"

// OS/2 opens the device for a device name in any directory, with or without
// an extension, as DOS does; it has no console devices of Windows' kind and
// no streams.
PathRules HostPathRules() { return {.DevicesInPaths = true}; }
