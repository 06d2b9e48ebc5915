// elf-to-lx: makes an OS/2 LX program of a 32-bit x86 ELF executable that
// GNU ld linked at its final addresses with its relocations kept (-q).
//
//   elf-to-lx INPUT.elf OUTPUT.EXE MODULENAME
#include "elf_image.h"
#include "image_conversion.h"
#include "lx_module.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: elf-to-lx INPUT.elf OUTPUT.EXE MODULENAME\n");
    return 2;
  }
  std::ifstream input(argv[1], std::ios::binary);
  if (!input) {
    std::fprintf(stderr, "elf-to-lx: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  lx::ElfImage image;
  lx::Module module;
  std::string error;
  std::vector<uint8_t> file;
  if (lx::ReadElfImage(bytes, image, error) && lx::ConvertImage(image, argv[3], module, error))
    file = lx::WriteModule(module, error);
  if (file.empty()) {
    std::fprintf(stderr, "elf-to-lx: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
  output.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!output.flush()) {
    std::fprintf(stderr, "elf-to-lx: cannot write %s\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
