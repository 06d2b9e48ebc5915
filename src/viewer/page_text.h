// The page as UTF-8 text: for a terminal in colour, or plain.
#pragma once

#include "viewer/page.h"

#include <string>

/// The page row by row, each cell as its UTF-8 glyph and each row ended by
/// LF. With colour, an SGR sequence stands wherever the attribute changes,
/// blanks on black at a row's end are left out and a row that set colours
/// ends with them reset; without, blanks at a row's end are left out and
/// the text holds no escape sequence. No byte of the page reaches the
/// output as a control character.
std::string PageTerminalText(const BulletinPage& page, bool colour);
