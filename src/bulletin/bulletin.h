// The bulletin file with its download table.
#pragma once

#include "platform/files.h"
#include "ranking/top_table.h"

#include <cstddef>
#include <string>
#include <string_view>

/// Writes TextPath + RootName + ".ANS" from the top-ten table and reports
/// it on console row 6. A bulletin that was not there before is told in a
/// warning (NewBulletinWarning), so that a mistyped name shows.
void WriteBulletin();
/// Writes the bulletin's bytes into the file: the "~SC" line, the header
/// of that number (see WriteHeader) and the table from the top-ten table.
void WriteBulletinText(TextFile& file, int header);
/// TextPath + rootName + ".ANS": the bulletin's stored path.
std::string BulletinPath(std::string_view rootName);
/// Starts the new version of the bulletin at path (CreateText), after the
/// check of the stored TextPath that it starts with (CheckTextPath); a
/// Trial is only made, to be abandoned.
void CreateBulletinFile(TextFile& file, std::string_view path, ReplacedName name = ReplacedName::Itself);
/// The warning for a bulletin of a name that nothing had before: created by
/// a run, or, with created false, one that a run would create.
std::string NewBulletinWarning(const TextFile& file, bool created);

/// The text cut from the right or filled with blanks to exactly width
/// characters; colour codes count like any other character.
std::string FitToWidth(std::string_view text, size_t width);

/// The text with every byte below 0x20 and 0x7F turned into a blank, one
/// for one: what a board's caller's terminal would act on never reaches it,
/// and the columns stay where they were. Colour codes are printable.
std::string BlankControlBytes(std::string_view text);

/// The name the console shows: the first 8 characters, a to z upper-cased.
std::string ConsoleName(std::string_view rootName);
/// True when the second parameter asks for the plain header ("/a" or "/A").
bool IsPlainHeaderSwitch(std::string_view parameter);

/// The table's title row, without its line end.
std::string TableTitleRow();
/// The table row of slot number 1 to 10, without its line end; the file's
/// name and description with their control bytes blanked.
std::string TableRow(int number, const TopEntry& entry);
