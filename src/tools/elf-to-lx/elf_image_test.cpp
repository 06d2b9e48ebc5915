#include "elf_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  bytes.at(at) = static_cast<uint8_t>(value);
  bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

// An executable as ld -q leaves one, its parts at known places: the
// header, .text (8 bytes at 0x10000), its relocations, the symbols and
// their names, the section names, then the section table.
std::vector<uint8_t> SmallExecutable() {
  std::vector<uint8_t> file(0x200, 0);
  file[0] = 0x7F, file[1] = 'E', file[2] = 'L', file[3] = 'F';
  file[4] = 1, file[5] = 1, file[6] = 1;  // 32-bit, little-endian, version 1
  Put16(file, 16, 2);                     // an executable
  Put16(file, 18, 3);                     // 80386
  Put32(file, 24, 0x10004);               // the entry point
  Put32(file, 32, 0x100);                 // the section table
  Put16(file, 46, 40);
  Put16(file, 48, 6);
  Put16(file, 50, 5);  // the section names' section
  for (int i = 0; i < 8; ++i) file[0x40 + i] = static_cast<uint8_t>(0x90 + i);
  // .rel.text: a call of the import at 0x10001 (symbol 1, R_386_PC32)
  Put32(file, 0x50, 0x10001);
  Put32(file, 0x54, 1 << 8 | 2);
  // .symtab: the null symbol, then the import (undefined)
  Put32(file, 0x70, 1);
  const std::string strings = std::string("\0os2import.DOSCALLS.234\0", 24);
  std::copy(strings.begin(), strings.end(), file.begin() + 0x90);
  const std::string names = std::string("\0.text\0.rel.text\0.symtab\0.strtab\0.shstrtab\0", 43);
  std::copy(names.begin(), names.end(), file.begin() + 0xB0);
  struct Section {
    uint32_t Name, Type, Flags, Address, Offset, Size, Link, Info;
  };
  const Section sections[] = {
      {},
      {1, 1, 0x6, 0x10000, 0x40, 8, 0, 0},     // .text
      {7, 9, 0, 0, 0x50, 8, 3, 1},             // .rel.text, for section 1, symbols in 3
      {17, 2, 0, 0, 0x60, 32, 4, 1},           // .symtab, names in 4
      {25, 3, 0, 0, 0x90, 24, 0, 0},           // .strtab
      {33, 3, 0, 0, 0xB0, 43, 0, 0},           // .shstrtab
  };
  for (size_t i = 0; i < std::size(sections); ++i) {
    const size_t at = 0x100 + i * 40;
    const Section& s = sections[i];
    for (const auto& [offset, value] : {std::pair{0, s.Name}, {4, s.Type}, {8, s.Flags}, {12, s.Address}, {16, s.Offset},
                                        {20, s.Size}, {24, s.Link}, {28, s.Info}})
      Put32(file, at + offset, value);
  }
  file.resize(0x100 + std::size(sections) * 40);
  return file;
}

TEST(ElfImage, ReadsSectionsSymbolsAndKeptRelocations) {
  lx::ElfImage image;
  std::string error;
  ASSERT_TRUE(lx::ReadElfImage(SmallExecutable(), image, error)) << error;
  EXPECT_EQ(image.Entry, 0x10004u);
  ASSERT_EQ(image.Sections.size(), 6u);
  EXPECT_EQ(image.Sections[1].Name, ".text");
  EXPECT_EQ(image.Sections[1].Address, 0x10000u);
  EXPECT_EQ(image.Sections[1].Bytes, (std::vector<uint8_t>{0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97}));
  ASSERT_EQ(image.Symbols.size(), 2u);
  EXPECT_EQ(image.Symbols[1].Name, "os2import.DOSCALLS.234");
  EXPECT_EQ(image.Symbols[1].Section, 0);
  ASSERT_EQ(image.Relocations.size(), 1u);
  EXPECT_EQ(image.Relocations[0].Address, 0x10001u);
  EXPECT_EQ(image.Relocations[0].Type, lx::kR386Pc32);
  EXPECT_EQ(image.Relocations[0].Symbol, 1u);
  EXPECT_EQ(image.Relocations[0].AppliesTo, 1u);
}

// Every file cut short, and the header's kinds spoilt: refused, with a
// reason, never read past the end.
TEST(ElfImage, RefusesWhatIsNoWholeExecutableOfThisKind) {
  const std::vector<uint8_t> whole = SmallExecutable();
  for (size_t size = 0; size < whole.size(); ++size) {
    lx::ElfImage image;
    std::string error;
    EXPECT_FALSE(lx::ReadElfImage(std::vector<uint8_t>(whole.begin(), whole.begin() + size), image, error)) << size;
    EXPECT_FALSE(error.empty()) << size;
  }
  const struct {
    size_t At;
    uint8_t Value;
    const char* What;
  } spoilt[] = {
      {4, 2, "a 64-bit file"},
      {5, 2, "a big-endian file"},
      {16, 1, "a relocatable object, not an executable"},
      {18, 62, "code for x86-64"},
  };
  for (const auto& row : spoilt) {
    std::vector<uint8_t> file = whole;
    file[row.At] = row.Value;
    lx::ElfImage image;
    std::string error;
    EXPECT_FALSE(lx::ReadElfImage(file, image, error)) << row.What;
    EXPECT_EQ(error, "not a 32-bit x86 ELF executable") << row.What;
  }
}

}  // namespace
