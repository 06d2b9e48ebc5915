#include "sample_board.h"

#include "bbsfiles/board_writer.h"
#include "bbsfiles/exclusion.h"
#include "bbsfiles/paths.h"
#include "platform/confined_files.h"
#include "platform/fatal.h"
#include "sample_random.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// What an area holds.
enum class AreaKind { Files, Empty, Excluded };

/// An area's base file name (at most 8 characters) and its coloured name.
struct AreaTopic {
  const char* FileName;
  const char* Name;
};

// Areas with files, in the order a sysop adds them; a board with more areas
// than topics numbers the further rounds (UTILS2, "... #2").
constexpr AreaTopic kFileTopics[] = {
    {"UTILS", "|11Utilities |09& |03Tools"},      // pipe codes, foreground only
    {"COMMS", "`0BComm Programs"},                // backquote code, whole attribute
    {"GAMES", "|10Games |02(|10Arcade|02)"},
    {"DOORS", "`0ADoor Games `02for BBSes"},
    {"GFX", "|13Graphics |05& |13Pictures"},
    {"MUSIC", "|14Music |06Modules"},
    {"PROG", "`0FProgramming `07Libraries"},
    {"PICKS", "|17|15 Sysop's Picks |16|07"},     // a background code and back
    {"TEXT", "|07Text Files |08& |07Docs"},
    {"BBS", "|12BBS |04Utilities"},
    {"HAM", "`0EHam Radio"},
    {"NETS", "|09Network |01Nodelists"},
    {"EDU", "`0DEducation `05& `0DScience"},
    {"BIZ", "|15Business |07Software"},
    {"SOUND", "|11Sound |03Samples"},
    {"VIRUS", "`0CAnti-Virus"},
    {"OS2", "|10OS/2 |02Programs"},
    {"WIN", "|14Windows 3.x"},
    {"MISC", "|08Miscellaneous"},
};
constexpr AreaTopic kEmptyTopics[] = {
    {"NEWUP", "|14New Uploads |08(|07unchecked|08)"},
    {"PRIVATE", "`0CPrivate `04Sysop Area"},
};
constexpr AreaTopic kExcludedTopic = {kSampleExcludedArea, "`0ECD-ROM `06Collection"};

/// A kind of file: its name stem (letters, no two alike in the first three),
/// its extension and what it is.
struct FileStem {
  const char* Stem;
  const char* Extension;
  const char* About;
};

constexpr FileStem kFileStems[] = {
    {"QZIP", "EXE", "QuickZip archiver, fast and small"},
    {"MOONBS", "ZIP", "Moonbase door game for your board"},
    {"STARLN", "ZIP", "Starlane: space trading door for up to 250 players"},
    {"TERMX", "ZIP", "TermX terminal with Zmodem"},
    {"FRACTL", "ZIP", "Fractal explorer for VGA"},
    {"MODPLY", "ZIP", "Module player, SoundBlaster and GUS"},
    {"GIFVW", "ZIP", "GIF viewer for EGA and VGA"},
    {"NODELS", "ARJ", "Nodelist of the network, this week's"},
    {"BBSAD", "TXT", "Ads for boards in the area code"},
    {"HAMLOG", "ZIP", "Logbook for ham radio operators"},
    {"CHESS", "ZIP", "Chess with a 3D board, 12 levels"},
    {"PASCAL", "ZIP", "Pascal units: windows, menus, mouse"},
    {"ASMLIB", "ZIP", "Assembler library of fast routines"},
    {"VIRSC", "ZIP", "Virus scanner, signatures of this month"},
    {"DSKCAT", "ZIP", "Disk cataloguer for floppies and hard disks, with search"},
    {"MENUS", "ZIP", "Menu system for the hard disk"},
    {"OFFRD", "ZIP", "Offline mail reader for QWK packets"},
    {"TOSSER", "LZH", "Echomail tosser and scanner"},
    {"KNIGHT", "ZIP", "Knight's Quest, a daily adventure door"},
    {"POKER", "ZIP", "Video poker door with a jackpot"},
    {"TRIVIA", "ZIP", "Trivia door, 5000 questions"},
    {"EDITOR", "ZIP", "Full-screen text editor with macros"},
    {"CALC", "ZIP", "Scientific calculator, pops up anywhere"},
    {"FONTS", "ZIP", "Fonts for the text screen, 40 of them"},
    {"SPRITE", "ZIP", "Sprite editor for game makers"},
    {"MIDI", "ZIP", "MIDI sequencer, 16 tracks"},
    {"SNDPCK", "ZIP", "Sound samples: drums and bass"},
    {"TUNE", "MOD", "Chip tune module, four channels"},
    {"LAND", "GIF", "Landscape picture, 640x480 in 256 colours"},
    {"SPACE", "GIF", "Space scene, raytraced, 800x600"},
    {"RECIPE", "TXT", "Recipes from the sysop's kitchen"},
    {"FAQ", "TXT", "Frequently asked questions about modems"},
    {"COOKIE", "ZIP", "Fortune cookie program with 2000 quotes"},
    {"BATUTL", "ZIP", "Batch file utilities, 30 small tools"},
    {"MEMMAP", "ZIP", "Memory map and TSR lister"},
    {"UNDEL", "ZIP", "Undelete for FAT disks"},
    {"CACHE", "ZIP", "Disk cache for XMS and EMS"},
    {"PRNTR", "ZIP", "Printer drivers for dot-matrix printers"},
    {"WORDS", "ZIP", "Word game for two players"},
    {"MAZE", "ZOO", "3D maze game with sound"},
    {"TAXES", "ZIP", "Tax calculator with this year's tables"},
    {"LIST", "ZIP", "File lister with search and hex view"},
};
constexpr size_t kStemCount = std::size(kFileStems);
// Consecutive files take stems this far apart, so an area mixes kinds.
constexpr size_t kStemStride = 5;
static_assert(std::gcd(kStemStride, kStemCount) == 1, "the stride must visit every stem");
// Versions run from 1.0 up; five digits keep a name 8.3, and names stay
// unique for the first kStemCount * kVersionSpan files.
constexpr uint64_t kFirstVersion = 10;
constexpr uint64_t kVersionSpan = 99990;

// Lines after a description's first.
constexpr const char* kFurtherLines[] = {
    "Requires a 386 and 4 MB of memory.",
    "Freeware, uploaded by the author.",
    "Shareware: register for the full version.",
    "Includes the source code.",
    "Works under DESQview and Windows.",
    "Scanned, no virus found.",
    "Bug fixes since the last release.",
    "Needs a VGA card and a mouse.",
    "Docs in English and German.",
    "Multinode ready, FOSSIL driver needed.",
    "Distributed by the author's support BBS.",
    "Some files in this archive were updated.",
};
// Lines in a description: 1 (40 in 100), 2 (30), 3 (20) or 4 (10).
constexpr uint32_t kLineCountWeights[] = {40, 30, 20, 10};
constexpr uint32_t kEmptyDescriptionOneIn = 50;

/// Download counts come in bands: a draw below 1000 picks the first band
/// whose Below exceeds it, then a count from Low to Low + Span - 1.
struct DownloadBand {
  uint32_t Below;
  uint32_t Low;
  uint32_t Span;
};
constexpr DownloadBand kDownloadBands[] = {
    {180, 0, 1},           // never downloaded
    {600, 1, 15},          // a handful of callers
    {880, 16, 300},        // steady
    {975, 316, 3000},      // popular
    {997, 3316, 25000},    // very popular
    {1000, 28316, 37220},  // the board's hits, up to 65535
};
constexpr uint32_t kBandDraws = 1000;

// Counts given to chosen files whatever the board's size, so that even a
// small board has a tie at the top and counts above 32767.
constexpr uint16_t kHitCounts[] = {51234, 40960, 40960, 33333, 32768, 32767};
// The excluded area's counts are the board's highest: ranked, they would
// take the top places.
constexpr uint16_t kExcludedHitCounts[] = {65535, 60001, 58000};
// The generator part numbers: the hits take the one after the areas of a
// board of at most 32,768 areas, further areas the ones after it, so that
// such boards keep the bytes they had before larger ones could be made.
constexpr uint64_t kHitsPart = 32768;
uint64_t AreaPart(uint32_t index) { return index < kHitsPart ? index : uint64_t{index} + 1; }

// The board's directories on disk, below the directory that stands for
// drive C:, as the stored paths name them; the main one is C:\BBS.
constexpr char kMainName[] = "BBS";
constexpr char kDataName[] = "DATA";
constexpr char kTextName[] = "TEXT";
constexpr char kFilesName[] = "FILES";

// A list is written in stretches of about this many bytes.
constexpr size_t kStretchBytes = 256 * 1024;

// An AreaFileName has at most 8 characters.
constexpr size_t kAreaFileNameLimit = 8;
// A file name is 8.3: at most 8 characters before the dot.
constexpr size_t kBaseNameLimit = 8;

/// One area of the board and where its files fall in the board's numbering.
struct AreaPlan {
  AreaKind Kind = AreaKind::Files;
  BoardArea Area;
  uint64_t FirstFile = 0;  // number of its first file on the board
  uint32_t FileCount = 0;
};

AreaKind KindOf(uint32_t index, uint32_t count) {
  if (count >= 2 && index == count - 1) return AreaKind::Excluded;
  if (count >= 6 && (index == count / 3 || index == 2 * count / 3)) return AreaKind::Empty;
  if (count >= 4 && count < 6 && index == count / 2) return AreaKind::Empty;
  return AreaKind::Files;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The topic's names for its round (0 for the first): later rounds carry the
// round's number. Its lists go into a directory of its own, or with all the
// others into the file directory.
BoardArea AreaOf(const AreaTopic& topic, uint32_t round, bool lowerCasePath, bool oneDirectory) {
  const std::string number = round == 0 ? "" : std::to_string(round + 1);
  std::string stem = topic.FileName;
  stem.resize(std::min(stem.size(), kAreaFileNameLimit - number.size()));
  BoardArea area;
  area.AreaFileName = stem + number;
  area.AreaName = std::string(topic.Name) + (round == 0 ? "" : " |08#" + number);
  // One area keeps the lower-case path of a board copied from DOS.
  const std::string stored = std::string("C:\\BBS\\FILES\\") + (oneDirectory ? "" : area.AreaFileName + "\\");
  area.AreaDirPath = lowerCasePath ? stored.substr(0, 2) + Lower(stored.substr(2)) : stored;
  const std::string files = std::string(kMainName) + "/" + kFilesName;
  area.HostDirectory = oneDirectory ? files : files + "/" + area.AreaFileName;
  return area;
}

uint16_t DrawDownloads(SampleRandom& random) {
  const uint32_t draw = SampleBelow(random, kBandDraws);
  for (const DownloadBand& band : kDownloadBands)
    if (draw < band.Below) return static_cast<uint16_t>(band.Low + SampleBelow(random, band.Span));
  return 0;
}

std::string VersionText(uint64_t version) {
  return "v" + std::to_string(version / 10) + "." + std::to_string(version % 10);
}

BoardFile FileOf(uint64_t number, SampleRandom& random) {
  const FileStem& stem = kFileStems[(number * kStemStride) % kStemCount];
  const uint64_t version = kFirstVersion + (number / kStemCount) % kVersionSpan;
  const std::string digits = std::to_string(version);
  std::string base = stem.Stem;
  base.resize(std::min(base.size(), kBaseNameLimit - digits.size()));

  BoardFile file;
  file.FileName = base + digits + "." + stem.Extension;
  if (SampleBelow(random, kEmptyDescriptionOneIn) != 0) {
    file.Description = std::string(stem.About) + " " + VersionText(version);
    uint32_t draw = SampleBelow(random, 100);
    size_t lines = 1;
    for (uint32_t weight : kLineCountWeights) {
      if (draw < weight) break;
      draw -= weight;
      ++lines;
    }
    size_t line = SampleBelow(random, static_cast<uint32_t>(std::size(kFurtherLines)));
    for (size_t i = 1; i < lines; ++i, line = (line + 1) % std::size(kFurtherLines))
      file.Description += std::string("\r") + kFurtherLines[line];
  }
  file.Downloads = DrawDownloads(random);
  return file;
}

std::vector<AreaPlan> PlanAreas(const SampleBoardOptions& options) {
  std::vector<AreaPlan> plans(options.AreaCount);
  uint32_t filesAreas = 0;
  uint32_t emptyAreas = 0;
  uint64_t nextFile = 0;
  for (uint32_t index = 0; index < options.AreaCount; ++index) {
    AreaPlan& plan = plans[index];
    plan.Kind = KindOf(index, options.AreaCount);
    switch (plan.Kind) {
      case AreaKind::Files: {
        const uint32_t round = filesAreas / static_cast<uint32_t>(std::size(kFileTopics));
        plan.Area = AreaOf(kFileTopics[filesAreas % std::size(kFileTopics)], round, filesAreas == 1,
                           options.OneDirectory);
        ++filesAreas;
        break;
      }
      case AreaKind::Empty:
        plan.Area = AreaOf(kEmptyTopics[emptyAreas % std::size(kEmptyTopics)],
                           emptyAreas / static_cast<uint32_t>(std::size(kEmptyTopics)), false,
                           options.OneDirectory);
        ++emptyAreas;
        break;
      case AreaKind::Excluded:
        plan.Area = AreaOf(kExcludedTopic, 0, false, options.OneDirectory);
        break;
    }
    plan.FirstFile = nextFile;
    plan.FileCount = plan.Kind == AreaKind::Empty ? 0 : options.FilesPerArea;
    nextFile += plan.FileCount;
  }
  return plans;
}

// The fixed counts, by the board number of the file that gets each.
std::map<uint64_t, uint16_t> PlanHits(const std::vector<AreaPlan>& plans, uint64_t seed) {
  std::vector<const AreaPlan*> ranked;
  const AreaPlan* excluded = nullptr;
  for (const AreaPlan& plan : plans) {
    if (plan.FileCount == 0) continue;
    if (plan.Kind == AreaKind::Files) ranked.push_back(&plan);
    if (plan.Kind == AreaKind::Excluded) excluded = &plan;
  }
  std::map<uint64_t, uint16_t> hits;
  SampleRandom random = RandomFor(seed, kHitsPart);
  auto place = [&](const AreaPlan& plan, uint16_t count) {
    uint32_t index = SampleBelow(random, plan.FileCount);
    for (uint32_t tries = 0; tries < plan.FileCount; ++tries, index = (index + 1) % plan.FileCount)
      if (hits.emplace(plan.FirstFile + index, count).second) return;
  };
  if (!ranked.empty())
    for (size_t k = 0; k < std::size(kHitCounts); ++k)
      place(*ranked[k * ranked.size() / std::size(kHitCounts)], kHitCounts[k]);
  if (excluded != nullptr)
    for (uint16_t count : kExcludedHitCounts) place(*excluded, count);
  return hits;
}

// A name of the board as it is on disk.
std::string OnDisk(const SampleBoardOptions& options, const std::string& name) {
  return options.LowerCaseNames ? Lower(name) : name;
}

// Why a step of writing the board failed, in words.
std::string FailureText(int error) {
  return error == kLinkInTheWay ? "a link stands there, and the board is never written through one"
                                : SystemErrorText(error);
}

/// A file of the board made new and written a piece at a time; a failed
/// step throws, saying why.
class BoardOutput {
 public:
  BoardOutput(const HeldDirectory& directory, const std::string& name) : path_(directory.PathOf(name)) {
    Check(file_.Create(directory, name));
  }
  /// Writes the bytes and empties them.
  void Write(Bytes& bytes) {
    Check(file_.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    bytes.clear();
  }
  void Close() { Check(file_.Close()); }

 private:
  void Check(int error) const {
    if (error != 0) throw std::runtime_error("cannot write " + path_ + ": " + FailureText(error));
  }
  std::string path_;
  ConfinedFile file_;
};

// A whole file of the board.
void WriteBoardFile(const HeldDirectory& directory, const std::string& name, Bytes bytes) {
  BoardOutput output(directory, name);
  output.Write(bytes);
  output.Close();
}

// The directory name in parent, made when missing, held.
HeldDirectory BoardDirectory(const HeldDirectory& parent, const std::string& name) {
  HeldDirectory held;
  if (const int error = HoldSubdirectory(parent, name, held))
    throw std::runtime_error("cannot make " + parent.PathOf(name) + ": " + FailureText(error));
  return held;
}

void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// One area's .FA and .FAD, as the board writer encodes them, made and
// written a stretch of records at a time into the area's directory.
void WriteAreaLists(const AreaPlan& plan, SampleRandom random, const std::map<uint64_t, uint16_t>& hits,
                    const SampleBoardOptions& options, const HeldDirectory& directory) {
  BoardOutput list(directory, OnDisk(options, plan.Area.AreaFileName + kFileListExtension));
  BoardOutput descriptions(directory, OnDisk(options, plan.Area.AreaFileName + kDescriptionFileExtension));
  Bytes listBytes;
  Bytes descriptionBytes;
  size_t descriptionsWritten = 0;
  for (uint32_t k = 0; k < plan.FileCount; ++k) {
    const uint64_t number = plan.FirstFile + k;
    BoardFile file = FileOf(number, random);
    if (auto hit = hits.find(number); hit != hits.end()) file.Downloads = hit->second;
    const auto offset = static_cast<int32_t>(descriptionsWritten + descriptionBytes.size());
    Append(descriptionBytes, EncodeDescriptionEntry(file.FileName, file.Description));
    Append(listBytes, EncodeFileRecord(file.FileName, offset, static_cast<uint16_t>(file.Description.size()),
                                       file.Downloads));
    if (listBytes.size() >= kStretchBytes) {
      descriptionsWritten += descriptionBytes.size();
      list.Write(listBytes);
      descriptions.Write(descriptionBytes);
    }
  }
  list.Write(listBytes);
  descriptions.Write(descriptionBytes);
  list.Close();
  descriptions.Close();
}

// Every name that the board writes below its directory, each directory
// before the names in it and followed by them: relative paths, "/" between
// their parts, as on disk.
std::vector<std::string> BoardNames(const SampleBoardOptions& options, const std::vector<AreaPlan>& plans) {
  std::vector<std::string> names;
  const auto add = [&](const std::string& path) { names.push_back(OnDisk(options, path)); };
  const std::string main = std::string(kMainName) + "/";
  add(kMainName);
  add(main + kConfigFileName);
  add(main + kExclusionFileName);
  add(main + kDataName);
  add(main + kDataName + "/" + kAreaTableFileName);
  add(main + kTextName);
  add(main + kFilesName);
  for (const AreaPlan& plan : plans) {
    const std::string& directory = *plan.Area.HostDirectory;
    if (!options.OneDirectory) add(directory);
    add(directory + "/" + plan.Area.AreaFileName + kFileListExtension);
    add(directory + "/" + plan.Area.AreaFileName + kDescriptionFileExtension);
  }
  return names;
}

}  // namespace

std::string SampleMainDirectory(const SampleBoardOptions& options) { return OnDisk(options, kMainName); }

std::optional<std::string> LinkInTheWay(const SampleBoardOptions& options, const std::string& directory) {
  // A directory that is missing has nothing in it; the names below it,
  // which follow it, are passed over.
  std::string missing;
  for (const std::string& name : BoardNames(options, PlanAreas(options))) {
    if (!missing.empty() && name.starts_with(missing)) continue;
    const std::string path = (fs::path(directory) / name).make_preferred().string();
    int error = 0;
    const NameKind kind = KindAtPath(path, error);
    if (kind == NameKind::Link) return path;
    missing = kind == NameKind::Missing && error == 0 ? name + "/" : std::string();
  }
  return std::nullopt;
}

SampleBoardSummary WriteSampleBoard(const SampleBoardOptions& options, const std::string& directory) {
  fs::create_directories(directory);
  HeldDirectory board;
  if (const int error = HoldDirectory(directory, board))
    throw std::runtime_error("cannot open " + directory + ": " + FailureText(error));
  const std::vector<AreaPlan> plans = PlanAreas(options);
  const std::map<uint64_t, uint16_t> hits = PlanHits(plans, options.Seed);

  // CONFIG.TG and EXCLUDE.KVR in the main directory, where a run starts,
  // FAREAS.DAT and the text directory first; the areas' files follow one
  // area at a time.
  const HeldDirectory main = BoardDirectory(board, OnDisk(options, kMainName));
  WriteBoardFile(main, OnDisk(options, kConfigFileName), EncodeConfigRecord(kSampleDataPath, kSampleTextPath));
  WriteBoardFile(main, OnDisk(options, kExclusionFileName), BytesOf(std::string(kSampleExcludedArea) + "\r\n"));
  const HeldDirectory data = BoardDirectory(main, OnDisk(options, kDataName));
  BoardOutput table(data, OnDisk(options, kAreaTableFileName));
  Bytes bytes;
  for (const AreaPlan& plan : plans) {
    Append(bytes, EncodeFileAreaRecord(plan.Area.AreaName, plan.Area.AreaFileName, *plan.Area.AreaDirPath));
    if (bytes.size() >= kStretchBytes) table.Write(bytes);
  }
  table.Write(bytes);
  table.Close();
  BoardDirectory(main, OnDisk(options, kTextName));
  const HeldDirectory files = BoardDirectory(main, OnDisk(options, kFilesName));

  SampleBoardSummary summary;
  for (uint32_t index = 0; index < plans.size(); ++index) {
    const AreaPlan& plan = plans[index];
    if (options.OneDirectory) {
      WriteAreaLists(plan, RandomFor(options.Seed, AreaPart(index)), hits, options, files);
    } else {
      WriteAreaLists(plan, RandomFor(options.Seed, AreaPart(index)), hits, options,
                     BoardDirectory(files, OnDisk(options, plan.Area.AreaFileName)));
    }
    ++summary.Areas;
    summary.Files += plan.FileCount;
  }
  return summary;
}
