// Bringing files into the host's cache ahead of the reads that need them:
// helpers in the background open each file offered and ask the host to read
// it, so that a cold disk serves several files at once. They decide nothing
// and report nothing; a file they cannot bring in is read as ever.
#pragma once

#include "platform/files.h"

#include <cstddef>
#include <string>
#include <vector>

/// How far ahead of the file being read the reader offers files at most.
constexpr size_t kReadAheadWindow = 64;

/// Auto: off until a file that the reader opened turns out not to be in the
/// host's cache (a warm run starts no helper at all). Always: on throughout.
enum class ReadAheadMode { Off, Auto, Always };

/// The mode of the following StartReadAhead calls (Auto at program start).
void SetReadAheadMode(ReadAheadMode mode);
/// Starts a read-ahead (nothing in mode Off); its helpers start with the
/// first offer, where the host has any. In every mode the reads from here
/// to StopReadAhead are a scan's, one list after another: a POSIX host may
/// hold a directory open for their look-ups meanwhile.
void StartReadAhead();
/// In mode Auto, tells whether a file that the reader has just opened is in
/// the host's cache: the first one that is not turns the read-ahead on; so
/// many cached ones in a row end the looking (the run is warm).
void NoteOpenedFile(const RecordFile& file);
/// True while offering files is of use; a cheap test for each file.
bool ReadAheadActive();
/// Offers the host paths of files that are read soon, in reading order, in
/// one hand-over (the vector is left empty). The offers stay bounded: those
/// older than the window's newest kReadAheadWindow are dropped.
void ReadAheadFiles(std::vector<std::string>& hostPaths);
/// Ends the helpers and waits for them; offers not yet taken are dropped.
/// A directory held for the scan is given up.
void StopReadAhead();
