// The command line's editing rules on their own, with no terminal and no
// output, so that a firmware can edit its command line exactly as the
// emulator does.
#ifndef EMULATOR_LINE_EDITOR_H
#define EMULATOR_LINE_EDITOR_H

#include "emulator/command_line.h"

// Applies one typed byte to command_buffer and command_buffer_index, which
// the program defines (the emulator in its terminal code): 8 and 127
// delete the last character, 32 to 126 are appended while the line holds
// fewer than 255, every other byte is ignored. 10 and 13 submit the line:
// they change nothing and return true, leaving the submitted line in
// command_buffer for the caller, who empties it with clear_command_line
// once it is used.
bool edit_command_line(char c);

// Empties the command line.
void clear_command_line();

#endif  // EMULATOR_LINE_EDITOR_H
