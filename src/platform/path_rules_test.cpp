#include "platform/path_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr PathRules kPosix{};
constexpr PathRules kWindows{.DevicesInPaths = true, .ConsoleDevices = true, .Streams = true};

TEST(PathRules, DeviceNamesInAnyCaseBeforeTheFirstDot) {
  const struct {
    std::string Name;
    bool Dos;      // without the console devices
    bool Windows;  // with them
  } cases[] = {
      {"CON", true, true},
      {"nul", true, true},                 // any case
      {"Aux.txt", true, true},             // the part before the first dot
      {"PRN .FA", true, true},             // trailing blanks ignored
      {"com1..", true, true},              // trailing dots ignored
      {"LPT9.x.y", true, true},
      {"COM\xFD", true, true},             // COM and the PC's superscript two
      {"lpt\xC2\xB3.FA", true, true},      // LPT and a superscript three in UTF-8
      {"clock$", true, true},
      {"CONIN$", false, true},             // the console devices are Windows' alone
      {"conout$.FAD", false, true},
      {"COM0", false, false},              // the ports count from 1
      {"COM10", false, false},
      {"LPT", false, false},
      {"CONSOLE", false, false},
      {" CON", false, false},              // a leading blank is part of the name
      {"NULL.FA", false, false},
      {".CON", false, false},              // nothing before the dot
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Name));
    EXPECT_EQ(IsDeviceName(c.Name, false), c.Dos);
    EXPECT_EQ(IsDeviceName(c.Name, true), c.Windows);
  }
}

TEST(PathRules, FaultsUnderEachHostsRules) {
  // Where the first fault starts and how long it is; -1: none.
  struct Found {
    int At;
    size_t Length;
  };
  constexpr Found kNone{-1, 0};
  const struct {
    std::string Path;
    Found Posix;
    Found Windows;
  } cases[] = {
      {"C:\\BBS\\FILES\\UTILS.FA", kNone, kNone},
      {"/srv/bbs/files/utils.fa", kNone, kNone},
      {"", kNone, kNone},
      {std::string("C:\\SECRET.DB\0\\UTILS.FA", 22), {12, 1}, {12, 1}},    // a NUL in the middle
      {std::string("\0", 1), {0, 1}, {0, 1}},                                // a NUL alone
      {std::string("\\\\host\\CON\0", 11), {10, 1}, {10, 1}},                // the NUL before all else
      {"\\\\host\\share\\UTILS.FA", {0, 2}, {0, 2}},                        // a network share
      {"//host/share/", {0, 2}, {0, 2}},
      {"\\/host/share/", {0, 2}, {0, 2}},
      {"/\\host\\share\\", {0, 2}, {0, 2}},
      {"\\\\?\\C:\\BBS\\", {0, 4}, {0, 4}},                                 // the raw path prefix
      {"\\\\.\\COM1", {0, 4}, {0, 4}},                                      // a device by its name
      {"//./pipe/board", {0, 4}, {0, 4}},                                   // a named pipe
      {"\\??\\UNC\\host\\share\\", {0, 4}, {0, 4}},                         // the system's own namespace
      {"C:\\\\host\\share\\", kNone, kNone},                                // two separators after a drive
      {"\\BBS\\FILES\\", kNone, kNone},                                      // one separator
      {"C:\\BBS\\CON\\UTILS.FA", kNone, {7, 3}},                            // a device as a directory
      {"C:\\BBS\\COM1.FA", kNone, {7, 7}},                                  // a device as the list
      {"nul.txt\\UTILS.FA", kNone, {0, 7}},
      {"C:\\BBS\\CONOUT$\\", kNone, {7, 7}},
      {"C:\\BBS\\FILES:hidden\\UTILS.FA", kNone, {12, 1}},                  // a stream
      {"C:UTILS.FA:$DATA", kNone, {10, 1}},                                 // the drive's colon alone is no stream
      {"1:\\UTILS.FA", kNone, {1, 1}},                                      // no drive letter before it
      {"C:\\CONSOLE\\NULL\\UTILS.FA", kNone, kNone},                         // names that only start like devices
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Path));
    for (const auto& [rules, expected] : {std::pair{kPosix, c.Posix}, std::pair{kWindows, c.Windows}}) {
      SCOPED_TRACE(rules.Streams ? "Windows' rules" : "POSIX rules");
      const std::optional<PathFault> fault = FindPathFault(c.Path, rules);
      ASSERT_EQ(fault.has_value(), expected.At >= 0);
      if (!fault) continue;
      EXPECT_EQ(fault->At, static_cast<size_t>(expected.At));
      EXPECT_EQ(fault->Length, expected.Length);
      EXPECT_FALSE(fault->Words.empty());
    }
  }
}

}  // namespace
