// The check of a board: everything a run does but the writing, with every
// problem it meets told on standard output instead of the first ending it.
#pragma once

#include <string>
#include <string_view>

/// How the report is printed: as lines of text, or as a JSON document.
enum class CheckReportForm { Text, Json };

/// Runs "--check [--json] [ROOTNAME]": the run's phases as a run has them,
/// without the screen, collecting every failure that a later step can go
/// past; where the bulletin goes, what its rename and clean-up need is
/// tested, and a temporary file is made, given as many bytes as the largest
/// bulletin a run could write, synced and removed. Then prints the report
/// (CheckReport or CheckJson) and ends with the status of the first
/// failure, in the order a run meets them (0 when a run would succeed), or
/// with status 101 when the report could not be written whole. Without a
/// ROOTNAME the temporary file takes a name of its own.
void RunCheck(std::string_view rootName, CheckReportForm form);

/// The report from what the check found: a line for each collected failure
/// ("error N: ...") and each warning ("warning: ..."), the slots that hold
/// a file (rank, file name, count, area, description: plain text, colour
/// codes left out), and a last line with the status.
std::string CheckReport();

/// The same as kavro-view's JSON document of a bulletin's table: the
/// bulletin's file name (null without a ROOTNAME), "written" null (nothing
/// was), the rows, each with its "area", and "problems", the report's lines
/// for the failures and warnings.
std::string CheckJson(std::string_view rootName);
