/*
 * Converts an ElfImage into an LX module: objects, entry point, stack and fixups. ConvertImage
 * sorts the allocated sections by address and joins neighbours of one kind into an object, then
 * finds the entry and the stack top in those objects. Only then does it turn the kept relocations
 * into fixups, since source and target are given as object and offset. A relocation whose stored
 * value holds wherever the objects are loaded gives no fixup. The first thing that LX cannot
 * express ends the conversion with a reason in error.
 */
#include "image_conversion.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace lx {

namespace {

// The 64 KB a 16:16 selector covers.
constexpr uint32_t kTileSize = 0x10000;
// What the link writes for a call to an undefined symbol: the addend of a
// displacement from the field's end.
constexpr int32_t kCallAddend = -4;

// The name is tested before the flags, because 16-bit code flagged executable would otherwise
// count as 32-bit code.
ObjectKind KindOf(const ElfSection& section) {
  if (section.Name == kCode16Section) return ObjectKind::Code16;
  if (section.Flags & kShfExecinstr) return ObjectKind::Code32;
  return ObjectKind::Data32;
}

// The object (0-based) whose range holds the address; an address at an
// object's end counts as in it (a symbol at the end of a stack).
int ObjectAt(const Module& module, uint32_t address) {
  for (size_t i = 0; i < module.Objects.size(); ++i) {
    const Object& object = module.Objects[i];
    // The lower bound is tested first, so the subtraction cannot wrap.
    if (address >= object.Base && address - object.Base <= object.VirtualSize) return static_cast<int>(i);
  }
  return -1;
}

// Reads the little-endian word that the link left at the address. A section without bytes, such as
// a NOBITS one, gives inside = false, as does a word that only partly fits.
uint32_t StoredWord(const ElfSection& section, uint32_t address, bool& inside) {
  const uint32_t at = address - section.Address;
  // The sum is made in 64 bits, so an offset near the top of the range cannot wrap to a small one.
  inside = address >= section.Address && uint64_t{at} + 4 <= section.Bytes.size();
  if (!inside) return 0;
  return section.Bytes[at] | section.Bytes[at + 1] << 8 | section.Bytes[at + 2] << 16 |
         static_cast<uint32_t>(section.Bytes[at + 3]) << 24;
}

// MODULE and ORDINAL of os2import.MODULE.ORDINAL.
bool ParseImport(std::string_view name, std::string& moduleName, uint16_t& ordinal) {
  if (name.substr(0, std::string_view(kImportPrefix).size()) != kImportPrefix) return false;
  name.remove_prefix(std::string_view(kImportPrefix).size());
  // The last dot divides the two, so a module name may itself hold dots: DOSCALLS.234 gives
  // DOSCALLS and 234.
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  moduleName = std::string(name.substr(0, dot));
  const std::string_view digits = name.substr(dot + 1);
  const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), ordinal);
  // from_chars refuses an empty text, a sign and a number above 65535; the test of end refuses
  // trailing characters. Ordinal 0 is refused as well.
  return failure == std::errc() && end == digits.data() + digits.size() && ordinal != 0;
}

}  // namespace

// The relocations' Symbol and AppliesTo must be valid indexes, as ReadElfImage leaves them. On
// false the module may be partly filled and is not to be used.
bool ConvertImage(const ElfImage& image, const std::string& name, Module& module, std::string& error) {
  module = {};
  module.Name = name;
  std::vector<const ElfSection*> sections;
  // Unallocated sections, such as debugging information, take no memory in the program, and empty
  // ones would only start needless objects.
  for (const ElfSection& section : image.Sections)
    if ((section.Flags & kShfAlloc) && section.Size > 0) sections.push_back(&section);
  std::sort(sections.begin(), sections.end(), [](auto* a, auto* b) { return a->Address < b->Address; });

  for (const ElfSection* section : sections) {
    const ObjectKind kind = KindOf(*section);
    // Only the last object can grow, so a kind that comes back after another one starts a new
    // object.
    if (module.Objects.empty() || module.Objects.back().Kind != kind) {
      if (section->Address % kPageSize != 0)
        return error = "the section " + section->Name + " starts an object but not a page", false;
      // For example, after 16-bit code based at 0x20000 the next object may start at 0x30000 but
      // not at 0x21000.
      if (!module.Objects.empty()) {
        const Object& last = module.Objects.back();
        if (section->Address < last.Base + last.VirtualSize)
          return error = "the section " + section->Name + " overlaps the object before it", false;
        // A 16-bit object's 64 KB tile is its alone: its selector is a code
        // one, and the next object's tiles are of their own kind.
        if (last.Kind == ObjectKind::Code16 && section->Address - last.Base < kTileSize)
          return error = "the section " + section->Name + " shares the 64 KB tile of the 16-bit code", false;
      }
      module.Objects.push_back({kind, section->Address, 0, {}});
    }
    Object& object = module.Objects.back();
    // For an object just started the size is still 0, so its first section passes.
    if (section->Address < object.Base + object.VirtualSize)
      return error = "the section " + section->Name + " overlaps the one before it", false;
    // The size runs from the base to the section's end, gaps included: sections at 0x10000 (8
    // bytes) and 0x10010 (4 bytes) make 0x14.
    object.VirtualSize = section->Address + section->Size - object.Base;
    if (section->Type == kShtProgbits) {
      // Zeros fill the gap before this section, and any NOBITS section lying there. A NOBITS
      // section at the object's end adds no bytes, so Bytes may be shorter than VirtualSize.
      object.Bytes.resize(section->Address + section->Size - object.Base, 0);
      std::copy(section->Bytes.begin(), section->Bytes.end(), object.Bytes.begin() + (section->Address - object.Base));
    }
  }
  if (module.Objects.empty()) return error = "the image has no allocated section", false;

  const int entry = ObjectAt(module, image.Entry);
  if (entry < 0 || module.Objects[entry].Kind != ObjectKind::Code32) return error = "the entry point is in no 32-bit code", false;
  // Object numbers in the module count from 1, while ObjectAt counts from 0.
  module.EntryObject = static_cast<uint16_t>(entry + 1);
  module.EntryOffset = image.Entry - module.Objects[entry].Base;
  // A symbol of this name that is only referred to has section 0 and is passed over.
  auto stackTop = std::find_if(image.Symbols.begin(), image.Symbols.end(),
                               [](const ElfSymbol& symbol) { return symbol.Name == kStackTopSymbol && symbol.Section != 0; });
  const int stack = stackTop == image.Symbols.end() ? -1 : ObjectAt(module, stackTop->Value);
  if (stack < 0 || module.Objects[stack].Kind != ObjectKind::Data32)
    return error = std::string("the image defines no ") + kStackTopSymbol + " in its data", false;
  module.StackObject = static_cast<uint16_t>(stack + 1);
  module.StackOffset = stackTop->Value - module.Objects[stack].Base;

  for (const ElfRelocation& relocation : image.Relocations) {
    if (relocation.Type == kR386None) continue;
    const ElfSection& applied = image.Sections[relocation.AppliesTo];
    const ElfSymbol& symbol = image.Symbols[relocation.Symbol];
    const std::string where = " at 0x" + [&] {
      // Eight hex digits are the most a 32-bit address needs; to_chars writes no closing zero,
      // hence the explicit end.
      char text[9];
      auto end = std::to_chars(text, text + sizeof text, relocation.Address, 16).ptr;
      return std::string(text, end);
    }() + " (" + (symbol.Name.empty() ? applied.Name : symbol.Name) + ")";
    if (relocation.Type != kR38632 && relocation.Type != kR386Pc32)
      return error = "a relocation of kind " + std::to_string(relocation.Type) + " has no LX fixup" + where, false;
    bool inside = false;
    const uint32_t stored = StoredWord(applied, relocation.Address, inside);
    const int source = ObjectAt(module, relocation.Address);
    if (!inside || source < 0) return error = "a relocation is outside the bytes of its section" + where, false;
    const bool farPointer = applied.Name == kFarPointerSection;
    if (farPointer && relocation.Type != kR38632) return error = "a 16:16 pointer must be a 32-bit word" + where, false;

    Fixup fixup;
    fixup.SourceObject = static_cast<uint16_t>(source + 1);
    fixup.SourceOffset = relocation.Address - module.Objects[source].Base;
    // Section 0 means undefined, and the only undefined symbols accepted are those whose name
    // gives a module and an ordinal.
    if (symbol.Section == 0) {
      std::string moduleName;
      if (!ParseImport(symbol.Name, moduleName, fixup.Ordinal))
        return error = "an undefined symbol that names no import" + where, false;
      fixup.Module = ImportModule(module, moduleName);
      if (relocation.Type == kR386Pc32) {
        // The link took the undefined symbol as address 0, so a plain call stores -4 minus its own
        // address. At 0x10001 that is 0xFFFEFFFB, and adding the address gives -4 again; any other
        // sum means an added offset, which this fixup does not carry.
        if (static_cast<int32_t>(stored + relocation.Address) != kCallAddend)
          return error = "a call of an import with an offset" + where, false;
        fixup.Source = FixupSource::SelfRelative32;
      } else {
        // An address taken of the undefined symbol is stored as 0, so anything else is an added
        // offset.
        if (stored != 0) return error = "an address of an import with an offset" + where, false;
        fixup.Source = farPointer ? FixupSource::Pointer1616 : FixupSource::Offset32;
      }
      module.Fixups.push_back(fixup);
      continue;
    }
    if (symbol.Section == kShnAbsolute) {
      if (farPointer) return error = "a 16:16 pointer to an absolute symbol" + where, false;
      continue;  // the same wherever the objects are
    }
    if (symbol.Section >= image.Sections.size()) return error = "a symbol in no section" + where, false;
    // The target, in the object of the symbol's section (an address at its
    // end, such as a table's end, stays with it).
    const uint32_t target = relocation.Type == kR386Pc32 ? stored + relocation.Address + 4 : stored;
    // A relative word counts from the end of its four bytes: 0xB stored at 0x10001 means the
    // target 0x10010. An absolute word is the target itself.
    const int targetObject = ObjectAt(module, image.Sections[symbol.Section].Address);
    if (targetObject < 0) return error = "a relocation's symbol is in no object" + where, false;
    const Object& object = module.Objects[targetObject];
    if (target < object.Base || target - object.Base > object.VirtualSize)
      return error = "a relocation's target is outside its symbol's object" + where, false;
    // Caller and target move together within one object, so their distance stays the same. Between
    // two objects it may change, and a fixup is needed.
    if (relocation.Type == kR386Pc32 && targetObject == source) continue;  // the link's displacement holds
    fixup.Source = farPointer ? FixupSource::Pointer1616
                              : relocation.Type == kR386Pc32 ? FixupSource::SelfRelative32 : FixupSource::Offset32;
    if (farPointer && object.Kind != ObjectKind::Code16)
      return error = "a 16:16 pointer to an object without a 16:16 alias" + where, false;
    fixup.TargetObject = static_cast<uint16_t>(targetObject + 1);
    // The offset counts from the object's base, so it holds wherever the object is loaded.
    fixup.TargetOffset = target - object.Base;
    module.Fixups.push_back(fixup);
  }
  return true;
}

}  // namespace lx
