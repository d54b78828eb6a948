// Brackets the code whose instructions the insn_count qemu plugin counts:
// the instructions after one INSN_MARK() up to and including the next one
// are reported as one count. The marker is `mov r11, r11`, which changes
// nothing; the memory clobber keeps the compiler from moving loads and
// stores across it.
#ifndef FIRMWARE_INSN_COUNT_INSN_MARK_H
#define FIRMWARE_INSN_COUNT_INSN_MARK_H

#define INSN_MARK() asm volatile("mov r11, r11" ::: "memory")

#endif  // FIRMWARE_INSN_COUNT_INSN_MARK_H
