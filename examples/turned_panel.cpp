#include <renderer/low_level_render.h>

// A 2.9-inch panel whose controller is natively 128 x 296 pixels, mounted
// on its side as a landscape screen of 296 x 128. `frame` holds the 4736
// bytes in the controller's order.
void draw_landscape(unsigned char* frame) {
  LowLevelRenderer panel(frame, 128, 296);
  panel.set_rotation(1);  // drawn as mounted: 296 x 128
  panel.clear_buffer();
  panel.draw_rounded_rectangle(0, 0, panel.logical_width(), panel.logical_height(), 12, true);
  panel.set_font(&font_BMplain_obj);
  panel.draw_string_scaled(16, 16, "Landscape", 4, 1);
  panel.draw_filled_rectangle(16, 80, 264, 24, true);
}
