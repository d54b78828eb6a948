#include <renderer/low_level_render.h>

// A conference badge for a 400 x 300 panel. `frame` holds 15000 bytes.
void draw_badge(unsigned char* frame) {
  LowLevelRenderer panel(frame, 400, 300);
  panel.clear_buffer();
  panel.draw_rounded_rectangle(0, 0, 400, 300, 16, true);
  panel.draw_filled_rectangle(0, 200, 400, 100, true);

  panel.set_font(&font_HUNTER_obj);
  panel.draw_string_scaled(24, 32, "HELLO", 6, 1);
  panel.set_font(&font_BMplain_obj);
  panel.draw_string_scaled(24, 120, "my name is Ada", 3, 0);

  // On the filled band below, draw by clearing pixels.
  panel.set_text_color(false);
  panel.set_font(&font_zxpix_obj);
  panel.draw_string_scaled(24, 230, "firmware team", 2, 1);
  panel.draw_filled_circle(350, 250, 28, false);
  panel.draw_arc(350, 250, 20, 200, 340, true);
}
