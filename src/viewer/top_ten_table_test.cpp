/*
 * Builds bulletins with the writer's own TableTitleRow and TableRow and reads them back, so the
 * reader's separate copy of the layout cannot drift from the writer's unnoticed. One test compares
 * the rows of a good table; another spoils that table in one place at a time and expects the exact
 * error and no rows. The last test covers the text form of times and uses no table.
 */
#include "viewer/top_ten_table.h"

#include "bbsfiles/board_writer.h"
#include "bulletin/bulletin.h"
#include "viewer/bulletin_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The record is encoded and decoded again, so it holds what decoding a stored record gives.
TopEntry Entry(std::string_view fileName, uint16_t downloads, std::string description) {
  TopEntry entry;
  entry.Record = DecodeFileRecord(EncodeFileRecord(fileName, 0, 0, downloads));
  entry.Description = std::move(description);
  return entry;
}

// A bulletin as the writer makes it: a header line, the title row and the
// rows of the ten slots.
std::string BulletinOf(const std::vector<TopEntry>& slots, const std::string& end = "\r\n") {
  // Three lines come before the slots, so slot n stands on line n + 3; the line numbers in the
  // expected errors follow from this.
  std::string bytes = "~SC" + end + "|08 a header line" + end + TableTitleRow() + end;
  for (size_t i = 0; i < slots.size(); ++i) bytes += TableRow(static_cast<int>(i + 1), slots[i]) + end;
  return bytes;
}

// All ten are needed, as the reader refuses a shorter table. The third name would mislead a search
// for the end of the name; the reader counts back from the end of the row instead.
std::vector<TopEntry> Slots() {
  return {
      Entry("TOPFILE1.ZIP", 65535, "Twelve characters, the most"),  // the widest name
      Entry("A.ZIP", 300, "|14Yellow `1Fon blue|07 text"),           // colour codes removed
      Entry("A|08]B\xC4[|15", 200, "a name holding the row's own pieces"),
      Entry("\x84RGER.ZIP", 100, "CP437 \x8E\x94\x81 and \xB0\xB1\xB2"),  // decoded to Unicode
      Entry("CTRL.ZIP", 50, "bell\x07 and escape\x1B blanked"),
      Entry("FULL.ZIP", 40, std::string(45, 'd')),  // a description of all 45 columns
      Entry("", 30, "a record without a name"),      // holds a file all the same
      Entry("ZERO.ZIP", 0, ""),                      // a file no one took
      TopEntry{},                                    // empty slots: left out
      TopEntry{},
  };
}

TEST(TopTenTable, ReadsBackTheRowsTheBulletinWrites) {
  // Eight rows, because a slot drops out only when name, count and description are all empty. The
  // bell and escape bytes come back as blanks beside the blanks already there, hence two in a row.
  const std::vector<TopTenRow> expected = {
      {1, "TOPFILE1.ZIP", 65535, "Twelve characters, the most"},
      {2, "A.ZIP", 300, "Yellow on blue text"},
      {3, "A]B\u2500[", 200, "a name holding the row's own pieces"},
      {4, "\u00E4RGER.ZIP", 100, "CP437 \u00C4\u00F6\u00FC and \u2591\u2592\u2593"},
      {5, "CTRL.ZIP", 50, "bell  and escape  blanked"},
      {6, "FULL.ZIP", 40, std::string(45, 'd')},
      {7, "", 30, "a record without a name"},
      {8, "ZERO.ZIP", 0, ""},
  };
  for (const std::string end : {"\r\n", "\n"}) {
    SCOPED_TRACE(end == "\n" ? "LF line ends" : "CR LF line ends");
    // What follows row 10 is only searched for a second title row, and the text ends at Ctrl-Z, so
    // neither addition may disturb the result.
    const TopTenReading reading = ReadTopTenTable(BulletinOf(Slots(), end) + "a line after the table\r\n\x1A~junk");
    EXPECT_EQ(reading.Error, "");
    ASSERT_EQ(reading.Rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(reading.Rows[i].Rank, expected[i].Rank);
      EXPECT_EQ(reading.Rows[i].File, expected[i].File);
      EXPECT_EQ(reading.Rows[i].Downloads, expected[i].Downloads);
      EXPECT_EQ(reading.Rows[i].Description, expected[i].Description);
    }
  }
}

TEST(TopTenTable, ATableTheFormatDoesNotAllowIsRefusedNamingTheLine) {
  const std::string good = BulletinOf(Slots());
  // Changes the first occurrence, which must exist: with nothing found, replace throws
  // std::out_of_range.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string bytes = good;
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
  };
  // The lines keep their CR LF, and the loop relies on each line ending in one; lines[2] is the
  // title row.
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> all;
    for (size_t at = 0; at < good.size();) {
      const size_t end = good.find("\r\n", at);
      all.push_back(good.substr(at, end + 2 - at));
      at = end + 2;
    }
    return all;
  }();
  const auto firstLines = [&](size_t n) {
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes += lines[i];
    return bytes;
  };
  const struct {
    const char* What;
    std::string Bytes;
    const char* Error;
  } cases[] = {
      {"no title row", replaced("File Description", "File Descriptio "),
       "no download table: no line is the table's title row"},
      {"a table of four rows", firstLines(7), "line 8, row 5 of the table, is missing: the table ends early"},
      {"a letter in a count", replaced("    300", "    3O0"),
       "line 5, row 2 of the table, has a download count that is no number from 0 to 65535"},
      {"a count above 65535", replaced("  65535", "  65536"),
       "line 4, row 1 of the table, has a download count that is no number from 0 to 65535"},
      {"a blank count", replaced("     50", "       "),
       "line 8, row 5 of the table, has a download count that is no number from 0 to 65535"},
      {"a description one byte longer", replaced("Yellow", "Yelllow"),
       "line 5, row 2 of the table, does not have the count and description columns where the table has them"},
      {"a name longer than 12", replaced("TOPFILE1.ZIP", "TOPFILE12.ZIP"),
       "line 4, row 1 of the table, has a file name longer than 12 characters (or a misplaced column)"},
      {"rows out of order", replaced("\xC3[|07 3", "\xC3[|07 4"),
       "line 6, row 3 of the table, does not start as row 3 of the table does"},
      {"a row cut short", firstLines(4) + lines[4].substr(0, 40) + "\r\n",
       "line 5, row 2 of the table, is too short for a row of the table"},
      {"a second table", good + lines[2], "line 14 starts a second download table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const TopTenReading reading = ReadTopTenTable(c.Bytes);
    EXPECT_EQ(reading.Error, c.Error);
    EXPECT_TRUE(reading.Rows.empty()) << "no row is guessed";
  }
}

TEST(TopTenTable, TimesAreWrittenInIso8601WithTheirOffset) {
  const struct {
    // Its last number is the offset in minutes: 345 is 5 * 60 + 45, written +05:45, and -210 is
    // written -03:30.
    LocalTime Time;
    const char* Text;
  } cases[] = {
      {{2026, 12, 25, 10, 4, 5, 0}, "2026-12-25T10:04:05+00:00"},      // UTC
      {{2026, 3, 29, 3, 15, 0, 120}, "2026-03-29T03:15:00+02:00"},     // summer time east of UTC
      {{1999, 1, 1, 23, 59, 59, -210}, "1999-01-01T23:59:59-03:30"},   // half an hour west
      {{2030, 6, 1, 0, 0, 0, 345}, "2030-06-01T00:00:00+05:45"},       // a quarter hour east
  };
  for (const auto& c : cases) EXPECT_EQ(Iso8601Text(c.Time), c.Text);
}

}  // namespace
