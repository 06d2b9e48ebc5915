/*
 * Serialises a Module into the bytes of an LX executable. WriteModule checks the module, sorts its
 * fixups into records per page, then grows one buffer from the LX header through the loader and
 * fixup sections, setting each header field once the position or size it holds is known. The order
 * of the appends is therefore the file's layout. The DOS stub goes in front of that buffer and the
 * objects' bytes behind it. ImportModule comes earlier, while the module is being filled: it hands
 * out the 1-based numbers by which fixups name their import modules.
 */
#include "lx_module.h"

#include <algorithm>
#include <string_view>

namespace lx {

namespace {

// Object flags.
constexpr uint32_t kReadable = 0x0001;
constexpr uint32_t kWritable = 0x0002;
constexpr uint32_t kExecutable = 0x0004;
constexpr uint32_t kAlias1616 = 0x1000;
constexpr uint32_t kBig = 0x2000;
// Module flags: a text-mode program that runs in a window too.
constexpr uint32_t kWindowCompatible = 0x0200;
// The header's processor (80386) and system (OS/2).
constexpr uint16_t kCpu386 = 2;
constexpr uint16_t kOsOs2 = 1;
// Fixup record: the target kinds and flags.
constexpr uint8_t kTargetInternal = 0x00;
constexpr uint8_t kTargetImportOrdinal = 0x01;
constexpr uint8_t kTarget32BitOffset = 0x10;
constexpr uint8_t kTarget8BitOrdinal = 0x80;
// Combined with the source kind, not with the target flags: a Pointer1616 source (0x03) is written
// as 0x13.
constexpr uint8_t kSourceToAlias = 0x10;
// Each fixup fills four bytes (all three kinds written here).
constexpr uint32_t kFixupFieldSize = 4;
// The DOS stub: its header's size and where its e_lfanew field is.
constexpr uint32_t kStubHeaderSize = 0x40;
constexpr uint32_t kNewHeaderPointer = 0x3C;

// Header fields (offsets from the LX header's start).
enum HeaderField : uint32_t {
  // Header bytes without a name here stay zero, as the header starts out zero-filled.
  kCpuType = 0x08, kOsType = 0x0A, kModuleFlags = 0x10, kModulePages = 0x14, kEipObject = 0x18, kEip = 0x1C,
  kEspObject = 0x20, kEsp = 0x24, kPageSizeField = 0x28, kFixupSectionSize = 0x30, kLoaderSectionSize = 0x38,
  kObjectTable = 0x40, kObjectCount = 0x44, kPageTable = 0x48, kResourceTable = 0x50, kResidentNames = 0x58,
  kEntryTable = 0x5C, kFixupPageTable = 0x68, kFixupRecordTable = 0x6C, kImportModuleTable = 0x70,
  kImportModuleCount = 0x74, kImportProcedureTable = 0x78, kDataPages = 0x80,
};

void Put8(std::vector<uint8_t>& bytes, uint8_t value) { bytes.push_back(value); }
// The low byte goes first whatever the host's byte order, as LX files are little-endian.
void Put16(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
  Put16(bytes, static_cast<uint16_t>(value));
  Put16(bytes, static_cast<uint16_t>(value >> 16));
}
// Overwrites bytes that must already exist; unlike the Put functions it never grows the vector.
void Set16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}
void Set32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  Set16(bytes, at, static_cast<uint16_t>(value));
  Set16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}
// A length byte, then the characters with no terminator: VELSOR becomes 6 and six letters. Callers
// keep names to 1 to 127 bytes; a length of 0 would read as the end of the resident names.
void PutName(std::vector<uint8_t>& bytes, std::string_view name) {
  Put8(bytes, static_cast<uint8_t>(name.size()));
  bytes.insert(bytes.end(), name.begin(), name.end());
}

// Gives 0x2005 for Code32, 0x1005 for Code16 and 0x2003 for Data32, which leaves the switch for
// the last return.
uint32_t ObjectFlags(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Code32: return kReadable | kExecutable | kBig;
    case ObjectKind::Code16: return kReadable | kExecutable | kAlias1616;
    case ObjectKind::Data32: break;
  }
  return kReadable | kWritable | kBig;
}

// Rounds up, and counts the given bytes rather than VirtualSize, so a zero-filled rest takes no
// page: 0x1800 bytes make 2 pages, 16 bytes make 1, none make 0.
uint32_t PagesOf(const Object& object) {
  return static_cast<uint32_t>((object.Bytes.size() + kPageSize - 1) / kPageSize);
}

// A DOS program that says what the file needs and ends with 1: the code
// (push cs; pop ds; mov dx, text; mov ah, 9; int 21h; mov ax, 4C01h;
// int 21h) and its text, after a 64-byte header.
std::vector<uint8_t> DosStub() {
  // The operand of mov dx is 0x000E, the 14 bytes of this code, because the text follows it
  // directly; it must change if the code's length does. The $ in the text ends the string for DOS
  // function 9.
  static constexpr uint8_t kCode[] = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09, 0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
  static constexpr std::string_view kText = "This program needs OS/2.\r\n$";
  std::vector<uint8_t> stub(kStubHeaderSize, 0);
  stub.insert(stub.end(), std::begin(kCode), std::end(kCode));
  stub.insert(stub.end(), kText.begin(), kText.end());
  // Pads the stub to 128 bytes. Header and code take 64 + 14, so a text longer than 50 bytes would
  // be cut off here.
  stub.resize(kLxHeaderOffset, 0);
  stub[0] = 'M';
  stub[1] = 'Z';
  Set16(stub, 0x02, static_cast<uint16_t>(kLxHeaderOffset % 512));  // bytes in the last 512-byte page
  Set16(stub, 0x04, static_cast<uint16_t>((kLxHeaderOffset + 511) / 512));
  Set16(stub, 0x08, kStubHeaderSize / 16);  // header paragraphs
  Set16(stub, 0x0A, 0x0010);                // at least 256 bytes more: room for the stack
  Set16(stub, 0x0C, 0xFFFF);
  // The program loaded after the header is 64 bytes long, so a stack growing down from 256 starts
  // well above its code and text.
  Set16(stub, 0x10, 0x0100);                // SP (SS 0, as CS and IP)
  Set16(stub, 0x18, kStubHeaderSize);       // relocations' offset: a new-style header follows
  Set32(stub, kNewHeaderPointer, kLxHeaderOffset);
  return stub;
}

}  // namespace

// An exact, case-sensitive match. New names go at the end, so numbers already given out stay
// valid, and counting starts at 1 because 0 in Fixup::Module means no import. The iterator is
// taken anew from insert, since growing the vector may invalidate the old one.
uint16_t ImportModule(Module& module, const std::string& name) {
  auto found = std::find(module.Imports.begin(), module.Imports.end(), name);
  if (found == module.Imports.end()) found = module.Imports.insert(module.Imports.end(), name);
  return static_cast<uint16_t>(found - module.Imports.begin() + 1);
}

std::vector<uint8_t> WriteModule(const Module& module, std::string& error) {
  error.clear();
  const size_t objectCount = module.Objects.size();
  // The upper limit comes from the fixup records, which hold the target object's number in one
  // byte.
  if (objectCount == 0 || objectCount > 255) return error = "a module needs 1 to 255 objects", std::vector<uint8_t>{};
  if (module.Name.empty() || module.Name.size() > 127) return error = "the module name needs 1 to 127 bytes", std::vector<uint8_t>{};
  // Rejecting 0 as well as numbers past the end is what lets the code below index Objects with
  // number - 1.
  auto validObject = [&](uint16_t number) { return number >= 1 && number <= objectCount; };
  if (!validObject(module.EntryObject) || !validObject(module.StackObject))
    return error = "the entry point or the stack is in no object", std::vector<uint8_t>{};

  // The first page of each object among the module's pages.
  std::vector<uint32_t> firstPage;
  uint32_t pageCount = 0;
  for (const Object& object : module.Objects) {
    if (object.Bytes.size() > object.VirtualSize) return error = "an object has more bytes than its size", std::vector<uint8_t>{};
    if (object.Kind == ObjectKind::Code16 && (object.VirtualSize > 0x10000 || object.Base % 0x10000 != 0))
      return error = "a 16-bit object must fit one 64 KB tile, at its start", std::vector<uint8_t>{};
    // Counted from 0 here and from 1 in the object table. Objects of 2, 1 and 1 pages get 0, 2 and
    // 3.
    firstPage.push_back(pageCount);
    pageCount += PagesOf(object);
  }

  // Fixup records, page by page: one record for each page a field touches.
  std::vector<std::vector<uint8_t>> pageFixups(pageCount);
  for (const Fixup& fixup : module.Fixups) {
    if (!validObject(fixup.SourceObject)) return error = "a fixup is in no object", std::vector<uint8_t>{};
    const Object& source = module.Objects[fixup.SourceObject - 1];
    if (fixup.SourceOffset + kFixupFieldSize > source.Bytes.size())
      return error = "a fixup is outside its object's bytes", std::vector<uint8_t>{};
    const bool import = fixup.Module != 0;
    if (import && fixup.Module > module.Imports.size()) return error = "a fixup names no import module", std::vector<uint8_t>{};
    if (!import && !validObject(fixup.TargetObject)) return error = "a fixup's target is in no object", std::vector<uint8_t>{};
    const bool toAlias = fixup.Source == FixupSource::Pointer1616;
    if (toAlias && !import && module.Objects[fixup.TargetObject - 1].Kind != ObjectKind::Code16)
      return error = "a 16:16 pointer's target has no 16:16 alias", std::vector<uint8_t>{};
    std::vector<uint8_t> target;
    uint8_t flags;
    if (import) {
      flags = kTargetImportOrdinal;
      Put8(target, static_cast<uint8_t>(fixup.Module));
      // The flag tells the reader how wide the ordinal is: 234 takes one byte under flags 0x81,
      // 273 takes two (0x11, 0x01) under 0x01.
      if (fixup.Ordinal < 256) {
        flags |= kTarget8BitOrdinal;
        Put8(target, static_cast<uint8_t>(fixup.Ordinal));
      } else {
        Put16(target, fixup.Ordinal);
      }
    } else {
      flags = kTargetInternal;
      Put8(target, static_cast<uint8_t>(fixup.TargetObject));
      // The same choice of width for offsets: 8 is written in two bytes, 0x40FF0 in four with the
      // flag set.
      if (fixup.TargetOffset > 0xFFFF) {
        flags |= kTarget32BitOffset;
        Put32(target, fixup.TargetOffset);
      } else {
        Put16(target, static_cast<uint16_t>(fixup.TargetOffset));
      }
    }
    // A field at 0xFFE covers 0xFFE to 0x1001 and so touches pages 0 and 1. The check against the
    // object's bytes above keeps lastTouched within the object's own pages.
    const uint32_t firstTouched = fixup.SourceOffset / kPageSize;
    const uint32_t lastTouched = (fixup.SourceOffset + kFixupFieldSize - 1) / kPageSize;
    for (uint32_t page = firstTouched; page <= lastTouched; ++page) {
      std::vector<uint8_t>& records = pageFixups[firstPage[fixup.SourceObject - 1] + page];
      Put8(records, static_cast<uint8_t>(static_cast<uint8_t>(fixup.Source) | (toAlias ? kSourceToAlias : 0)));
      Put8(records, flags);
      // The offset is relative to the page and signed, as a field may begin on the page before:
      // the one at 0xFFE is written as 0xFFE for page 0 and as -2 (0xFFFE) for page 1.
      Put16(records, static_cast<uint16_t>(static_cast<int16_t>(fixup.SourceOffset - page * kPageSize)));
      records.insert(records.end(), target.begin(), target.end());
    }
  }

  // The loader section: objects, their pages, resident names, entries.
  std::vector<uint8_t> lx(kLxHeaderSize, 0);
  lx[0] = 'L';
  lx[1] = 'X';
  Set16(lx, kCpuType, kCpu386);
  Set16(lx, kOsType, kOsOs2);
  Set32(lx, kModuleFlags, kWindowCompatible);
  Set32(lx, kModulePages, pageCount);
  Set32(lx, kEipObject, module.EntryObject);
  Set32(lx, kEip, module.EntryOffset);
  Set32(lx, kEspObject, module.StackObject);
  Set32(lx, kEsp, module.StackOffset);
  Set32(lx, kPageSizeField, kPageSize);
  // The header sits at index 0 of this buffer, so its current size is the offset from the LX
  // header that the table fields need.
  Set32(lx, kObjectTable, static_cast<uint32_t>(lx.size()));
  Set32(lx, kObjectCount, static_cast<uint32_t>(objectCount));
  for (size_t i = 0; i < objectCount; ++i) {
    const Object& object = module.Objects[i];
    Put32(lx, object.VirtualSize);
    Put32(lx, object.Base);
    Put32(lx, ObjectFlags(object.Kind));
    Put32(lx, firstPage[i] + 1);
    Put32(lx, PagesOf(object));
    Put32(lx, 0);
  }
  Set32(lx, kPageTable, static_cast<uint32_t>(lx.size()));
  uint32_t dataOffset = 0;
  for (const Object& object : module.Objects)
    for (uint32_t page = 0; page < PagesOf(object); ++page) {
      // The last page is stored short, without padding: 0x1800 bytes give sizes 0x1000 and 0x800,
      // and the next object's bytes start at 0x1800. PagesOf rounds up, so the subtraction cannot
      // go below zero.
      const auto size = static_cast<uint16_t>(std::min<size_t>(kPageSize, object.Bytes.size() - page * kPageSize));
      Put32(lx, dataOffset);
      Put16(lx, size);
      Put16(lx, 0);  // physical page: its bytes are in the file
      dataOffset += size;
    }
  // The same offset as the resident names, as no resource entries are written.
  Set32(lx, kResourceTable, static_cast<uint32_t>(lx.size()));
  Set32(lx, kResidentNames, static_cast<uint32_t>(lx.size()));
  PutName(lx, module.Name);
  Put16(lx, 0);  // the module name's ordinal
  Put8(lx, 0);   // end of the names
  Set32(lx, kEntryTable, static_cast<uint32_t>(lx.size()));
  Put8(lx, 0);  // no entries
  Set32(lx, kLoaderSectionSize, static_cast<uint32_t>(lx.size() - kLxHeaderSize));

  // The fixup section: the page table, the records, the import modules.
  const size_t fixupSection = lx.size();
  Set32(lx, kFixupPageTable, static_cast<uint32_t>(lx.size()));
  uint32_t recordOffset = 0;
  for (const std::vector<uint8_t>& records : pageFixups) {
    Put32(lx, recordOffset);
    recordOffset += static_cast<uint32_t>(records.size());
  }
  // One entry more than there are pages, marking where the last page's records end. Records of 20,
  // 6, 0 and 22 bytes give 0, 20, 26, 26, 48; two equal neighbours mean a page without fixups.
  Put32(lx, recordOffset);
  Set32(lx, kFixupRecordTable, static_cast<uint32_t>(lx.size()));
  for (const std::vector<uint8_t>& records : pageFixups) lx.insert(lx.end(), records.begin(), records.end());
  Set32(lx, kImportModuleTable, static_cast<uint32_t>(lx.size()));
  Set32(lx, kImportModuleCount, static_cast<uint32_t>(module.Imports.size()));
  for (const std::string& name : module.Imports) {
    if (name.empty() || name.size() > 127) return error = "an import module's name needs 1 to 127 bytes", std::vector<uint8_t>{};
    PutName(lx, name);
  }
  Set32(lx, kImportProcedureTable, static_cast<uint32_t>(lx.size()));
  Put8(lx, 0);  // no import by name
  Set32(lx, kFixupSectionSize, static_cast<uint32_t>(lx.size() - fixupSection));

  std::vector<uint8_t> file = DosStub();
  // Counted from the start of the file, unlike the table offsets, hence the stub's size in the
  // sum. It has to be set before the buffer is copied into the file.
  Set32(lx, kDataPages, static_cast<uint32_t>(file.size() + lx.size()));
  file.insert(file.end(), lx.begin(), lx.end());
  // The same object order and lack of padding as in the page table, whose offsets would otherwise
  // point at the wrong bytes.
  for (const Object& object : module.Objects) file.insert(file.end(), object.Bytes.begin(), object.Bytes.end());
  return file;
}

}  // namespace lx
