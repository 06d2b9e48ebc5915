// No drive advice, for a host that maps its drives itself (DOS, OS/2), so
// that no drive variable can be the cause of a failed path (drive_hints.cpp
// is the advice of the hosts that read the drive variables).
#include "platform/drive_hints.h"

std::string HostDriveAdvice(std::string_view, int, std::string_view) { return {}; }
