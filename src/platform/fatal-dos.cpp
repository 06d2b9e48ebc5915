// What DOS error codes mean to the program: DOS's own numbers, which the
// program reports as they are.
#include "platform/fatal.h"
#include "platform/warnings.h"

#include "platform/runtime-dos.h"

// The DOS heap is some 24 KB: a little is enough for the error lines.
const size_t kMemoryForTheEnding = 1024;

// The warnings' share of the heap: some 20 of the longest paths.
const size_t kWarningBytes = 3 * 1024;

int CodeForOpenError(int systemError) { return systemError; }

std::string SystemErrorText(int systemError) { return "DOS error " + std::to_string(systemError); }

std::string CurrentDirectoryText() { return {}; }

// The run ends as on the other hosts when memory runs out: status 8, with
// its error line, through the registered clean-ups (the temporary file
// removed, the old bulletin kept).
void EndForLackOfMemory() { EndProgram(RecordOutOfMemory()); }
