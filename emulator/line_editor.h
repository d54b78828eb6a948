// The command line's editing rules on their own, with no terminal and no
// output, so that a firmware can edit its command line exactly as the
// emulator does.
#ifndef EMULATOR_LINE_EDITOR_H
#define EMULATOR_LINE_EDITOR_H

// The command line as a NUL-terminated string of printable ASCII, at most
// 255 characters; command_buffer_index is its length. The program defines
// them (the emulator in its terminal code).
extern char command_buffer[256];
extern int command_buffer_index;

// Applies one typed byte: 8 and 127 delete the last character, 32 to 126
// are appended while the line holds fewer than 255, every other byte is
// ignored. 10 and 13 submit the line: they change nothing and return true,
// leaving the submitted line in command_buffer for the caller, who empties
// it with clear_command_line once it is used.
bool edit_command_line(char c);

// Empties the command line.
void clear_command_line();

#endif  // EMULATOR_LINE_EDITOR_H
