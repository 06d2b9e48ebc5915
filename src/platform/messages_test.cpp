#include "platform/messages.h"

#include "platform/fatal.h"
#include "platform/variant.h"
#include "platform/warnings.h"

#include <gtest/gtest.h>

namespace {

TEST(Messages, StoredTextShowsGlyphsAndEscapesControls) {
  const struct {
    std::string Stored;
    std::string Shown;
  } cases[] = {
      {"C:\\BBS\\DATA\\", "C:\\BBS\\DATA\\"},
      {"\x1b[2J", "\\x1B[2J"},
      {std::string("A\0B", 3), "A\\x00B"},
      {"\x07\x7f\x1f", "\\x07\\x7F\\x1F"},
      {"CAF\x90", "CAF\u00C9"},           // 0x90 is the PC's E acute
      {"\x9b\x85\xc9\xff", "\u00A2\u00E0\u2554 "},  // glyphs; 0xFF shows as a blank
  };
  for (const auto& c : cases) EXPECT_EQ(ShownStoredText(c.Stored), c.Shown) << ::testing::PrintToString(c.Stored);
}

TEST(Messages, HostPathKeepsUtf8AndEscapesTheRest) {
  const struct {
    std::string Path;
    std::string Shown;
  } cases[] = {
      {"/srv/bbs/Caf\u00E9/\u4E2D/\U0001F600", "/srv/bbs/Caf\u00E9/\u4E2D/\U0001F600"},
      {"/a\x1b]52;c;eA==\x07", "/a\\x1B]52;c;eA==\\x07"},
      {"/a\x9b" "2J", "/a\\x9B2J"},             // a lone C1 byte is no UTF-8
      {"/a\xc2\x9b" "2J", "/a\\xC2\\x9B2J"},    // C1 CSI written as UTF-8
      {"/a\xc2\xa0", "/a\u00A0"},               // U+00A0 is no control
      {"/a\x7f\n", "/a\\x7F\\x0A"},
      {"/a\xe2\x82", "/a\\xE2\\x82"},           // cut short
      {"/a\xc0\xaf", "/a\\xC0\\xAF"},           // overlong
      {"/a\xed\xa0\x80", "/a\\xED\\xA0\\x80"},  // a surrogate
      {"/a\xe0\x80\xaf", "/a\\xE0\\x80\\xAF"},  // overlong in three bytes
      {"/a\xf4\x90\x80\x80", "/a\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
      {"/a\xe2\x80\xae" "exe.txt", "/a\\xE2\\x80\\xAEexe.txt"},  // U+202E, right-to-left override
      {"/a\xe2\x80\xaa\xe2\x80\xad", "/a\\xE2\\x80\\xAA\\xE2\\x80\\xAD"},  // U+202A, U+202D: the first embedding, the last override
      {"/a\xe2\x81\xa6\xe2\x81\xa9", "/a\\xE2\\x81\\xA6\\xE2\\x81\\xA9"},  // U+2066, U+2069: the first isolate, its end
      {"/a\xe2\x80\x8f\xd8\x9c", "/a\\xE2\\x80\\x8F\\xD8\\x9C"},  // U+200F, U+061C: the right-to-left marks
      {"/a\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa", "/a\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},  // U+2027, U+202F, U+2065, U+206A: their neighbours kept
      {"/a\\x1B", "/a\\x1B"},                   // already shown safely: unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(ShownHostPath(c.Path), c.Shown) << ::testing::PrintToString(c.Path);
}

TEST(Messages, ThePlainErrorLineShowsEveryPartSafely) {
  IoFailure failure;
  failure.Code = kPathNotFound;
  failure.Operation = IoOperation::OpenRecordFile;
  failure.StoredPath = "DATA\x1b[2J\\FAREAS.DAT";
  failure.HostPath = "/srv/DATA\x1b[2J/FAREAS.DAT";
  failure.Reason = "KAVRO_DRIVE_C=/tmp/\x07x: no such directory";
  EXPECT_EQ(PlainErrorLine("kavro", failure),
            "kavro: cannot open \"DATA\\x1B[2J\\FAREAS.DAT\" (/srv/DATA\\x1B[2J/FAREAS.DAT): "
            "KAVRO_DRIVE_C=/tmp/\\x07x: no such directory");
}

TEST(Messages, WarningsArePrintedOneLineEachWithTheProgramsName) {
  ClearWarnings();
  Warn("FAREAS.DAT ends in a partial record");
  Warn("a text that slipped through: \x1b[2J");
  ::testing::internal::CaptureStderr();
  ReportWarnings();
  // The name of the program that the test program links (kavro_tests,
  // velsor_tests).
  const std::string program(ProgramName());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            program + ": warning: FAREAS.DAT ends in a partial record\n" + program +
                ": warning: a text that slipped through: \\x1B[2J\n");
  ClearWarnings();
  EXPECT_TRUE(Warnings().empty());
}

}  // namespace
