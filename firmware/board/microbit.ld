/* qemu-system-arm -M microbit: a Cortex-M0+ board with 256 KiB of flash
   and 16 KiB of RAM. */
MEMORY
{
  FLASH (rx) : ORIGIN = 0x00000000, LENGTH = 256K
  RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 16K
}
INCLUDE sections.ld
