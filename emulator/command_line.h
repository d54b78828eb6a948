// The command line the terminal builds and the demo scene shows. Apart
// from the terminal header, so that a scene reading the line needs no POSIX
// terminal types and builds for a board without a terminal as it is.
#ifndef EMULATOR_COMMAND_LINE_H
#define EMULATOR_COMMAND_LINE_H

// The command line as a NUL-terminated string of printable ASCII, at most
// 255 characters; command_buffer_index is its length.
extern char command_buffer[256];
extern int command_buffer_index;

#endif  // EMULATOR_COMMAND_LINE_H
