// board.h on an emulated Cortex-M core, through ARM semihosting: the core
// stops at `bkpt 0xab` with an operation number in r0 and its argument in
// r1, and qemu (run with -semihosting-config enable=on,target=native)
// carries the operation out on the host.
#include "board/board.h"

namespace {

constexpr int kWrite0 = 0x04;  // print a NUL-terminated string
constexpr int kExit = 0x18;    // stop the program with a reason code
// Reasons for kExit: qemu ends with status 0 for the first, 1 for others.
constexpr int kApplicationExit = 0x20026;
constexpr int kRunTimeError = 0x20023;

int semihosting_call(int operation, const void* argument) {
  register int r0 asm("r0") = operation;
  register const void* r1 asm("r1") = argument;
  asm volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
  return r0;
}

}  // namespace

void board_write(const char* text) { semihosting_call(kWrite0, text); }

void board_exit(int status) {
  semihosting_call(kExit,
                   reinterpret_cast<const void*>(status == 0 ? kApplicationExit : kRunTimeError));
  for (;;) {
  }
}
