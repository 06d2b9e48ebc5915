// The sample boards that the DOS and OS/2 process tests run their programs
// and the Linux ones on (kavro_dos_test.cpp, kavro_os2_test.cpp), and the
// changes to them that both tests' fixture boards make.
#pragma once

#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

/// The sample board made by kavro-mkboard (with the options) in
/// directory/name, whose BBS directory is directory/name/BBS.
inline std::string SampleBoard(const std::string& directory, const std::string& name,
                               std::vector<std::string> options = {}) {
  const std::string board = directory + "/" + name;
  options.push_back(board);
  const ProcessResult made = RunProcess(ProcessRun("kavro-mkboard", options));
  EXPECT_EQ(made.Status, 0) << made.Err;
  return board;
}

/// The bytes of the lines, each ended by CR LF.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

/// "AREA0000" to the count's, each on a line ended by CR LF.
inline std::string NumberedLines(int count) {
  std::string lines;
  for (int line = 0; line < count; ++line) lines += "AREA" + std::to_string(10000 + line).substr(1) + "\r\n";
  return lines;
}

/// A file list that is not there: the GAMES area's, in the board's BBS
/// directory bbs.
inline void RemoveTheGamesList(const std::string& bbs) { std::filesystem::remove(bbs + "/FILES/GAMES/GAMES.FA"); }

/// FAREAS.DAT cut in its last record.
inline void CutTheLastAreaRecord(const std::string& bbs) {
  const std::string areas = bbs + "/DATA/FAREAS.DAT";
  std::filesystem::resize_file(areas, std::filesystem::file_size(areas) - 7);
}

/// A NUL in CONFIG.TG's DataPath, within "DATA\".
inline void PutANulInTheDataPath(const std::string& bbs) {
  std::string config = ReadWholeFile(bbs + "/CONFIG.TG");
  const size_t at = config.find("DATA\\");
  ASSERT_NE(at, std::string::npos);
  config[at + 3] = '\0';
  WriteWholeFile(bbs + "/CONFIG.TG", config);
}
