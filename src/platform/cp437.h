// Code page 437 glyphs as Unicode text.
#pragma once

#include <cstdint>
#include <string_view>

/// The UTF-8 encoding of the glyph that the PC shows for a byte; control
/// bytes 1 to 31 and 127 give their picture glyphs, 0 and 255 a blank.
std::string_view Cp437Glyph(uint8_t byte);
