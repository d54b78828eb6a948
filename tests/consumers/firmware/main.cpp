// The README's firmware: "10" in a font of its own and an arrow picture,
// both packed while it builds, drawn into a small frame and printed back
// over the board's console as text art ('#' set, '.' clear).
#include <renderer/low_level_render.h>

#include <cstdio>

#include "arrow.h"
#include "font_digits.h"

namespace {

constexpr int kWidth = 14;
constexpr int kHeight = 6;
unsigned char frame[(kWidth * kHeight + 7) / 8];

}  // namespace

int main() {
  LowLevelRenderer panel(frame, kWidth, kHeight);
  panel.clear_buffer();
  panel.set_font(&font_digits_obj);
  panel.draw_string(0, 0, "10", 1);
  panel.draw_bitmap(arrow, 8, 1, arrow_width, arrow_height, false);

  int set = 0;
  for (int y = 0; y < kHeight; ++y) {
    char row[kWidth + 1];
    for (int x = 0; x < kWidth; ++x) {
      const bool on = panel.get_pixel(x, y);
      row[x] = on ? '#' : '.';
      set += on ? 1 : 0;
    }
    row[kWidth] = '\0';
    std::printf("%s\n", row);
  }
  char summary[40];
  std::snprintf(summary, sizeof summary, "%d of %d pixels set", set, kWidth * kHeight);
  std::puts(summary);
  return 0;
}
