/* The DOS build's executable: an MZ header around one segment. DOS loads the
   image behind the program segment prefix (PSP), and the header's CS and SS
   of FFF0h, relative to the load segment, are the PSP's segment itself: so
   the image sits at offset 100h of one segment that holds the PSP, the code,
   the data, the heap and the stack, as a .COM program's does. The header asks
   DOS for the rest of that segment (minimum and maximum allocation alike).
   The link makes an ELF file, so that unused sections are dropped and an
   address beyond the segment fails the link; objcopy then takes the bytes
   from load address 0 on. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                                    /* "MZ" */
    SHORT((_image_end - 0x100 + 0x20) % 512)         /* bytes in the last page */
    SHORT((_image_end - 0x100 + 0x20 + 511) / 512)   /* pages of the file */
    SHORT(0)                                         /* relocations */
    SHORT(2)                                         /* header paragraphs */
    SHORT((0x10000 - _image_end + 15) / 16)          /* minimum allocation */
    SHORT((0x10000 - _image_end + 15) / 16)          /* maximum allocation */
    SHORT(0xFFF0)                                    /* SS */
    SHORT(0xFFFE)                                    /* SP */
    SHORT(0)                                         /* checksum */
    SHORT(0x0100)                                    /* IP */
    SHORT(0xFFF0)                                    /* CS */
    SHORT(0x1C)                                      /* relocation table */
    SHORT(0)                                         /* overlay */
    LONG(0)                                          /* padding to 32 bytes */
  }

  .text 0x100 : AT(0x20)
  {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data :
  {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    *(.data .data.*)
  }
  _image_end = .;
  .bss (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    _end = .;
  }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
  ASSERT(_end <= 0x10000 - 0x1800, "the program leaves no room for its stack in its 64 KB segment")
}
