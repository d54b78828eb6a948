#include "emulator/demo_scene.h"

#include "assets/girl_at_desk.h"
#include "emulator/command_line.h"

void draw_demo_scene(LowLevelRenderer& renderer) {
  renderer.set_font(&font_HISKYF21_obj);
  renderer.draw_string_scaled(10, 10, "Drawing Demo", 2, 1);
  renderer.set_font(&font_SUPERDIG_obj);
  renderer.draw_string_scaled(10, 270, command_buffer, 1, 1);
  renderer.set_text_color(true);
  // The picture's light background is its 1 bits; drawing the 0 bits alone
  // puts its dark shapes on the frame and leaves the rest as it was.
  renderer.draw_bitmap(girl_at_desk, 0, 0, kGirlAtDeskWidth, kGirlAtDeskHeight, true);
}
