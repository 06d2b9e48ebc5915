// No look for a board changed under the run, for a host that tells no
// identity of a file (DOS, OS/2); on DOS the look's room in the 64 KB code
// segment is left to the run (board_change.cpp is the Linux and Windows
// programs' part).
#include "ranking/board_change.h"

void ForgetAreaLists() {}
void NoteListOfArea(int32_t, const RecordFile&) {}
void EndIfListReplaced(const FileAreaRecord&, const TopEntry&) {}
