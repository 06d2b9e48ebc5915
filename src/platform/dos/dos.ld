/* The DOS build's executable: an MZ header, the code segment and the data
   segment (the small model: CS for the code alone, DS = SS = ES for the
   constants, the data, the heap and the stack, each up to 64 KB). DOS loads
   the image behind the program segment prefix and adds the load segment to
   the header's CS (0: the code comes first) and SS (the code's paragraphs:
   the data segment), so the image needs no relocations. The header asks DOS
   for the rest of the data segment (minimum and maximum allocation alike).
   Offset 0 of each segment holds nothing a pointer could point to, so that
   no object's address is a null pointer. The link makes an ELF file, so
   that unused sections are dropped and an address beyond a segment fails
   the link; objcopy then takes the bytes from load address 0 on. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                                  /* "MZ" */
    SHORT(_file_bytes % 512)                       /* bytes in the last page */
    SHORT((_file_bytes + 511) / 512)               /* pages of the file */
    SHORT(0)                                       /* relocations */
    SHORT(2)                                       /* header paragraphs */
    SHORT((0x10000 - _data_image_bytes) / 16)      /* minimum allocation */
    SHORT((0x10000 - _data_image_bytes) / 16)      /* maximum allocation */
    SHORT(_code_bytes / 16)                        /* SS: the data segment */
    SHORT(0xFFF0)                                  /* SP */
    SHORT(0)                                       /* checksum */
    SHORT(0)                                       /* IP */
    SHORT(0)                                       /* CS */
    SHORT(0x1C)                                    /* relocation table */
    SHORT(0)                                       /* overlay */
    LONG(0)                                        /* padding to 32 bytes */
  }

  .text 0 : AT(0x20)
  {
    KEEP(*(.text.start))
    *(.text .text.*)
    . = ALIGN(16);
  }
  _code_bytes = SIZEOF(.text);

  .rodata 0 : AT(0x20 + _code_bytes)
  {
    LONG(0)                                        /* offset 0: no object */
    *(.rodata .rodata.*)
    . = ALIGN(16);
  }
  /* Each byte's load address is its offset in the data segment plus where
     that segment starts in the file. The data ends the file at its last
     byte, which the header's size counts exactly. */
  .data : AT(0x20 + _code_bytes + SIZEOF(.rodata))
  {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    *(.data .data.*)
  }
  _data_image_bytes = ADDR(.data) + SIZEOF(.data);
  _file_bytes = 0x20 + _code_bytes + _data_image_bytes;
  .bss (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    _end = .;
  }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
  ASSERT(_code_bytes <= 0x10000, "the program's code does not fit its 64 KB code segment")
  ASSERT(_end <= 0x10000 - 0x2000, "the program's data leaves no room for its stack in its 64 KB data segment")
}
