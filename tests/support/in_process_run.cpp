/*
 * Runs the program inside the test process and collects its status, screen, warnings and bulletin;
 * it also builds numbered boards whose contents depend only on their two sizes.
 */
#include "support/in_process_run.h"

#include "driver/run.h"
#include "platform/console.h"
#include "platform/warnings.h"
#include "support/process.h"

#include <cstdint>
#include <filesystem>

InProcessRun RunKavroInProcess(const std::string& directory) {
  const std::string before = std::filesystem::current_path();
  // The current directory belongs to the whole process, so it is put back once the run returns.
  std::filesystem::current_path(directory);
  const char* argv[] = {"kavro", "TOPDL", "/A"};
  InProcessRun run;
  run.Status = RunProgram(3, argv);
  std::filesystem::current_path(before);
  for (const std::string& line : SplitLines(ScreenTranscript(Screen())))
    if (line.find(" seconds.") == std::string::npos) run.Screen += line + "\n";
  run.Warnings = Warnings();
  ClearWarnings();
  const std::string bulletin = directory + "/TEXT/TOPDL.ANS";
  if (std::filesystem::exists(bulletin)) run.Bulletin = ReadWholeFile(bulletin);
  std::filesystem::remove(bulletin);
  return run;
}

// Adding 1000 and dropping the first digit pads with zeros: 7 gives "1007", then "AREA007". Names
// repeat from area 1000 on.
std::string NumberedAreaFileName(int area) { return "AREA" + std::to_string(1000 + area).substr(1); }

Board NumberedAreas(int areas, int files) {
  std::vector<BoardArea> made;
  for (int area = 0; area < areas; ++area) {
    std::vector<BoardFile> list;
    // Area 2, file 3 gets (74 + 33) % 500 = 107 downloads.
    for (int file = 0; file < files; ++file)
      list.push_back(File("F" + std::to_string(area) + "_" + std::to_string(file) + ".ZIP",
                          static_cast<uint16_t>((area * 37 + file * 11) % 500), "file " + std::to_string(file)));
    made.push_back(Area("Area " + std::to_string(area), NumberedAreaFileName(area), list));
  }
  return BoardOf(made);
}
