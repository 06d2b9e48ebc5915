// In-process tests of the path rules: every path that a stored field goes
// into, built with the other fields sound, and how the run ends for it.
#pragma once

#include "bbsfiles/paths.h"
#include "platform/fatal.h"
#include "support/run_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

/// The builders of every path the field ("DataPath", "TextPath",
/// "AreaDirPath" or "AreaFileName") goes into, the field holding value.
inline std::vector<std::function<void()>> PathsOfField(const std::string& field, const std::string& value) {
  ConfigRecord config{"DATA\\", "TEXT\\"};
  FileAreaRecord area{"Area", "UTILS", "AREAS\\"};
  if (field == "DataPath") return {[=] { AreaTablePath(ConfigRecord{value, config.TextPath}); }};
  if (field == "TextPath") return {[=] { CheckTextPath(ConfigRecord{config.DataPath, value}, value + "TOPDL.ANS"); }};
  (field == "AreaDirPath" ? area.AreaDirPath : area.AreaFileName) = value;
  return {[=] { FileListPath(area); },
          [=] {
            std::string reused = "a path kept from the area before";
            FileListPath(area, reused);
          },
          [=] { DescriptionFilePath(area); },
          // Work ahead of the scan is handed no path of such an area.
          [=] {
            std::string ahead;
            if (!AreaPathsMayBeOpened(area, ahead)) EndProgram(kPathNotFound);
          }};
}

/// Expects every path of the field to end the run with status 3 and a
/// plain-words line that names the field and the file that stores it.
inline void ExpectFieldRefused(const std::string& field, const std::string& value) {
  const std::string storedIn = field == "DataPath" || field == "TextPath" ? "CONFIG.TG" : "FAREAS.DAT";
  int built = 0;
  for (const auto& build : PathsOfField(field, value)) {
    SCOPED_TRACE("path " + std::to_string(++built));
    ClearPendingFailure();
    EXPECT_EQ(RunEndStatus(build), kPathNotFound);
    if (PendingFailure().Code == 0) continue;  // the look-ahead check, which records nothing
    EXPECT_EQ(PendingFailure().Code, kPathNotFound);
    EXPECT_EQ(PendingFailure().Reason.rfind(field + " in " + storedIn + " ", 0), 0u) << PendingFailure().Reason;
    const std::string line = PlainErrorLine("kavro", PendingFailure());
    EXPECT_EQ(line.find('\0'), std::string::npos) << line;
  }
  ClearPendingFailure();
}
