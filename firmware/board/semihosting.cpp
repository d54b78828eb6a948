// board.h on an emulated Cortex-M core, through ARM semihosting: the core
// stops at `bkpt 0xab` with an operation number in r0 and its argument in
// r1, and qemu (run with -semihosting-config enable=on,target=native)
// carries the operation out on the host.
#include "board/board.h"

namespace {

constexpr int kWriteC = 0x03;  // print the one byte at the address given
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

// Through the same console as board_write, a piece at a time from a small
// buffer that ends each piece with a NUL; a NUL byte of the text itself is
// written on its own. (Writing to the handle of ":tt" instead would bypass
// the console: qemu sends that to its own standard output, not to the
// semihosting chardev.)
void board_write_bytes(const char* bytes, int count) {
  char piece[64];
  int length = 0;
  for (int i = 0; i < count; ++i) {
    if (bytes[i] != '\0') piece[length++] = bytes[i];
    if (bytes[i] == '\0' || length == sizeof piece - 1 || i == count - 1) {
      piece[length] = '\0';
      if (length > 0) semihosting_call(kWrite0, piece);
      length = 0;
    }
    if (bytes[i] == '\0') semihosting_call(kWriteC, &bytes[i]);
  }
}

void board_exit(int status) {
  semihosting_call(kExit,
                   reinterpret_cast<const void*>(status == 0 ? kApplicationExit : kRunTimeError));
  for (;;) {
  }
}
