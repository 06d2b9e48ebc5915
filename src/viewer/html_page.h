// The page as a web page, for a board's web site.
#pragma once

#include "viewer/page.h"

#include <string>
#include <string_view>

/// One self-contained HTML document: inline CSS, a monospace font (PC-style
/// fonts first), the 16 PC colours, 80 columns scaled down to fit a narrow
/// window, rows one cell high so that they touch. Each run of cells in one attribute is one element whose class
/// names the attribute (class "a1F" for white on blue); the style sheet
/// holds one rule for each attribute the page uses, and blinking cells
/// blink. Blanks on black at a row's end are left out; every character is
/// escaped as HTML needs. The title is shown as the document's title.
std::string PageHtml(const BulletinPage& page, std::string_view title);
