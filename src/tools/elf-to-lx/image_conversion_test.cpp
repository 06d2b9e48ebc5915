#include "image_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lx::ElfImage;
using lx::ElfRelocation;
using lx::ElfSection;
using lx::FixupSource;
using lx::ObjectKind;

void Store(ElfSection& section, uint32_t address, uint32_t value) {
  for (int i = 0; i < 4; ++i) section.Bytes.at(address - section.Address + i) = static_cast<uint8_t>(value >> (8 * i));
}

// Section indexes of the image below.
enum : uint16_t { kText = 1, kText16, kData, kFar, kBss, kComment };
// Symbol indexes.
enum : uint32_t { kDosExit = 1, kVioWrtCellStr, kTextSymbol, kText16Symbol, kDataSymbol, kStackTop, kAbsolute, kStray };

// An image as the link of the OS/2 build leaves it: code, 16-bit code and
// data (with a table of 16:16 pointers and the zero-filled rest), each
// relocation's field holding what the link wrote there.
ElfImage LinkedImage() {
  ElfImage image;
  image.Entry = 0x10004;
  image.Sections = {
      {},
      {".text", lx::kShtProgbits, lx::kShfAlloc | lx::kShfExecinstr, 0x10000, 0x40, std::vector<uint8_t>(0x40, 0x90)},
      {".text16", lx::kShtProgbits, lx::kShfAlloc | lx::kShfExecinstr, 0x20000, 2, {0x66, 0xCB}},
      {".data", lx::kShtProgbits, lx::kShfAlloc | lx::kShfWrite, 0x30000, 0x20, std::vector<uint8_t>(0x20, 0)},
      {".os2far16", lx::kShtProgbits, lx::kShfAlloc | lx::kShfWrite, 0x30020, 8, std::vector<uint8_t>(8, 0)},
      {".bss", lx::kShtNobits, lx::kShfAlloc | lx::kShfWrite, 0x30028, 0x40000, {}},
      {".comment", lx::kShtProgbits, 0, 0, 4, {1, 2, 3, 4}},
  };
  image.Symbols = {{},
                   {"os2import.DOSCALLS.234", 0, 0},
                   {"os2import.VIOCALLS.10", 0, 0},
                   {".text", 0x10000, kText},
                   {".text16", 0x20000, kText16},
                   {".data", 0x30000, kData},
                   {"__lx_stack_top", 0x70028, kBss},
                   {"absolute", 0x1234, lx::kShnAbsolute},
                   {"stray", 0, 0}};
  ElfSection& text = image.Sections[kText];
  // call DosExit: the displacement -4 - P
  Store(text, 0x10008, static_cast<uint32_t>(-4 - 0x10008));
  image.Relocations.push_back({0x10008, lx::kR386Pc32, kDosExit, kText});
  // mov eax, offset data+0x10
  Store(text, 0x10010, 0x30010);
  image.Relocations.push_back({0x10010, lx::kR38632, kDataSymbol, kText});
  // a call within the code: nothing to fix up
  Store(text, 0x10018, 0x20);
  image.Relocations.push_back({0x10018, lx::kR386Pc32, kTextSymbol, kText});
  // a displacement from code to data: the objects may move apart
  Store(text, 0x10020, 0x30000 - 0x10020 - 4 + 8);
  image.Relocations.push_back({0x10020, lx::kR386Pc32, kDataSymbol, kText});
  // an absolute value: the same wherever the program is
  Store(text, 0x10028, 0x1234);
  image.Relocations.push_back({0x10028, lx::kR38632, kAbsolute, kText});
  // the data's pointer to the stack's end, at the end of its object
  Store(image.Sections[kData], 0x30000, 0x70028);
  image.Relocations.push_back({0x30000, lx::kR38632, kDataSymbol, kData});
  // the 16:16 pointers: VioWrtCellStr, and the 16-bit return point
  image.Relocations.push_back({0x30020, lx::kR38632, kVioWrtCellStr, kFar});
  Store(image.Sections[kFar], 0x30024, 0x20000);
  image.Relocations.push_back({0x30024, lx::kR38632, kText16Symbol, kFar});
  return image;
}

TEST(ImageConversion, MakesObjectsOfTheSectionsAndFixupsOfTheRelocations) {
  lx::Module module;
  std::string error;
  ASSERT_TRUE(lx::ConvertImage(LinkedImage(), "VELSOR", module, error)) << error;
  ASSERT_EQ(module.Objects.size(), 3u);
  EXPECT_EQ(module.Objects[0].Kind, ObjectKind::Code32);
  EXPECT_EQ(module.Objects[1].Kind, ObjectKind::Code16);
  EXPECT_EQ(module.Objects[2].Kind, ObjectKind::Data32);
  EXPECT_EQ(module.Objects[2].Base, 0x30000u);
  EXPECT_EQ(module.Objects[2].VirtualSize, 0x40028u) << "the data, the far pointers and the zero-filled rest";
  EXPECT_EQ(module.Objects[2].Bytes.size(), 0x28u) << "no bytes for the zero-filled rest";
  EXPECT_EQ(module.EntryObject, 1);
  EXPECT_EQ(module.EntryOffset, 4u);
  EXPECT_EQ(module.StackObject, 3);
  EXPECT_EQ(module.StackOffset, 0x40028u);
  EXPECT_EQ(module.Imports, (std::vector<std::string>{"DOSCALLS", "VIOCALLS"}));

  struct Expected {
    FixupSource Source;
    uint16_t SourceObject;
    uint32_t SourceOffset;
    uint16_t Module, Ordinal, TargetObject;
    uint32_t TargetOffset;
  };
  const Expected expected[] = {
      {FixupSource::SelfRelative32, 1, 0x08, 1, 234, 0, 0},  // the call of an import
      {FixupSource::Offset32, 1, 0x10, 0, 0, 3, 0x10},       // an address of data
      {FixupSource::SelfRelative32, 1, 0x20, 0, 0, 3, 8},    // a displacement to another object
      {FixupSource::Offset32, 3, 0x00, 0, 0, 3, 0x40028},    // an address at an object's end
      {FixupSource::Pointer1616, 3, 0x20, 2, 10, 0, 0},      // a 16:16 import
      {FixupSource::Pointer1616, 3, 0x24, 0, 0, 2, 0},       // a 16:16 pointer to the 16-bit code
  };
  ASSERT_EQ(module.Fixups.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const lx::Fixup& fixup = module.Fixups[i];
    EXPECT_EQ(fixup.Source, expected[i].Source) << i;
    EXPECT_EQ(fixup.SourceObject, expected[i].SourceObject) << i;
    EXPECT_EQ(fixup.SourceOffset, expected[i].SourceOffset) << i;
    EXPECT_EQ(fixup.Module, expected[i].Module) << i;
    EXPECT_EQ(fixup.Ordinal, expected[i].Ordinal) << i;
    EXPECT_EQ(fixup.TargetObject, expected[i].TargetObject) << i;
    EXPECT_EQ(fixup.TargetOffset, expected[i].TargetOffset) << i;
  }
}

TEST(ImageConversion, RefusesWhatOs2CannotLoad) {
  struct Case {
    const char* What;
    void (*Spoil)(ElfImage&);
    const char* Error;  // the start of the reason
  };
  const Case cases[] = {
      {"an undefined symbol that is no import", [](ElfImage& i) { i.Relocations[0].Symbol = kStray; },
       "an undefined symbol that names no import"},
      {"a 16-bit relocation", [](ElfImage& i) { i.Relocations[1].Type = 20; }, "a relocation of kind 20 has no LX fixup"},
      {"a call of an import with an offset", [](ElfImage& i) { Store(i.Sections[kText], 0x10008, 0); },
       "a call of an import with an offset"},
      {"a 16:16 pointer to data", [](ElfImage& i) {
         i.Relocations[7].Symbol = kDataSymbol;
         Store(i.Sections[kFar], 0x30024, 0x30000);
       },
       "a 16:16 pointer to an object without a 16:16 alias"},
      {"data in the 16-bit code's tile", [](ElfImage& i) {
         for (size_t s = kData; s <= kBss; ++s) i.Sections[s].Address -= 0xF000;
       }, "the section .data shares the 64 KB tile of the 16-bit code"},
      {"an object off a page", [](ElfImage& i) { i.Sections[kText16].Address += 0x10; },
       "the section .text16 starts an object but not a page"},
      {"a relocation whose field would wrap past the address space's end", [](ElfImage& i) {
         i.Relocations[1].Address = 0xFFFFFFFE;
         i.Relocations[1].AppliesTo = kComment;
       }, "a relocation is outside the bytes of its section"},
      {"no stack", [](ElfImage& i) { i.Symbols[kStackTop].Name = "elsewhere"; },
       "the image defines no __lx_stack_top in its data"},
  };
  for (const Case& row : cases) {
    ElfImage image = LinkedImage();
    row.Spoil(image);
    lx::Module module;
    std::string error;
    EXPECT_FALSE(lx::ConvertImage(image, "VELSOR", module, error)) << row.What;
    EXPECT_EQ(error.rfind(row.Error, 0), 0u) << row.What << ": " << error;
  }
}

}  // namespace
