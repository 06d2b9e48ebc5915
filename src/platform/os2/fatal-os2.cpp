// What OS/2 error codes mean to the program: OS/2's own numbers, which the
// program reports as they are.
#include "platform/fatal.h"
#include "platform/warnings.h"

#include <string>

// The heap is large: a little of it is enough for the error lines.
const size_t kMemoryForTheEnding = 64 * 1024;

// Far more than every warning a run can give, as on Linux and Windows: the
// heap is 16 MB.
const size_t kWarningBytes = 1024 * 1024;

int CodeForOpenError(int systemError) { return systemError; }

std::string SystemErrorText(int systemError) { return "OS/2 error " + std::to_string(systemError); }

std::string CurrentDirectoryText() { return {}; }

// The run ends as on the other hosts when memory runs out: status 8, with
// its error line, through the registered clean-ups (the temporary file
// removed, the old bulletin kept).
void EndForLackOfMemory() { EndProgram(RecordOutOfMemory()); }
