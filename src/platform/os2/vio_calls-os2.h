// The VIO calls of the OS/2 build's console: OS/2's 16-bit VIOCALLS, each
// called through a 16:16 thunk on the tiled stack (Call16), its pointers
// passed as 16:16 addresses of a buffer that no 64 KB tile boundary cuts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace os2 {

/// The mode a VIO session reports and is set to.
struct VioMode {
  uint8_t Type = 0;     // 1: a text mode, colour
  uint8_t Colours = 0;  // 4: 16 colours
  uint16_t Columns = 0;
  uint16_t Rows = 0;
};

// Each returns VIO's result, 0 where it went through.
uint16_t VioGetMode(VioMode& mode);
/// Sets a colour text mode of the columns and rows.
uint16_t VioSetMode(uint16_t columns, uint16_t rows);
/// Reads up to size bytes of cells (character, attribute) from row, column
/// on; size becomes the bytes read.
uint16_t VioReadCellStr(uint8_t* cells, uint16_t& size, uint16_t row, uint16_t column);
uint16_t VioWrtCellStr(const uint8_t* cells, uint16_t size, uint16_t row, uint16_t column);
uint16_t VioWrtCharStrAtt(const char* text, uint16_t size, uint16_t row, uint16_t column, uint8_t attribute);
uint16_t VioWrtNCell(uint8_t character, uint8_t attribute, uint16_t times, uint16_t row, uint16_t column);
uint16_t VioSetCurPos(uint16_t row, uint16_t column);
uint16_t VioGetCurPos(uint16_t& row, uint16_t& column);
uint16_t VioWrtTTY(const char* text, uint16_t size);

/// The most bytes one call passes through its buffer.
constexpr size_t kVioBufferBytes = 8192;

}  // namespace os2
