// SCRDUMP FILE: saves the colour text screen's memory (B800:0000, 80 x 25
// cells of a character and an attribute, 4000 bytes) to FILE, for the tests
// that compare what KAVRO left on the screen with the Linux model.
#include "platform/dos/dos_calls-dos.h"

namespace {

constexpr uint16_t kVideoSegment = 0xB800;
constexpr uint16_t kScreenBytes = 80 * 25 * 2;
uint8_t Cells[kScreenBytes];

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  for (uint16_t offset = 0; offset < kScreenBytes; offset += 2) {
    const uint16_t word = ReadFarWord(kVideoSegment, offset);
    Cells[offset] = static_cast<uint8_t>(word);
    Cells[offset + 1] = static_cast<uint8_t>(word >> 8);
  }
  const DosRegisters created = CallDos({.Ax = 0x3C00, .Cx = 0, .Dx = OffsetOf(argv[1])});
  if (created.Carry) return 2;
  const DosRegisters written = CallDos({.Ax = 0x4000, .Bx = created.Ax, .Cx = kScreenBytes, .Dx = OffsetOf(Cells)});
  CallDos({.Ax = 0x3E00, .Bx = created.Ax});
  return written.Carry || written.Ax != kScreenBytes ? 3 : 0;
}
