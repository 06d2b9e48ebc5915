// The drive advice in the DOS build: none. DOS maps its drives itself, so
// no drive variable can be the cause of a failed path (drive_hints.cpp is
// the Linux and Windows programs' advice).
#include "platform/drive_hints.h"

std::string HostDriveAdvice(std::string_view, int, std::string_view) { return {}; }
