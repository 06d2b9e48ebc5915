#include "platform/os2/vio_calls-os2.h"

#include "platform/os2/os2_calls-os2.h"

#include <cstring>

// Os2Call16(target, arguments, bytes): calls the 16-bit function at the
// 16:16 address target with the argument bytes as it wants them on its
// stack (the last argument lowest), and gives its AX. The stack becomes
// its 16:16 view (the tiled selector of ESP's 64 KB, SP its low half; a
// frame with less than 16 KB of its tile below it starts below the tile,
// so that the 16-bit code's own use of the stack cannot wrap round to the
// tile's top), the call returns to
// a 16-bit return point in the 16-bit object, whose 32-bit far return
// comes back here, and the flat stack and data selectors are put back.
// The program has one thread: the flat stack waits in memory meanwhile.
// The 16:16 addresses are fixups: the imports of VIOCALLS through their
// 16:16 aliases, and the return point through its object's.
asm(R"(
  .section .os2far16,"aw"
  .globl Os2VioGetMode16, Os2VioSetMode16, Os2VioReadCellStr16, Os2VioWrtCellStr16, Os2VioWrtCharStrAtt16
  .globl Os2VioWrtNCell16, Os2VioSetCurPos16, Os2VioGetCurPos16, Os2VioWrtTTY16
Os2VioGetMode16: .long os2import.VIOCALLS.21
Os2VioSetMode16: .long os2import.VIOCALLS.22
Os2VioReadCellStr16: .long os2import.VIOCALLS.24
Os2VioWrtCellStr16: .long os2import.VIOCALLS.10
Os2VioWrtCharStrAtt16: .long os2import.VIOCALLS.48
Os2VioWrtNCell16: .long os2import.VIOCALLS.52
Os2VioSetCurPos16: .long os2import.VIOCALLS.15
Os2VioGetCurPos16: .long os2import.VIOCALLS.9
Os2VioWrtTTY16: .long os2import.VIOCALLS.19
Os2Return16: .long Os2After16

  .section .text16,"ax"
Os2After16:
  .byte 0x66, 0xCB                  # (16-bit code) o32 retf: back to Os2Back32

  .data
Os2FlatEsp: .long 0
Os2FlatSs: .long 0

  .text
  .globl Os2Call16
Os2Call16:
  pushl %ebp
  movl %esp, %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl %esp, Os2FlatEsp
  movw %ss, %ax
  movzwl %ax, %eax
  movl %eax, Os2FlatSs
  movl %esp, %eax
  andl $0xFFFF, %eax
  cmpl $0x4000, %eax
  jae 1f
  andl $0xFFFF0000, %esp
  subl $16, %esp
1:
  pushl %cs
  pushl $Os2Back32
  movl 16(%ebp), %ecx
  subl %ecx, %esp
  movl %esp, %edi
  movl 12(%ebp), %esi
  cld
  rep movsb
  pushl Os2Return16
  pushl 8(%ebp)
  movl %esp, %eax
  shrl $16, %eax
  shll $3, %eax
  orl $7, %eax
  movw %ax, %ss
  movzwl %sp, %esp
  .byte 0x66, 0xCB                  # o16 retf: to the 16-bit function
Os2Back32:
  movl %cs:Os2FlatSs, %ecx
  movw %cx, %ss
  movl %cs:Os2FlatEsp, %esp
  movw %cx, %ds
  movw %cx, %es
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  movzwl %ax, %eax
  ret
)");

extern "C" {
uint16_t Os2Call16(uint32_t target, const void* arguments, uint32_t bytes);
extern const uint32_t Os2VioGetMode16, Os2VioSetMode16, Os2VioReadCellStr16, Os2VioWrtCellStr16,
    Os2VioWrtCharStrAtt16, Os2VioWrtNCell16, Os2VioSetCurPos16, Os2VioGetCurPos16, Os2VioWrtTTY16;
}

namespace os2 {

namespace {

// The VIO handle of the program's own screen.
constexpr uint16_t kScreen = 0;
// VIOMODEINFO: the whole record that VioGetMode fills, and the part of it
// (through the vertical resolution) that VioSetMode is given.
constexpr uint16_t kModeInfoBytes = 34;
constexpr uint16_t kModeSetBytes = 12;

// Where the calls' pointers point: 8 KB on an 8 KB boundary, so within one
// 64 KB tile.
alignas(kVioBufferBytes) uint8_t Buffer[kVioBufferBytes];

uint32_t Far(const void* address) { return FlatToSel(address); }

template <typename Arguments>
uint16_t Call(uint32_t target, const Arguments& arguments) {
  return Os2Call16(target, &arguments, sizeof arguments);
}

uint16_t Clamped(size_t size) { return static_cast<uint16_t>(size < kVioBufferBytes ? size : kVioBufferBytes); }

}  // namespace

uint16_t VioGetMode(VioMode& mode) {
  std::memset(Buffer, 0, kModeInfoBytes);
  Buffer[0] = kModeInfoBytes;
  struct __attribute__((packed)) {
    uint16_t Vio;
    uint32_t Info;
  } arguments{kScreen, Far(Buffer)};
  const uint16_t result = Call(Os2VioGetMode16, arguments);
  mode.Type = Buffer[2];
  mode.Colours = Buffer[3];
  mode.Columns = static_cast<uint16_t>(Buffer[4] | Buffer[5] << 8);
  mode.Rows = static_cast<uint16_t>(Buffer[6] | Buffer[7] << 8);
  return result;
}

uint16_t VioSetMode(uint16_t columns, uint16_t rows) {
  // A colour text mode (type 1, 16 colours) of 9 x 16 cells.
  const uint16_t fields[] = {kModeSetBytes, 0x0401, columns, rows, static_cast<uint16_t>(columns * 9),
                             static_cast<uint16_t>(rows * 16)};
  std::memcpy(Buffer, fields, sizeof fields);
  struct __attribute__((packed)) {
    uint16_t Vio;
    uint32_t Info;
  } arguments{kScreen, Far(Buffer)};
  return Call(Os2VioSetMode16, arguments);
}

uint16_t VioReadCellStr(uint8_t* cells, uint16_t& size, uint16_t row, uint16_t column) {
  uint16_t* count = reinterpret_cast<uint16_t*>(Buffer);
  *count = Clamped(size < kVioBufferBytes - 2 ? size : kVioBufferBytes - 2);
  struct __attribute__((packed)) {
    uint16_t Vio, Column, Row;
    uint32_t Count, Cells;
  } arguments{kScreen, column, row, Far(count), Far(Buffer + 2)};
  const uint16_t result = Call(Os2VioReadCellStr16, arguments);
  size = *count;
  std::memcpy(cells, Buffer + 2, size);
  return result;
}

uint16_t VioWrtCellStr(const uint8_t* cells, uint16_t size, uint16_t row, uint16_t column) {
  size = Clamped(size);
  std::memcpy(Buffer, cells, size);
  struct __attribute__((packed)) {
    uint16_t Vio, Column, Row, Size;
    uint32_t Cells;
  } arguments{kScreen, column, row, size, Far(Buffer)};
  return Call(Os2VioWrtCellStr16, arguments);
}

uint16_t VioWrtCharStrAtt(const char* text, uint16_t size, uint16_t row, uint16_t column, uint8_t attribute) {
  size = Clamped(size < kVioBufferBytes - 1 ? size : kVioBufferBytes - 1);
  Buffer[0] = attribute;
  std::memcpy(Buffer + 1, text, size);
  struct __attribute__((packed)) {
    uint16_t Vio;
    uint32_t Attribute;
    uint16_t Column, Row, Size;
    uint32_t Text;
  } arguments{kScreen, Far(Buffer), column, row, size, Far(Buffer + 1)};
  return Call(Os2VioWrtCharStrAtt16, arguments);
}

uint16_t VioWrtNCell(uint8_t character, uint8_t attribute, uint16_t times, uint16_t row, uint16_t column) {
  Buffer[0] = character;
  Buffer[1] = attribute;
  struct __attribute__((packed)) {
    uint16_t Vio, Column, Row, Times;
    uint32_t Cell;
  } arguments{kScreen, column, row, times, Far(Buffer)};
  return Call(Os2VioWrtNCell16, arguments);
}

uint16_t VioSetCurPos(uint16_t row, uint16_t column) {
  struct __attribute__((packed)) {
    uint16_t Vio, Column, Row;
  } arguments{kScreen, column, row};
  return Call(Os2VioSetCurPos16, arguments);
}

uint16_t VioGetCurPos(uint16_t& row, uint16_t& column) {
  uint16_t* position = reinterpret_cast<uint16_t*>(Buffer);
  position[0] = position[1] = 0;
  struct __attribute__((packed)) {
    uint16_t Vio;
    uint32_t Column, Row;
  } arguments{kScreen, Far(position + 1), Far(position)};
  const uint16_t result = Call(Os2VioGetCurPos16, arguments);
  row = position[0];
  column = position[1];
  return result;
}

uint16_t VioWrtTTY(const char* text, uint16_t size) {
  size = Clamped(size);
  std::memcpy(Buffer, text, size);
  struct __attribute__((packed)) {
    uint16_t Vio, Size;
    uint32_t Text;
  } arguments{kScreen, size, Far(Buffer)};
  return Call(Os2VioWrtTTY16, arguments);
}

}  // namespace os2
