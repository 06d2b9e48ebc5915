// Writes the seed corpus of every fuzz target from fixture boards:
//   kavro_seed_corpus DIRECTORY   (normally fuzz/corpus)
#include "board_input.h"
#include "bbsfiles/records.h"
#include "bulletin/bulletin.h"
#include "bulletin/panels.h"
#include "bbsfiles/board_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Built from the iterator range, so zero bytes inside a record are kept and do not end the text.
std::string Text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// A file that cannot be opened reads as empty, the same as one that is there with no bytes.
std::string ReadOrEmpty(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode keeps each CR LF and control byte as given. A seed of the same name is replaced,
// while seeds under other names stay in the directory.
void WriteSeed(const fs::path& directory, const std::string& name, const std::string& bytes) {
  fs::create_directories(directory);
  std::ofstream out(directory / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Two areas, A and B, laid out as the whole-run target writes them.
Board TwoAreaBoard(std::vector<BoardFile> first, std::vector<BoardFile> second) {
  // The first title mixes both kinds of colour code, a bar with 09 and a grave accent with 1F.
  return BoardOf({Area("|09General `1FFiles", "A", std::move(first)), Area("Door Games", "B", std::move(second))});
}

// The board written by the fixture writer, read back into one input.
std::string BoardInput(const Board& board, const std::string& commandLine) {
  const fs::path directory = fs::temp_directory_path() / "kavro-seed-board";
  // The directory has a fixed name, so whatever an interrupted run left there must go before the
  // new board is written, or its files would be read into this seed.
  fs::remove_all(directory);
  fs::create_directories(directory);
  WriteBoard(board, directory.string());
  std::vector<std::string> sections{commandLine};
  // Every file gets a section, an absent one an empty section. Skipping it would shift the later
  // sections, and the run target, which writes section i to kSectionFile[i], would put them in the
  // wrong files.
  for (int i = kCommandLineSection + 1; i < kBoardSectionCount; ++i) sections.push_back(ReadOrEmpty(directory / kSectionFile[i]));
  fs::remove_all(directory);
  return JoinBoardInput(sections);
}

void WriteRunSeeds(const fs::path& directory) {
  const Board small = SmallBoard();
  const Board plain = TwoAreaBoard(small.Areas[0].Files, small.Areas[1].Files);
  WriteSeed(directory, "plain-header", BoardInput(plain, "TOPDL /A"));
  WriteSeed(directory, "panel", BoardInput(plain, "topdl"));

  Board excluded = plain;
  // B names the second area; CDROM1 names neither, so the list holds both a matched and an
  // unmatched entry.
  excluded.ExclusionBytes = BytesOf("B\r\nCDROM1\r\n");
  WriteSeed(directory, "exclusion", BoardInput(excluded, "TOPDL /A"));

  std::vector<BoardFile> many;
  // The numbers run 0, 100, 200, 300, 400 and start again, so files 2 and 7 both get 200: the
  // board has equal values, and twelve files for a table of ten rows.
  for (int i = 0; i < 12; ++i) many.push_back(File("FILE" + std::to_string(i) + ".ZIP", static_cast<uint16_t>(i % 5 * 100), "|15Number " + std::to_string(i)));
  many[3].EntryName = "file3.zip";         // no match: empty description
  // The largest 16-bit value, against a description of eleven characters.
  many[5].DescriptionLength = 65535;
  WriteSeed(directory, "many-files", BoardInput(TwoAreaBoard(many, {}), "TOPDL /A"));
  // The board was given a copy of the files, so this change adds to the two above and leaves the
  // seed already written as it was.
  many[4].DescriptionOffset = -1;          // outside the .FAD: the run fails
  WriteSeed(directory, "offset-outside", BoardInput(TwoAreaBoard(many, {}), "TOPDL /A"));

  Board drive = plain;
  drive.DataPath = "C:\\data\\";
  // No separator at the end: the ROOTNAME brings it. TextPath and ROOTNAME are simply joined, so
  // "c:\TEXT" and "\BULLETIN" give "c:\TEXT\BULLETIN"; without the leading backslash the name
  // would run on as "c:\TEXTBULLETIN".
  drive.TextPath = "c:\\TEXT";
  WriteSeed(directory, "drive-paths", BoardInput(drive, "\\BULLETIN /a"));

  // --check's report as JSON, its switch before the ROOTNAME and after it.
  WriteSeed(directory, "check-json", BoardInput(excluded, "--check --json TOPDL"));
  WriteSeed(directory, "check-json-last", BoardInput(drive, "--check \\BULLETIN --json"));

  // Lines longer than an entry that name no area: their warnings read the
  // list again for the names as written.
  Board cut = plain;
  // Blanks are trimmed before the cut, so the first line becomes the entry GENERALF and the last
  // UNKNOWNA. B is short and names an area, so it needs no warning and lies between lines whose
  // whole names are read again.
  cut.ExclusionBytes = BytesOf("  GENERALFILES  \r\nDOORGAMES.FA\r\nB\r\n\tUNKNOWNAREA\r\n");
  WriteSeed(directory, "exclusion-cut", BoardInput(cut, "TOPDL /A"));
}

void WriteRecordSeeds(const fs::path& directory) {
  // Each seed is shaped as one kind of record, but the target decodes any input as all four kinds,
  // cut or filled with zeros to each size.
  WriteSeed(directory, "config", Text(EncodeConfigRecord("C:\\BBS\\DATA\\", "C:\\BBS\\TEXT\\")));
  WriteSeed(directory, "area", Text(EncodeFileAreaRecord("|09Utilities", "UTILS", "C:\\BBS\\FILES\\UTILS\\")));
  WriteSeed(directory, "file", Text(EncodeFileRecord("MOONBASE.ZIP", 26, 300, 65535)));
  WriteSeed(directory, "entry", Text(EncodeDescriptionEntry("MOONBASE.ZIP", "A door game\r")));
}

// The DOS path look-up's input (dos_path_fuzz.cpp): names on disk, drive
// variables and stored paths, one a line.
void WriteDosPathSeeds(const fs::path& directory) {
  const std::pair<const char*, const char*> seeds[] = {
      {"case", "F three/Games.FA\nF three/GAMES.fa\nF three/games.fa\nF Only/ONE.FA\n"
               "R THREE\\gaMES.FA\nR THREE\\Games.FA\nC THREE\\GAMES.FA\nR ONLY\\one.fa\nR ONLY\\one.fa\\X\n"
               "C ONLY\\NEW.FA\nS three\\GAMES.FA\n"},
      {"drives", "F board/bbs/Data/F.DAT\nF board/bbs/DataX/F.DAT\nF board/bbs/Dat/F.DAT\nV Cboard\nV d/board/bbs\n"
                 "R C:\\BBS\\DATA\\F.DAT\nR C:\\BBS\\DATAX\\F.DAT\nR C:bbs/data/F.DAT\nA\nR D:DAT\\F.DAT\n"
                 "R E:\\F.DAT\nS C:\\BBS\\DAT\\F.DAT\nR C:\\\nR C:\\BBS\\.\\..\\BBS\\Dat\\F.DAT\n"},
      {"links", "D top/Areas\nF top/Areas/A.FA\nL top/Areas/loop>top\nL top/back>top/Areas\nU top/Areas\n"
                "R TOP\\AREAS\\LOOP\\AREAS\\a.fa\nR top\\back\\A.FA\nR top\\Areas\\a.fa\nA\n"
                "R TOP\\BACK\\..\\Areas\\A.FA\n"},
      {"short", "N 24\nF averyveryverylongdirectory/name.txt\nR AVERYVERYVERYLONGDIRECTORY\\NAME.TXT\n"
                "C averyveryverylongdirectory\\another.txt\n"},
  };
  for (const auto& [name, text] : seeds) WriteSeed(directory, name, text);
}

// The tools' command lines (options_fuzz.cpp): words ended by zero bytes.
void WriteOptionSeeds(const fs::path& directory) {
  using namespace std::string_literals;
  // The s suffix keeps the literal's full length; as a plain C string "viewer" would end after
  // TOPDL.ANS. In "numbers" the octal escape takes three digits, so the word after --count is
  // 01000, and the two seeds are the largest 64-bit unsigned value and one more.
  const std::pair<const char*, std::string> seeds[] = {
      {"viewer", "TOPDL.ANS\0--html\0page.html\0--title=Top ten\0--width=80\0-\0"s},
      {"end-of-options", "--png\0--\0--json\0-x\0--\0"s},
      {"numbers", "--count\00001000\0--seed=18446744073709551615\0--seed=18446744073709551616\0"s},
      {"odd-bytes", "--na\xefme\0\x1b[2J\0\xe2\x80\xae\0="s},
  };
  for (const auto& [name, text] : seeds) WriteSeed(directory, name, text);
}

void WriteColourCodeSeeds(const fs::path& directory) {
  // The blank after \x07 ends the hex escape: written against "back", the letters b, a and c would
  // be taken as further hex digits.
  const std::pair<const char*, const char*> seeds[] = {
      {"pipe-codes", "|09Blue |15White |16|24blink |31 end"},
      {"hex-codes", "`1FWhite on blue `0e not a code `C7"},
      {"signed-codes", "| 9|+5|-3|$1F|$ 1|  |"},
      {"controls", "Bell\x07 back\x08 line\r\nend\x1b[2J"},
  };
  for (const auto& [name, text] : seeds) WriteSeed(directory, name, text);
}

void WriteExclusionSeeds(const fs::path& directory) {
  // TOOLONGNAME exceeds the eight characters an entry keeps, and LAST has no line end. Even the
  // empty file gives the loader one entry, of size 0, for which no key is built.
  const std::pair<const char*, std::string> seeds[] = {
      {"two-areas", "CDROM1\r\nGAMES\r\n"},
      {"long-and-bare", "TOOLONGNAME\rLFONLY\nLAST"},
      {"ctrl-z", "ONE\r\n\x1aTWO\r\n"},
      {"empty", ""},
  };
  for (const auto& [name, text] : seeds) WriteSeed(directory, name, text);
}

// A bulletin as the programs write it, with its table from fixture records.
std::string Bulletin(const std::vector<std::string>& header) {
  std::string bulletin = "~SC\r\n";
  for (const std::string& line : header) bulletin += line + "\r\n";
  bulletin += TableTitleRow() + "\r\n";
  const std::pair<const char*, uint16_t> files[] = {{"OFFLINE.ZIP", 40000}, {"MOONBASE.ZIP", 300}, {"READ.ME", 12}};
  // The table has ten rows whatever the number of files: slots 1 to 3 take files[0] to files[2],
  // and slots 4 to 10 show a default TopEntry. The 3 below must follow the length of files.
  for (int slot = 1; slot <= 10; ++slot) {
    TopEntry entry;
    if (slot <= 3) {
      // Encoded and decoded again, so the row is made from a record in its stored layout. The last
      // argument is the download count.
      entry.Record = DecodeFileRecord(EncodeFileRecord(files[slot - 1].first, 0, 20, files[slot - 1].second));
      entry.Description = "A file with |12colour `1Fcodes";
    }
    bulletin += TableRow(slot, entry) + "\r\n";
  }
  return bulletin;
}

// The viewer's input: the web page's title on the first line, then the file.
void WriteViewerSeeds(const fs::path& directory) {
  // The target cuts the title at the first line feed and leaves that line feed at the head of the
  // bulletin.
  WriteSeed(directory, "plain-frame", "Top downloads\n" + Bulletin(PlainFrameLines()));
  WriteSeed(directory, "panel", "<b>Top</b> & more\n" + Bulletin(PanelLines(kFirstPanel + 2)));
  // The leading line feed makes the title empty.
  WriteSeed(directory, "controls", "\n~SC\r\nTab\there\x1b[2J back\x08\x07 wrap" + std::string(90, '=') + "\x1a after");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kavro_seed_corpus DIRECTORY\n");
    return 2;
  }
  // The root need not exist, since WriteSeed creates the directories. Each target has its own
  // below it, because the input formats differ.
  const fs::path root = argv[1];
  WriteRunSeeds(root / "run");
  WriteRecordSeeds(root / "records");
  WriteColourCodeSeeds(root / "colour_code");
  WriteExclusionSeeds(root / "exclusion");
  WriteDosPathSeeds(root / "dos_path");
  WriteOptionSeeds(root / "options");
  WriteViewerSeeds(root / "viewer");
  return 0;
}
