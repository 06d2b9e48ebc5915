// An OS/2 LX module as this tool writes one: objects with their bytes,
// fixups into them, the modules it imports from, and where it starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lx {

/// What an object holds, which gives its flags.
enum class ObjectKind {
  Code32,  // 32-bit code (readable, executable, big)
  Code16,  // 16-bit code with a 16:16 alias (readable, executable)
  Data32,  // data, the heap's start and the stack (readable, writable, big)
};

/// One object: loaded at Base, VirtualSize bytes, the first Bytes.size()
/// of them given, the rest zero.
struct Object {
  ObjectKind Kind = ObjectKind::Data32;
  uint32_t Base = 0;
  uint32_t VirtualSize = 0;
  std::vector<uint8_t> Bytes;
};

/// The field that a fixup fills in.
enum class FixupSource : uint8_t {
  Offset32 = 0x07,        // a 32-bit address
  SelfRelative32 = 0x08,  // a 32-bit displacement from the field's end
  Pointer1616 = 0x03,     // a 16:16 far pointer (through the target's alias)
};

/// A fixup: the field at SourceOffset of object SourceObject (1-based) gets
/// the address of an import (Module > 0: the 1-based import module and the
/// Ordinal in it) or of TargetOffset in object TargetObject.
struct Fixup {
  FixupSource Source = FixupSource::Offset32;
  uint16_t SourceObject = 0;
  uint32_t SourceOffset = 0;
  uint16_t Module = 0;
  uint16_t Ordinal = 0;
  uint16_t TargetObject = 0;
  uint32_t TargetOffset = 0;
};

/// A whole program.
struct Module {
  std::string Name;                  // the resident name, as OS/2 reports the module
  std::vector<Object> Objects;
  std::vector<std::string> Imports;  // the import modules, in order (DOSCALLS, VIOCALLS, ...)
  std::vector<Fixup> Fixups;
  uint16_t EntryObject = 0;          // 1-based
  uint32_t EntryOffset = 0;
  uint16_t StackObject = 0;          // 1-based
  uint32_t StackOffset = 0;          // the stack's top, in that object
};

/// The page size of the modules written.
constexpr uint32_t kPageSize = 4096;
/// Where the LX header starts in the file: after the DOS stub.
constexpr uint32_t kLxHeaderOffset = 0x80;
/// The LX header's size; the object table follows it.
constexpr uint32_t kLxHeaderSize = 0xC4;

/// The 1-based number of an import module, added at the end if new.
uint16_t ImportModule(Module& module, const std::string& name);

/// The file: a DOS stub that says the program needs OS/2, then the LX
/// module. An empty result and the reason in error where the module cannot
/// be written (a field out of range, a fixup outside its object).
std::vector<uint8_t> WriteModule(const Module& module, std::string& error);

}  // namespace lx
