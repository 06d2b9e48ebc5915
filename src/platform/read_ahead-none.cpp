// No read-ahead, for a host that does without it: on Windows the files are
// opened for sequential reading (FILE_FLAG_SEQUENTIAL_SCAN) and the cache
// manager reads ahead within each file on its own; DOS and OS/2 have one
// reader and no helpers. The reader offers nothing, as ReadAheadActive stays
// false.
#include "platform/read_ahead.h"
#include "platform/read_ahead_testing.h"

void SetReadAheadMode(ReadAheadMode) {}

void StartReadAhead() {}

void NoteOpenedFile(const RecordFile&) {}

bool ReadAheadActive() { return false; }

void ReadAheadFiles(std::vector<std::string>& hostPaths) { hostPaths.clear(); }

void StopReadAhead() {}

ReadAheadCounts ReadAheadTotals() { return {}; }
