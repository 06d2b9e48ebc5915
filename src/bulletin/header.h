// The bulletin's header: the plain frame or a quotation panel drawn by lot.
#pragma once

#include "platform/files.h"

/// Draws from the generator, reseeded from the clock before every draw,
/// until a number from 3 to 17 comes up, and returns it. A refused reading
/// is not drawn again until the clock has moved on; when the clock has not
/// moved for two seconds (or over 5000 waits), the generator draws on
/// without reseeding.
int ChoosePanel();

/// Writes the plain frame when plainHeader is set, else the panel that
/// ChoosePanel picks; every line ends with CR LF.
void WriteHeader(TextFile& file, bool plainHeader);
