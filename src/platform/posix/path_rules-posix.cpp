#include "platform/path_rules.h"

// A POSIX system opens a name as it stands: neither device names nor
// colons mean anything in a path there.
PathRules HostPathRules() { return {}; }
