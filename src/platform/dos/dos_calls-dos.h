// The DOS and BIOS calls of the DOS build, through software interrupts.
// The program's data segment is DS = ES = SS (its code segment CS holds
// the code alone), so that a data pointer's low 16 bits are its offset
// there. Video memory and the BIOS data area are reached through GS, which
// the compiler never uses.
#pragma once

#include <cstdint>

/// The registers of a DOS call, in and out; Carry is the carry flag after it.
struct DosRegisters {
  uint16_t Ax = 0;
  uint16_t Bx = 0;
  uint16_t Cx = 0;
  uint16_t Dx = 0;
  uint16_t Si = 0;
  uint16_t Di = 0;
  bool Carry = false;
};

/// int 21h with the registers; returns them as DOS left them.
inline DosRegisters CallDos(DosRegisters r) {
  bool carry = false;
  asm volatile("int $0x21"
               : "+a"(r.Ax), "+b"(r.Bx), "+c"(r.Cx), "+d"(r.Dx), "+S"(r.Si), "+D"(r.Di), "=@ccc"(carry)
               :
               : "memory");
  r.Carry = carry;
  return r;
}

/// int 10h (the BIOS video services) with the registers.
inline DosRegisters CallVideoBios(DosRegisters r) {
  asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
               : "+a"(r.Ax), "+b"(r.Bx), "+c"(r.Cx), "+d"(r.Dx), "+S"(r.Si), "+D"(r.Di)
               :
               : "memory", "cc");
  return r;
}

/// The offset of a near pointer in the program's segment.
inline uint16_t OffsetOf(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

/// Reads and writes a 16-bit word at segment:offset through GS.
inline uint16_t ReadFarWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("movw %1, %%gs\n\tmovw %%gs:(%k2), %0" : "=r"(value) : "r"(segment), "r"(uint32_t{offset}) : "memory");
  return value;
}
inline void WriteFarWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("movw %0, %%gs\n\tmovw %1, %%gs:(%k2)" : : "r"(segment), "r"(value), "r"(uint32_t{offset}) : "memory");
}

/// The vector of an interrupt handler in the code segment: CS << 16 | its
/// offset.
inline uint32_t HandlerVector(void (*handler)()) {
  uint16_t code;
  asm("movw %%cs, %0" : "=r"(code));
  return static_cast<uint32_t>(code) << 16 | static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handler));
}

/// The interrupt vector (int 21h AH=35h, ES:BX), as segment << 16 | offset.
inline uint32_t DosVector(uint8_t number) {
  uint16_t segment;
  uint16_t offset;
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %0\n\tpopw %%es"
               : "=r"(segment), "=b"(offset)
               : "a"(static_cast<uint16_t>(0x3500 | number))
               : "memory");
  return static_cast<uint32_t>(segment) << 16 | offset;
}

/// Points the interrupt vector at segment:offset (int 21h AH=25h, DS:DX the
/// handler: DS is the program's own otherwise, so the segment goes in for
/// the call alone).
inline void SetDosVector(uint8_t number, uint32_t vector) {
  asm volatile("pushw %%ds\n\tmovw %1, %%ds\n\tint $0x21\n\tpopw %%ds"
               :
               : "a"(static_cast<uint16_t>(0x2500 | number)), "r"(static_cast<uint16_t>(vector >> 16)),
                 "d"(static_cast<uint16_t>(vector))
               : "memory");
}

/// Ends the program with the status (int 21h AH=4Ch).
[[noreturn]] inline void DosExit(uint8_t status) {
  CallDos({.Ax = static_cast<uint16_t>(0x4C00 | status)});
  __builtin_unreachable();
}
