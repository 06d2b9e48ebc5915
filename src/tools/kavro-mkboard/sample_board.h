// The sample board: a board laid out as a sysop's board is, with areas,
// file lists, descriptions and download counts made from a seed.
#pragma once

#include <cstdint>
#include <string>

/// What the board is made of.
struct SampleBoardOptions {
  uint32_t AreaCount = 12;    // file areas in FAREAS.DAT
  uint32_t FilesPerArea = 30; // files in each area that has any
  uint64_t Seed = 1;
};

/// Limits of the options: area and record numbers are 16-bit signed.
constexpr uint32_t kMaxSampleAreas = 32768;
constexpr uint32_t kMaxSampleFilesPerArea = 32768;

/// The stored paths of the board, all on drive C:, which is the board's
/// directory.
inline constexpr const char kSampleDrive = 'C';
inline constexpr const char kSampleDataPath[] = "C:\\BBS\\DATA\\";
inline constexpr const char kSampleTextPath[] = "C:\\BBS\\TEXT\\";
/// The area that EXCLUDE.KVR names.
inline constexpr const char kSampleExcludedArea[] = "CDROM";

/// What was written.
struct SampleBoardSummary {
  uint32_t Areas = 0;
  uint64_t Files = 0;  // records in all .FA files, the excluded area's too
};

/// Writes the board into directory (created when missing): CONFIG.TG and
/// EXCLUDE.KVR in it, the data, file and text directories below it. An
/// area's files are made and written one area at a time, so memory stays
/// small whatever the board's size. Throws std::exception on failure.
SampleBoardSummary WriteSampleBoard(const SampleBoardOptions& options, const std::string& directory);
