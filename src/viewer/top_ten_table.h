// The download table of a bulletin read back as data: rank, file name,
// count and description of each slot that holds a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// One row of the table, its texts as Unicode (UTF-8): code page 437
/// decoded, colour codes removed, trailing blanks trimmed.
struct TopTenRow {
  int Rank = 0;  // the slot's number, 1 to 10
  std::string File;
  uint32_t Downloads = 0;
  std::string Description;
};

/// The rows of a bulletin's table, or why it has none the format allows.
struct TopTenReading {
  std::vector<TopTenRow> Rows;  // the slots that hold a file, in slot order
  std::string Error;            // empty when the table was read
};

/// Reads the table that follows the title row (the bulletin's own, byte
/// for byte) in a bulletin's bytes: ten rows, each read from its fixed
/// right-hand columns (the count and the description, whose widths never
/// change) so that the name between them may have any length up to 12.
/// Lines end with CR LF or LF; a Ctrl-Z ends the text; what follows row 10
/// is not looked at, except for a second title row. A missing title row, a
/// missing row and a row that the table's format does not allow give an
/// Error that names the line; nothing is guessed. An empty slot (no name,
/// a count of 0, a blank description) is left out.
TopTenReading ReadTopTenTable(std::string_view bytes);
