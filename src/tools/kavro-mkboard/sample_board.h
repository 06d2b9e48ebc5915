// The sample board: a board laid out as a sysop's board is, with areas,
// file lists, descriptions and download counts made from a seed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// What the board is made of.
struct SampleBoardOptions {
  uint32_t AreaCount = 12;    // file areas in FAREAS.DAT
  uint32_t FilesPerArea = 30; // files in each area that has any
  uint64_t Seed = 1;
  bool LowerCaseNames = false; // every name on disk in lower case, as on a
                               // board copied from a FAT drive; the stored
                               // paths stay as they are
  bool OneDirectory = false;   // every area's lists in C:\BBS\FILES\ itself
};

/// Limits of the options. Boards above 32,768 areas or files per area go
/// beyond the 16-bit record numbers of the BBS; they are there to measure.
constexpr uint32_t kMaxSampleAreas = 100000;
constexpr uint32_t kMaxSampleFilesPerArea = 1000000;

/// The stored paths of the board, all on drive C:, which is the board's
/// directory; its main directory, where CONFIG.TG is and a run starts, is
/// C:\BBS.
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

/// The first name that the board would be written through below directory
/// that is a link (its host path), if there is one.
std::optional<std::string> LinkInTheWay(const SampleBoardOptions& options, const std::string& directory);

/// The main directory below the board's directory, as it is on disk.
std::string SampleMainDirectory(const SampleBoardOptions& options);

/// Writes the board into directory (created when missing): its main
/// directory (C:\BBS) with CONFIG.TG and EXCLUDE.KVR in it, and below that
/// the data, file and text directories. Every
/// name below directory is made relative to its held parent and never
/// through a link (a link planted meanwhile fails the write); each file is
/// made new, so nothing linked to an older board's file changes. The lists
/// are made and written an area at a time and a stretch of records at a
/// time, so memory stays small whatever the board's size. Throws
/// std::exception on failure.
SampleBoardSummary WriteSampleBoard(const SampleBoardOptions& options, const std::string& directory);
