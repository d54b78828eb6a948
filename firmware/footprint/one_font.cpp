// The renderer with text in one font.
#include "footprint/footprint.h"

int main() {
  LowLevelRenderer r(frame, kFrameWidth, kFrameHeight);
  draw_integer_primitives(r);
  r.set_font(&font_5x5_obj);
  r.draw_string(input, input, "Hello", 1);
  r.draw_string_scaled(input, input, "Hello", input, 1);
  return 0;
}
