// The top ten as a JSON document, for a board's web site and for scripts:
// one form for a bulletin read back and for a board's own table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// One row of the document; texts in UTF-8.
struct TopTenJsonRow {
  int Rank = 0;
  std::string File;
  uint32_t Downloads = 0;
  std::string Description;
  std::optional<std::string> Area;  // the file's area, where it is known; no member when not
};

/// The document's parts.
struct TopTenJsonDocument {
  std::optional<std::string> Bulletin;  // the bulletin's name; null when there is none
  std::optional<std::string> Written;   // when it was written, ISO 8601 with its offset; null when unknown
  std::vector<TopTenJsonRow> Rows;
  std::optional<std::vector<std::string>> Problems;  // a "problems" list, where the caller has one
};

/// The document as JSON text, indented by two and ended by a line end:
/// {"bulletin": ..., "written": ..., "rows": [{"rank", "file", "downloads",
/// "description"[, "area"]}, ...][, "problems": [...]]}, members in that
/// order. Every text is first made safe as messages make host paths (bytes
/// that are not UTF-8 and control characters as \xNN), so that no input
/// can make the JSON library fail.
std::string TopTenJson(const TopTenJsonDocument& document);
