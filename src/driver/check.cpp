#include "driver/check.h"

#include "bbsfiles/colour_codes.h"
#include "bbsfiles/config.h"
#include "bbsfiles/exclusion.h"
#include "bulletin/bulletin.h"
#include "bulletin/header.h"
#include "bulletin/panels.h"
#include "bulletin/top_ten_json.h"
#include "driver/root_name.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/variant.h"
#include "platform/warnings.h"
#include "ranking/area_scan.h"
#include "ranking/description_lookup.h"
#include "ranking/top_table.h"

#include <algorithm>
#include <cstdio>

namespace {

// The bulletin's name for the temporary file when no ROOTNAME is given.
constexpr char kPlaceholderName[] = "KAVRO";
constexpr int kFileNameWidth = 12;
constexpr unsigned char kFirstContinuationByte = 0x80;
constexpr unsigned char kLastContinuationByte = 0xBF;

// A stored text as plain text, as the bulletin would have it read back:
// control bytes blanked, colour codes left out, trailing blanks trimmed,
// each character as the screen shows it.
std::string PlainStoredText(std::string_view text) {
  std::string plain = WithoutColourCodes(BlankControlBytes(text));
  while (!plain.empty() && plain.back() == ' ') plain.pop_back();
  return ShownStoredText(plain);
}

// Characters in a UTF-8 text: its bytes that start one.
size_t CharacterCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < kFirstContinuationByte || byte > kLastContinuationByte;
  }));
}

std::string PaddedTo(std::string text, size_t width) {
  const size_t count = CharacterCount(text);
  if (count < width) text.append(width - count, ' ');
  return text;
}

// The header with the most bytes: the run's panel is drawn by lot, so any
// of them may be the one written.
int LargestHeader() {
  const auto bytes = [](int header) {
    size_t total = 0;
    for (const std::string& line : header == kPlainFrame ? PlainFrameLines() : PanelLines(header))
      total += line.size() + 2;
    return total;
  };
  int largest = kPlainFrame;
  for (int panel = kFirstPanel; panel <= kLastPanel; ++panel)
    if (bytes(panel) > bytes(largest)) largest = panel;
  return largest;
}

// Tries where the bulletin goes as a run would write it, all but the
// rename: what the rename and the clean-up need is tested first (no file is
// made where they would fail), then the temporary file takes the largest
// bulletin that this table can give, goes to the disk and is removed,
// leaving those of earlier runs. A name that nothing has yet is told, as a
// run would.
void CheckBulletinPlace(std::string_view rootName, bool tellNew) {
  TextFile file;
  CreateBulletinFile(file, BulletinPath(rootName), ReplacedName::Trial);
  const bool isNew = !file.NewVersion.NameTaken;
  WriteBulletinText(file, LargestHeader());
  CloseText(file);
  if (tellNew && isNew) Warn(NewBulletinWarning(file, false));
}

int CheckStatus() {
  const std::vector<IoFailure>& failures = CollectedFailures();
  return failures.empty() ? 0 : failures.front().Code;
}

// A line for each failure and each warning, in the order they came.
std::vector<std::string> ProblemLines() {
  std::vector<std::string> lines;
  for (const IoFailure& failure : CollectedFailures())
    lines.push_back("error " + std::to_string(failure.Code) + ": " + PlainErrorText(failure));
  for (const std::string& warning : Warnings()) lines.push_back("warning: " + ShownHostPath(warning));
  return lines;
}

}  // namespace

void RunCheck(std::string_view rootName, CheckReportForm form) {
  CollectFailures(true);
  bool usableName = !rootName.empty();
  if (usableName) {
    WarnAboutRootName(rootName);
    usableName = GoOnPastFailure([rootName] { RefuseRootName(rootName); });
  }
  GoOnPastFailure(LoadExclusionList);
  if (GoOnPastFailure(LoadConfig)) {
    ClearTopTable();
    GoOnPastFailure(ScanAreas);
    GoOnPastFailure(ReadDescriptions);
    GoOnPastFailure([&] { CheckBulletinPlace(usableName ? rootName : kPlaceholderName, usableName); });
  }
  CloseQuietly(AreaTable);
  WriteStandardOutput(form == CheckReportForm::Json ? CheckJson(rootName) : CheckReport());
  // The warnings are in the report; standard error has none of them.
  ClearWarnings();
  // The report is all that the check gives: one that did not go out whole
  // is a failed write, whatever it says (standard error tells why).
  if (ConsoleOutputError() != 0) EndProgram(kDiskWriteError);
  if (const int status = CheckStatus(); status != 0) EndProgram(status);
}

std::string CheckReport() {
  std::string report;
  for (const std::string& line : ProblemLines()) report += line + "\n";

  size_t areaWidth = 0;
  std::vector<std::string> areas;
  for (const TopEntry& entry : TopTable) {
    areas.push_back(PlainStoredText(entry.AreaName));
    if (!IsEmptyEntry(entry)) areaWidth = std::max(areaWidth, CharacterCount(areas.back()));
  }
  for (int slot = 1; slot <= kTopSlots; ++slot) {
    const TopEntry& entry = TopTable[slot - 1];
    if (IsEmptyEntry(entry)) continue;
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "%2d  ", slot);
    std::string row = numbers;
    row += PaddedTo(PlainStoredText(FileName(entry.Record)), kFileNameWidth);
    std::snprintf(numbers, sizeof numbers, "  %7u  ", static_cast<unsigned>(Downloads(entry.Record)));
    row += numbers;
    row += PaddedTo(areas[slot - 1], areaWidth);
    row += "  " + PlainStoredText(entry.Description);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    report += row + "\n";
  }

  const int status = CheckStatus();
  report += std::string(ProgramName()) + " --check: ";
  report += status == 0 ? "a run would succeed" : "a run would end with status " + std::to_string(status);
  report += "\n";
  return report;
}

std::string CheckJson(std::string_view rootName) {
  TopTenJsonDocument document;
  if (!rootName.empty()) document.Bulletin = std::string(rootName) + ".ANS";
  for (int slot = 1; slot <= kTopSlots; ++slot) {
    const TopEntry& entry = TopTable[slot - 1];
    if (IsEmptyEntry(entry)) continue;
    document.Rows.push_back({slot, PlainStoredText(FileName(entry.Record)), Downloads(entry.Record),
                             PlainStoredText(entry.Description), PlainStoredText(entry.AreaName)});
  }
  document.Problems = ProblemLines();
  return TopTenJson(document);
}
