#include "emulator/line_editor.h"

bool edit_command_line(char c) {
  // As a signed byte, so that 128 to 255 fall outside 32 to 126 whatever
  // the signedness of char.
  const signed char code = static_cast<signed char>(c);
  if (code == 10 || code == 13) return true;
  if (code == 8 || code == 127) {
    if (command_buffer_index > 0) {
      --command_buffer_index;
      command_buffer[command_buffer_index] = 0;
    }
  } else if (code >= 32 && code <= 126) {
    if (command_buffer_index < 255) {
      command_buffer[command_buffer_index] = code;
      ++command_buffer_index;
      command_buffer[command_buffer_index] = 0;
    }
  }
  return false;
}

void clear_command_line() {
  command_buffer_index = 0;
  command_buffer[0] = 0;
}
