#include "platform/path_rules.h"

// Windows opens the device for a device name in any directory, a colon
// after the drive letter names a stream of the file before it, and its
// paths start with its drives.
PathRules HostPathRules() {
  return {.DevicesInPaths = true, .ConsoleDevices = true, .Streams = true, .DriveLetters = true};
}
