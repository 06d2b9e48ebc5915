// The page as an ANSI art stream, the form that renderers of PC text
// pictures read: code page 437 bytes and ECMA-48 sequences.
#pragma once

#include "viewer/page.h"

#include <string>

/// Every row of the page in full, 80 cells, placed by a cursor position
/// sequence; an SGR sequence (bold for a bright foreground, 5 for blink)
/// wherever the attribute changes. Cells are their CP437 bytes, except the
/// three that such renderers act upon (tab, Ctrl-Z, escape), which are
/// drawn as look-alike glyphs. A page without rows gives an empty stream
/// (a page that ReadBulletinPage built always has one).
std::string PageAnsiArt(const BulletinPage& page);
