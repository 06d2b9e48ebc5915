// A 32-bit x86 ELF executable linked with its relocations kept (ld -q): the
// parts that make an LX module of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lx {

/// A section of the image, with its bytes where the file holds them.
struct ElfSection {
  std::string Name;
  uint32_t Type = 0;     // SHT_*
  uint32_t Flags = 0;    // SHF_*
  uint32_t Address = 0;
  uint32_t Size = 0;
  std::vector<uint8_t> Bytes;  // a PROGBITS section's contents
};

/// A symbol: its name, value, and the section it is defined in (0: undefined).
struct ElfSymbol {
  std::string Name;
  uint32_t Value = 0;
  uint16_t Section = 0;
};

/// A relocation kept by the link: at Address (in section AppliesTo), of
/// Type (R_386_*), against symbol Symbol; the bytes there hold the value
/// the link gave it.
struct ElfRelocation {
  uint32_t Address = 0;
  uint32_t Type = 0;
  uint32_t Symbol = 0;
  uint32_t AppliesTo = 0;
};

/// The image.
struct ElfImage {
  uint32_t Entry = 0;
  std::vector<ElfSection> Sections;  // by index, 0 the null section
  std::vector<ElfSymbol> Symbols;    // by index, 0 the null symbol
  std::vector<ElfRelocation> Relocations;
};

// The ELF values used.
constexpr uint32_t kShtProgbits = 1;
constexpr uint32_t kShtSymtab = 2;
constexpr uint32_t kShtNobits = 8;
constexpr uint32_t kShtRel = 9;
constexpr uint32_t kShfWrite = 0x1;
constexpr uint32_t kShfAlloc = 0x2;
constexpr uint32_t kShfExecinstr = 0x4;
constexpr uint16_t kShnAbsolute = 0xFFF1;
constexpr uint32_t kR386None = 0;
constexpr uint32_t kR38632 = 1;
constexpr uint32_t kR386Pc32 = 2;

/// Reads the file's bytes: false, and the reason in error, where they are
/// not a 32-bit little-endian x86 ELF executable or are cut short.
bool ReadElfImage(const std::vector<uint8_t>& bytes, ElfImage& image, std::string& error);

}  // namespace lx
