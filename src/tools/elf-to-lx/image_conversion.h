// From a linked ELF image to an LX module: which sections make which
// objects, and what each kept relocation becomes.
#pragma once

#include "elf_image.h"
#include "lx_module.h"

#include <string>

namespace lx {

/// The prefix of an undefined symbol that names an import by ordinal:
/// os2import.MODULE.ORDINAL (os2import.DOSCALLS.282 is DosOpen).
inline constexpr char kImportPrefix[] = "os2import.";
/// The section whose 32-bit words hold 16:16 far pointers: each relocation
/// there becomes a 16:16 pointer fixup (through the target's 16:16 alias).
inline constexpr char kFarPointerSection[] = ".os2far16";
/// The section of 16-bit code, one object with a 16:16 alias.
inline constexpr char kCode16Section[] = ".text16";
/// The symbol at the stack's top.
inline constexpr char kStackTopSymbol[] = "__lx_stack_top";

/// The module named name made of the image: its allocated sections, by
/// address, become objects (16-bit code, other code, and data with the
/// zero-filled rest), each run of sections of one kind one object; each
/// relocation between objects or to an import becomes a fixup, and one
/// within an object, which the link has already filled in, none. False,
/// and the reason in error, where it cannot be done (an unknown import, a
/// relocation kind that OS/2 has no fixup for, an object not on a page).
bool ConvertImage(const ElfImage& image, const std::string& name, Module& module, std::string& error);

}  // namespace lx
