/* qemu-system-arm -M mps2-an386: a Cortex-M4F board; its first 4 MiB
   memory stands in for flash, the RAM is the next one at 0x20000000. */
MEMORY
{
  FLASH (rx) : ORIGIN = 0x00000000, LENGTH = 4M
  RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 4M
}
INCLUDE sections.ld
