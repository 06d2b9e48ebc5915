// Whether the board changed under the run between the scan and the
// description lookup: a directory on the way to an area renamed away and
// another put in its place gives the lists of one board and the
// descriptions of another.
#pragma once

#include "bbsfiles/records.h"
#include "platform/files.h"
#include "ranking/top_table.h"

#include <cstdint>

/// Forgets the lists of an earlier scan (the start of a scan).
void ForgetAreaLists();
/// Keeps the identity of the area's list, just read by the scan, while the
/// table holds entries of the area (the DOS build tells no identities and
/// keeps none).
void NoteListOfArea(int32_t area, const RecordFile& list);
/// Ends the run where the area's list path no longer leads to the list
/// that the entry was read from: its descriptions would come from another
/// board. Called once the .FAD is opened, so that a list found unchanged
/// shows that the .FAD opened lay beside it.
void EndIfListReplaced(const FileAreaRecord& area, const TopEntry& entry);
