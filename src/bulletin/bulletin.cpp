/*
 * Builds the bulletin's text row by row from the top-ten table and writes it to a file under
 * TextPath, telling its progress on the console. WriteBulletin drives a run: it checks the path,
 * starts the file, picks a header, writes the header and table, then closes the file. The row
 * builders only return strings, but they rely on the shared Config and TopTable being filled
 * before the run gets here.
 */
#include "bulletin/bulletin.h"

#include "bbsfiles/paths.h"
#include "bulletin/header.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/dos_chars.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/warnings.h"

#include <cstdio>

namespace {

constexpr size_t kConsoleNameLength = 8;
// Counts the title's own "|07", which takes 3 of the 48 characters and leaves 45 for the visible
// column, as wide as the descriptions below it.
constexpr size_t kTitleWidth = 48;
constexpr int kProgressRow = 6;
constexpr int kPlainColour = 9;
constexpr int kPathColour = 11;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

}  // namespace

std::string BlankControlBytes(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    // Where char is signed, a glyph such as 0xB0 would compare as negative and be blanked without
    // this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte == kDelete) c = ' ';
  }
  return shown;
}

std::string FitToWidth(std::string_view text, size_t width) {
  std::string copy(text.substr(0, width));
  copy.resize(width, ' ');
  return copy;
}

std::string ConsoleName(std::string_view rootName) {
  std::string name(rootName.substr(0, kConsoleNameLength));
  for (char& c : name) c = UpperAscii(c);
  return name;
}

bool IsPlainHeaderSwitch(std::string_view parameter) { return parameter == "/a" || parameter == "/A"; }

std::string TableTitleRow() {
  return "|08\xDA[ |07#|08]\xC4[|07FileName    |08]\xC4[|07#/D/L's|08]\xC4\xC4[|07" +
         FitToWidth("|07File Description", kTitleWidth) + "|08]";
}

std::string TableRow(int number, const TopEntry& entry) {
  // Numbers 1 to 9 get a leading blank to match the two digits of 10, whose row also starts with a
  // different corner byte.
  std::string row = number < 10 ? "\xC3[|07 " + std::to_string(number) : "\xC0[|07" + std::to_string(number);
  // Seven columns and the closing NUL; the largest count, 65535, needs only five digits.
  char count[8];
  std::snprintf(count, sizeof count, "%7u", static_cast<unsigned>(Downloads(entry.Record)));
  row += "|08]\xC4[|15";
  row += BlankControlBytes(FileName(entry.Record));
  row += "|08]\xC4[|15";
  row += count;
  row += "|08]\xC4\xC4[|15";
  row += FitToWidth(BlankControlBytes(entry.Description), kDescriptionCapacity);
  row += "|08]";
  return row;
}

void WriteBulletinText(TextFile& file, int header) {
  WriteFileText(file, "~SC");
  EndFileLine(file);
  WriteHeader(file, header);
  WriteFileText(file, TableTitleRow());
  EndFileLine(file);
  for (int slot = 1; slot <= kTopSlots; ++slot) {
    WriteFileText(file, TableRow(slot, TopTable[slot - 1]));
    EndFileLine(file);
  }
}

std::string BulletinPath(std::string_view rootName) {
  std::string path = Config.TextPath;
  path += rootName;
  path += ".ANS";
  return path;
}

void CreateBulletinFile(TextFile& file, std::string_view path, ReplacedName name) {
  // Must come before CreateText, so that a refused TextPath ends the run with no file started.
  CheckTextPath(Config, path);
  CreateText(file, path, name);
}

std::string NewBulletinWarning(const TextFile& file, bool created) {
  return std::string(created ? "created " : "a run would create ") + ShownStoredPath(file.StoredPath, file.HostPath) +
         (created ? ", a bulletin that was not there before" : ", a bulletin that is not there yet") +
         ": if the BBS shows another one, check the ROOTNAME";
}

void WriteBulletin() {
  const std::string rootName = Parameter(1);
  MoveCursor(2, kProgressRow);
  WriteText("Writing ");
  SetForeground(kPathColour);
  WriteText(Config.TextPath);
  // Only the display is shortened: "longbulletin" shows as LONGBULL, while the path below keeps
  // the name as typed.
  WriteText(ConsoleName(rootName));
  WriteText(".ANS");
  SetForeground(kPlainColour);
  WriteText("...");

  const std::string path = BulletinPath(rootName);
  const bool plainHeader = IsPlainHeaderSwitch(Parameter(2));
  TextFile file;
  CreateBulletinFile(file, path);
  WriteBulletinText(file, ChooseHeader(plainHeader));
  CloseText(file);
  if (!file.NewVersion.NameTaken) Warn(NewBulletinWarning(file, true));

  WriteText(" done.");
  EndLine();
}
