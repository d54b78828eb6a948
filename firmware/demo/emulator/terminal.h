// The part of the emulator's terminal header that the demo scene reads, for
// boards without a terminal: the real header also declares the terminal
// control calls, whose POSIX types a bare-metal C library does not have.
#ifndef EMULATOR_TERMINAL_H
#define EMULATOR_TERMINAL_H

extern char command_buffer[256];
extern int command_buffer_index;

#endif  // EMULATOR_TERMINAL_H
