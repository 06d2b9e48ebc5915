// The bulletin's header: the plain frame or a quotation panel drawn by lot.
#pragma once

#include "bulletin/panels.h"
#include "platform/files.h"

/// Draws from the generator, reseeded from the clock before every draw,
/// until a number from 3 to 17 comes up, and returns it. A refused reading
/// is not drawn again until the clock has moved on; when the clock has not
/// moved for two seconds (or over 5000 waits), the generator draws on
/// without reseeding.
int ChoosePanel();

/// The header of a run: the plain frame when plainHeader is set, else the
/// panel that ChoosePanel picks.
int ChooseHeader(bool plainHeader);
/// Writes the plain frame (kPlainFrame) or the panel of that number; every
/// line ends with CR LF.
void WriteHeader(TextFile& file, int header);
