/* The layout shared by both boards; the including script defines the FLASH
   and RAM regions. */
ENTRY(reset_handler)

SECTIONS
{
  .text :
  {
    KEEP(*(.vectors))
    *(.text .text.*)
    KEEP(*(.init))
    KEEP(*(.fini))
  } > FLASH

  .rodata :
  {
    *(.rodata .rodata.*)
    . = ALIGN(4);
  } > FLASH

  .ARM.extab : { *(.ARM.extab* .gnu.linkonce.armextab.*) } > FLASH
  .ARM.exidx :
  {
    __exidx_start = .;
    *(.ARM.exidx* .gnu.linkonce.armexidx.*)
    __exidx_end = .;
  } > FLASH

  .init_array :
  {
    . = ALIGN(4);
    __preinit_array_start = .;
    KEEP(*(.preinit_array))
    __preinit_array_end = .;
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
    . = ALIGN(4);
  } > FLASH

  .data :
  {
    . = ALIGN(4);
    __data_start = .;
    *(.data .data.*)
    . = ALIGN(4);
    __data_end = .;
  } > RAM AT > FLASH
  __data_load = LOADADDR(.data);

  .bss (NOLOAD) :
  {
    . = ALIGN(4);
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(4);
    __bss_end = .;
    end = .;
  } > RAM

  /* The stack starts at the top of RAM; __stack_size bytes below it are
     kept for it (1 KiB, or -Wl,--defsym=__stack_size=N). The heap that
     malloc takes from is the rest, from the end of .bss up to that room,
     and fails cleanly when full. The stack has no guard: a program must
     stay within its room. */
  __stack_top = ORIGIN(RAM) + LENGTH(RAM);
  __stack_size = DEFINED(__stack_size) ? __stack_size : 1024;
  __heap_start = ALIGN(__bss_end, 8);
  __heap_end = __stack_top - __stack_size;
  ASSERT(__heap_end >= __heap_start, "the RAM after .bss is smaller than the stack's room (__stack_size)")
}
