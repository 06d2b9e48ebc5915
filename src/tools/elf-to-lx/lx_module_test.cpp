#include "lx_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lx::Fixup;
using lx::FixupSource;
using lx::Module;
using lx::ObjectKind;

uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | static_cast<uint32_t>(bytes.at(at + 3)) << 24;
}
uint16_t Half(const std::vector<uint8_t>& bytes, size_t at) { return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8); }

// A program of three objects: two pages of 32-bit code, a 16-bit object, data
// with a zero-filled rest; its fixups are one of each kind.
Module ThreeObjects() {
  Module module;
  module.Name = "VELSOR";
  module.Objects = {{ObjectKind::Code32, 0x10000, 0x1800, std::vector<uint8_t>(0x1800, 0x90)},
                    {ObjectKind::Code16, 0x20000, 2, {0x66, 0xCB}},
                    {ObjectKind::Data32, 0x30000, 0x41000, std::vector<uint8_t>(16, 0)}};
  const uint16_t doscalls = lx::ImportModule(module, "DOSCALLS");
  const uint16_t viocalls = lx::ImportModule(module, "VIOCALLS");
  module.Fixups = {
      // a call of DosExit whose field crosses into the code's second page
      {FixupSource::SelfRelative32, 1, 0x0FFE, doscalls, 234, 0, 0},
      // the address of data
      {FixupSource::Offset32, 1, 0x0010, 0, 0, 3, 0x8},
      // a 16:16 pointer to VioWrtCellStr
      {FixupSource::Pointer1616, 3, 0x0000, viocalls, 10, 0, 0},
      // a 16:16 pointer into the 16-bit object, through its alias
      {FixupSource::Pointer1616, 3, 0x0004, 0, 0, 2, 0},
      // an address past 64 KB: a 32-bit target offset
      {FixupSource::Offset32, 3, 0x0008, 0, 0, 3, 0x40FF0},
      // a call of DosOpen, whose ordinal needs 16 bits
      {FixupSource::SelfRelative32, 1, 0x0100, doscalls, 273, 0, 0},
  };
  module.EntryObject = 1;
  module.EntryOffset = 0x20;
  module.StackObject = 3;
  module.StackOffset = 0x41000;
  return module;
}

TEST(LxModule, WritesTheHeaderObjectsAndStub) {
  std::string error;
  const std::vector<uint8_t> file = lx::WriteModule(ThreeObjects(), error);
  ASSERT_TRUE(error.empty()) << error;
  // A DOS stub whose header points at the LX header.
  EXPECT_EQ(file.at(0), 'M');
  EXPECT_EQ(file.at(1), 'Z');
  EXPECT_EQ(Half(file, 0x18), 0x40u);
  ASSERT_EQ(Word(file, 0x3C), lx::kLxHeaderOffset);
  const size_t lx = lx::kLxHeaderOffset;
  EXPECT_EQ(file.at(lx), 'L');
  EXPECT_EQ(file.at(lx + 1), 'X');
  EXPECT_EQ(Half(file, lx + 0x08), 2u) << "80386";
  EXPECT_EQ(Half(file, lx + 0x0A), 1u) << "OS/2";
  EXPECT_EQ(Word(file, lx + 0x10), 0x200u) << "a text-mode program that runs in a window";
  EXPECT_EQ(Word(file, lx + 0x14), 4u) << "two code pages, the 16-bit one, one of data";
  EXPECT_EQ(Word(file, lx + 0x18), 1u);
  EXPECT_EQ(Word(file, lx + 0x1C), 0x20u);
  EXPECT_EQ(Word(file, lx + 0x20), 3u);
  EXPECT_EQ(Word(file, lx + 0x24), 0x41000u);
  EXPECT_EQ(Word(file, lx + 0x28), lx::kPageSize);
  ASSERT_EQ(Word(file, lx + 0x44), 3u);
  const size_t objects = lx + Word(file, lx + 0x40);
  struct Row {
    uint32_t Size, Base, Flags, FirstPage, Pages;
  };
  const Row rows[] = {
      {0x1800, 0x10000, 0x2005, 1, 2},   // 32-bit code: read, execute, big
      {2, 0x20000, 0x1005, 3, 1},        // 16-bit code: read, execute, 16:16 alias
      {0x41000, 0x30000, 0x2003, 4, 1},  // data: read, write, big; the rest zero-filled
  };
  for (size_t i = 0; i < 3; ++i) {
    const size_t at = objects + i * 24;
    EXPECT_EQ(Word(file, at), rows[i].Size) << i;
    EXPECT_EQ(Word(file, at + 4), rows[i].Base) << i;
    EXPECT_EQ(Word(file, at + 8), rows[i].Flags) << i;
    EXPECT_EQ(Word(file, at + 12), rows[i].FirstPage) << i;
    EXPECT_EQ(Word(file, at + 16), rows[i].Pages) << i;
  }
  // The pages' bytes follow one another from the data pages' offset.
  const size_t pages = lx + Word(file, lx + 0x48);
  const size_t data = Word(file, lx + 0x80);
  EXPECT_EQ(Half(file, pages + 4), 0x1000u);
  EXPECT_EQ(Half(file, pages + 8 + 4), 0x800u);
  EXPECT_EQ(Word(file, pages + 16), 0x1800u);
  EXPECT_EQ(file.at(data + Word(file, pages + 16)), 0x66);
  EXPECT_EQ(file.size(), data + 0x1800 + 2 + 16);
  // The import modules, by name in their order.
  const size_t imports = lx + Word(file, lx + 0x70);
  EXPECT_EQ(Word(file, lx + 0x74), 2u);
  EXPECT_EQ(std::string(file.begin() + imports, file.begin() + imports + 18), "\x08" "DOSCALLS" "\x08" "VIOCALLS");
}

// The fixup records of each page, as the LX format gives them.
TEST(LxModule, WritesEachFixupInEveryPageItTouches) {
  std::string error;
  const std::vector<uint8_t> file = lx::WriteModule(ThreeObjects(), error);
  ASSERT_TRUE(error.empty()) << error;
  const size_t lx = lx::kLxHeaderOffset;
  const size_t pageTable = lx + Word(file, lx + 0x68);
  const size_t records = lx + Word(file, lx + 0x6C);
  auto page = [&](size_t number) {
    const uint32_t from = Word(file, pageTable + 4 * number), to = Word(file, pageTable + 4 * number + 4);
    return std::vector<uint8_t>(file.begin() + records + from, file.begin() + records + to);
  };
  const std::vector<uint8_t> firstCode = {
      0x08, 0x81, 0xFE, 0x0F, 1, 234,  // DosExit: self-relative, import, 8-bit ordinal, at 0xFFE
      0x07, 0x00, 0x10, 0x00, 3, 0x08, 0x00,   // the data's address: object 3, offset 8
      0x08, 0x01, 0x00, 0x01, 1, 0x11, 0x01};  // DosOpen: a 16-bit ordinal (273)
  EXPECT_EQ(page(0), firstCode);
  const std::vector<uint8_t> secondCode = {0x08, 0x81, 0xFE, 0xFF, 1, 234};  // the same field, at -2
  EXPECT_EQ(page(1), secondCode);
  EXPECT_TRUE(page(2).empty());
  const std::vector<uint8_t> data = {
      0x13, 0x81, 0x00, 0x00, 2, 10,              // VioWrtCellStr: 16:16 through the alias
      0x13, 0x00, 0x04, 0x00, 2, 0x00, 0x00,      // the 16-bit object, offset 0
      0x07, 0x10, 0x08, 0x00, 3, 0xF0, 0x0F, 0x04, 0x00};  // a 32-bit target offset
  EXPECT_EQ(page(3), data);
}

TEST(LxModule, RefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* What;
    void (*Spoil)(Module&);
    const char* Error;
  };
  const Case cases[] = {
      {"a fixup past its object's bytes", [](Module& m) { m.Fixups[1].SourceOffset = 0x17FE; },
       "a fixup is outside its object's bytes"},
      {"a 16:16 pointer to data", [](Module& m) { m.Fixups[3].TargetObject = 3; },
       "a 16:16 pointer's target has no 16:16 alias"},
      {"a 16-bit object off its tile's start", [](Module& m) { m.Objects[1].Base = 0x21000; },
       "a 16-bit object must fit one 64 KB tile, at its start"},
      {"an import module not listed", [](Module& m) { m.Fixups[0].Module = 3; }, "a fixup names no import module"},
      {"no stack object", [](Module& m) { m.StackObject = 0; }, "the entry point or the stack is in no object"},
      {"more bytes than the object's size", [](Module& m) { m.Objects[2].VirtualSize = 8; },
       "an object has more bytes than its size"},
  };
  for (const Case& row : cases) {
    Module module = ThreeObjects();
    row.Spoil(module);
    std::string error;
    EXPECT_TRUE(lx::WriteModule(module, error).empty()) << row.What;
    EXPECT_EQ(error, row.Error) << row.What;
  }
}

}  // namespace
