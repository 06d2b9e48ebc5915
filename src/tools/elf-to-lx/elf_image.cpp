/*
 * Turns the bytes of a linked 32-bit x86 ELF file into an ElfImage of sections, symbols and
 * relocations. ReadElfImage checks the header and the section table first, then walks the section
 * headers three times: for the sections, for the symbols and for the relocations. Reads go through
 * one Reader, whose Failed flag stays set after a read past the end and is tested once, after the
 * walks. Relocations refer to symbols and sections by index, so both lists keep the file's order,
 * and the symbol indexes are checked last.
 */
#include "elf_image.h"

#include <cstring>

namespace lx {

namespace {

// ELF header and table entry layouts (32-bit).
constexpr size_t kElfHeaderSize = 52;
constexpr uint8_t kClass32 = 1;
constexpr uint8_t kLittleEndian = 1;
constexpr uint16_t kTypeExecutable = 2;
constexpr uint16_t kMachine386 = 3;
constexpr size_t kSectionEntrySize = 40;
constexpr size_t kSymbolEntrySize = 16;
constexpr size_t kRelEntrySize = 8;

// Bounds-checked little-endian reads; a read past the end sets failed.
struct Reader {
  // Held by reference, so the bytes must outlive the Reader.
  const std::vector<uint8_t>& Bytes;
  bool Failed = false;
  uint32_t U8(size_t at) {
    if (at >= Bytes.size()) return Failed = true, 0;
    return Bytes[at];
  }
  uint32_t U16(size_t at) { return U8(at) | U8(at + 1) << 8; }
  uint32_t U32(size_t at) { return U16(at) | U16(at + 2) << 16; }
  // Subtracting from the file's size, rather than adding at and size, keeps a huge size from
  // wrapping round. An empty range right at the end passes.
  bool Has(size_t at, size_t size) { return at <= Bytes.size() && size <= Bytes.size() - at; }
  std::string Text(size_t at, size_t end) {
    std::string text;
    while (at < end && at < Bytes.size() && Bytes[at] != 0) text += static_cast<char>(Bytes[at++]);
    // A text must meet its zero byte before end; one that runs into end or the end of the file
    // counts as a failed read.
    if (at >= end || at >= Bytes.size()) Failed = true;
    return text;
  }
};

// The first eight 32-bit fields of a 40-byte table entry, in file order; the last two are not
// read.
struct SectionHeader {
  uint32_t Name, Type, Flags, Address, Offset, Size, Link, Info;
};

}  // namespace

bool ReadElfImage(const std::vector<uint8_t>& bytes, ElfImage& image, std::string& error) {
  image = {};
  Reader in{bytes};
  // The size is tested first, so that memcmp and the header reads below stay inside the bytes. The
  // literal is in two parts because E is a hex digit and would be taken into the escape.
  if (bytes.size() < kElfHeaderSize || std::memcmp(bytes.data(), "\x7f" "ELF", 4) != 0)
    return error = "not an ELF file", false;
  if (in.U8(4) != kClass32 || in.U8(5) != kLittleEndian || in.U16(16) != kTypeExecutable || in.U16(18) != kMachine386)
    return error = "not a 32-bit x86 ELF executable", false;
  image.Entry = in.U32(24);
  const uint32_t sectionTable = in.U32(32);
  const uint32_t sectionEntry = in.U16(46);
  const uint32_t sectionCount = in.U16(48);
  const uint32_t namesIndex = in.U16(50);
  // An index below the count also rules out a table of no sections, so headers[namesIndex] exists.
  if (sectionEntry != kSectionEntrySize || !in.Has(sectionTable, size_t{sectionCount} * kSectionEntrySize) ||
      namesIndex >= sectionCount)
    return error = "the section table is damaged", false;

  std::vector<SectionHeader> headers;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    const size_t at = sectionTable + size_t{i} * kSectionEntrySize;
    headers.push_back({in.U32(at), in.U32(at + 4), in.U32(at + 8), in.U32(at + 12), in.U32(at + 16), in.U32(at + 20),
                       in.U32(at + 24), in.U32(at + 28)});
  }
  // A NOBITS section has a size but no bytes in the file, so its range is not checked.
  auto fileRange = [&](const SectionHeader& header) {
    return header.Type == kShtNobits || in.Has(header.Offset, header.Size);
  };
  const SectionHeader& names = headers[namesIndex];
  if (!fileRange(names)) return error = "the section names are cut short", false;
  for (const SectionHeader& header : headers) {
    if (!fileRange(header)) return error = "a section is cut short", false;
    ElfSection section;
    section.Name = header.Name < names.Size ? in.Text(names.Offset + header.Name, names.Offset + names.Size) : "";
    section.Type = header.Type;
    section.Flags = header.Flags;
    section.Address = header.Address;
    section.Size = header.Size;
    if (header.Type == kShtProgbits)
      section.Bytes.assign(bytes.begin() + header.Offset, bytes.begin() + header.Offset + header.Size);
    // Sections of every type are kept, the null one too, so that an index from the file fits this
    // list.
    image.Sections.push_back(std::move(section));
  }

  for (const SectionHeader& header : headers) {
    if (header.Type != kShtSymtab) continue;
    if (header.Link >= sectionCount || !fileRange(headers[header.Link])) return error = "the symbol names are damaged", false;
    const SectionHeader& strings = headers[header.Link];
    // A rest shorter than one entry is left out; 32 bytes give two symbols.
    for (uint32_t at = header.Offset; at + kSymbolEntrySize <= header.Offset + header.Size; at += kSymbolEntrySize) {
      const uint32_t name = in.U32(at);
      ElfSymbol symbol;
      symbol.Name = name < strings.Size ? in.Text(strings.Offset + name, strings.Offset + strings.Size) : "";
      symbol.Value = in.U32(at + 4);
      symbol.Section = static_cast<uint16_t>(in.U16(at + 14));
      image.Symbols.push_back(std::move(symbol));
    }
  }
  for (const SectionHeader& header : headers) {
    if (header.Type != kShtRel) continue;
    if (header.Info >= sectionCount) return error = "a relocation section applies to no section", false;
    if (!(headers[header.Info].Flags & kShfAlloc)) continue;  // debugging information
    for (uint32_t at = header.Offset; at + kRelEntrySize <= header.Offset + header.Size; at += kRelEntrySize) {
      const uint32_t info = in.U32(at + 4);
      // The low byte of info is the type and the rest the symbol: 0x102 is type 2 against symbol
      // 1.
      image.Relocations.push_back({in.U32(at), info & 0xFF, info >> 8, header.Info});
    }
  }
  if (in.Failed) return error = "the file is cut short", false;
  // ConvertImage indexes Symbols with this number without a check of its own.
  for (const ElfRelocation& relocation : image.Relocations)
    if (relocation.Symbol >= image.Symbols.size()) return error = "a relocation names no symbol", false;
  return true;
}

}  // namespace lx
