// No hints for the exclusion list, for a build that leaves them out (DOS):
// its warnings say which entries name no area, without what each probably
// meant, and read the names of cut lines again from the list's first line,
// which leaves the hints' room in the 64 KB code segment and in memory to
// the run (exclusion_hints.cpp is the Linux and Windows programs' part).
#include "bbsfiles/exclusion_keys.h"

void NoteExclusionLine(size_t, std::string_view) {}
void IndexExclusionHints() {}
void NoteExclusionHints(std::string_view, std::string_view) {}
ExclusionHint HintFor(const ExclusionKey&) { return {}; }
void NoteListLineRead(const TextFile&) {}
bool MoveToCutLine(TextFile&, size_t) { return false; }
void ForgetCutLineStarts() {}
