// The emulator's demo scene as a firmware, for a window program's
// --from-qemu option: every 500 ms a tick draws the scene with the same
// inversion schedule and sends the frame to the window; the keys typed in
// the window's terminal edit the command line the scene shows, and Enter
// prints "Command entered: <line>". Its frames are the emulator's, bit for
// bit.
#include "board/board.h"
#include "board/emulated_panel.h"
#include "emulator/demo_scene.h"
#include "emulator/line_editor.h"
#include "emulator/tick.h"
#include "renderer/low_level_render.h"

char command_buffer[256];
int command_buffer_index;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr uint32_t kTickMilliseconds = 500;
// Most of the micro:bit's 16 KiB of RAM.
unsigned char frame[(kWidth * kHeight + 7) / 8];

void take_keys() {
  for (int key = panel_read_key(); key >= 0; key = panel_read_key()) {
    if (!edit_command_line(static_cast<char>(key))) continue;
    board_write("Command entered: ");
    board_write(command_buffer);
    board_write("\n");
    clear_command_line();
  }
}

}  // namespace

int main() {
  panel_board_start();
  LowLevelRenderer renderer(frame, kWidth, kHeight);
  int tick = 0;
  uint32_t last_tick = panel_millis();
  for (;;) {
    take_keys();
    if (panel_millis() - last_tick < kTickMilliseconds) {
      panel_wait_for_tick();
      continue;
    }
    // The next tick is due a period from now; a late one is not made up.
    last_tick = panel_millis();
    ++tick;
    renderer.clear_buffer();
    draw_demo_scene(renderer);
    if (tick_is_inverted(tick)) renderer.invert_buffer();
    panel_send_frame(frame, kWidth, kHeight);
  }
}
