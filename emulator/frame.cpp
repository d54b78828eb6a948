#include "emulator/frame.h"

#include <array>
#include <cstring>

#include "emulator/demo_scene.h"

unsigned char bit_buffer[kPanelBytes];

namespace {

// The 32 RGBA bytes of each of the 256 possible packed bytes: the conversion
// then copies one row of this 8 KiB table per byte instead of testing bits.
using RgbaOfByte = std::array<std::array<unsigned char, 32>, 256>;

constexpr RgbaOfByte make_rgba_table() {
  RgbaOfByte table = {};
  for (int byte = 0; byte < 256; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      const unsigned char v = ((byte >> (7 - bit)) & 1) != 0 ? 255 : 0;
      table[byte][bit * 4 + 0] = v;
      table[byte][bit * 4 + 1] = v;
      table[byte][bit * 4 + 2] = v;
      table[byte][bit * 4 + 3] = 255;
    }
  }
  return table;
}

constexpr RgbaOfByte kRgbaOfByte = make_rgba_table();

}  // namespace

void draw_tick_frame(LowLevelRenderer& renderer, bool invert_display) {
  std::memset(bit_buffer, 0, sizeof bit_buffer);
  draw_demo_scene(renderer);
  if (invert_display) renderer.invert_buffer();
}

void convert_to_rgba(const unsigned char* bits, unsigned char* rgba, int pixel_count) {
  const int bytes = pixel_count / 8;
  for (int i = 0; i < bytes; ++i) std::memcpy(rgba + 32 * i, kRgbaOfByte[bits[i]].data(), 32);
}
