#include "emulator/frame.h"

#include <cstring>

#include "emulator/demo_scene.h"
#include "emulator/rgba.h"

unsigned char bit_buffer[kPanelBytes];

void draw_tick_frame(LowLevelRenderer& renderer, bool invert_display) {
  std::memset(bit_buffer, 0, sizeof bit_buffer);
  draw_demo_scene(renderer);
  if (invert_display) renderer.invert_buffer();
}

void convert_to_rgba(const unsigned char* bits, unsigned char* rgba, int pixel_count) {
  // The window's own conversion in its default colours, so that what is
  // tested and measured here is what the window shows.
  static const RgbaConverter classic({255, 255, 255}, {0, 0, 0});
  classic.convert(bits, pixel_count, rgba);
}
