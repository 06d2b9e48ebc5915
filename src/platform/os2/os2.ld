/* The OS/2 build's program, linked as an ELF image at the addresses OS/2
   loads a program at and made into an LX file by elf-to-lx: the 32-bit
   code from 64 KB on, the 16-bit code (the return point of 16-bit calls)
   alone in the next 64 KB tile, then the data, its 16:16 pointers, the
   zero-filled data and the stack, each in tiles of their own (16-bit calls
   see them through their tiled 16:16 selectors). The stack is large: the
   OS/2 layer that the tests run the program under runs its own code, its
   terminal library's too, on the program's stack. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(Os2Start)

SECTIONS
{
  . = 0x10000;
  .text : { KEEP(*(.text.lx_entry)) *(.text .text.*) }
  . = ALIGN(0x10000);
  .text16 : { KEEP(*(.text16)) }
  . = ALIGN(0x10000);
  .data :
  {
    LONG(0)                  /* offset 0: no object */
    *(.rodata .rodata.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    *(.data .data.*)
  }
  .os2far16 : { KEEP(*(.os2far16)) }
  .bss (NOLOAD) : { *(.bss .bss.* COMMON) }
  .stack (NOLOAD) : { . = ALIGN(16); . += 0x80000; __lx_stack_top = .; }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}
