// The page as a web page, for a board's web site.
#pragma once

#include "viewer/page.h"
#include "viewer/top_ten_table.h"

#include <string>
#include <string_view>
#include <vector>

/// One self-contained HTML document: inline CSS, a monospace font, the 16
/// PC colours, the 80 columns as wide as the window up to 24 px a cell and
/// centred beyond, rows one cell high so that they touch. Each run of cells
/// in one attribute is one element whose class names the attribute (class
/// "a1F" for white on blue); the style sheet holds one rule for each
/// attribute the page uses, and blinking cells blink. Blanks on black at a
/// row's end are left out; every character is escaped as HTML needs. The
/// document's title is "Top downloads: " and the bulletin's name. The rows
/// of the bulletin's table, when given, follow the page as a plain list
/// (rank, file, downloads, description) in a readable font, shown only in a
/// window narrower than 640 px, where a cell is less than 8 px wide.
std::string PageHtml(const BulletinPage& page, std::string_view title, const std::vector<TopTenRow>& table = {});
