// What a test program needs of the machine it runs on: a way to print a
// line and a way to end with a status. On the host these are the standard
// streams and exit; on an emulated Cortex-M core they are semihosting calls,
// which qemu answers on its standard output and with its exit status.
#ifndef FIRMWARE_BOARD_BOARD_H
#define FIRMWARE_BOARD_BOARD_H

// Writes the NUL-terminated `text` as it is; no newline is added.
void board_write(const char* text);

// Writes `count` bytes as they are, NUL bytes included: the C library's
// standard output and standard error.
void board_write_bytes(const char* bytes, int count);

// Ends the program: status 0 is success, anything else failure.
[[noreturn]] void board_exit(int status);

#endif  // FIRMWARE_BOARD_BOARD_H
