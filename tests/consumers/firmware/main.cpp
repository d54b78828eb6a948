// The README's firmware: "10" in a font of its own and an arrow picture,
// both packed while it builds, drawn band by band, two rows at a time in a
// buffer of 4 bytes, and each band printed over the board's console as
// text art ('#' set, '.' clear) as soon as it is drawn, as a panel would be
// sent its rows.
#include <renderer/low_level_render.h>

#include <cstdio>

#include "arrow.h"
#include "font_digits.h"

namespace {

constexpr int kWidth = 14;
constexpr int kHeight = 6;
constexpr int kBandRows = 2;
unsigned char band[(kWidth * kBandRows + 7) / 8];

// The whole screen, the same calls for every band.
void draw_screen(LowLevelRenderer& panel) {
  panel.set_font(&font_digits_obj);
  panel.draw_string(0, 0, "10", 1);
  panel.draw_bitmap(arrow, 8, 1, arrow_width, arrow_height, false);
}

}  // namespace

int main() {
  int set = 0;
  for (int top = 0; top < kHeight; top += kBandRows) {
    LowLevelRenderer panel(band, kWidth, kHeight, top, kBandRows);
    panel.clear_buffer();
    draw_screen(panel);
    for (int y = top; y < top + kBandRows; ++y) {
      char row[kWidth + 1];
      for (int x = 0; x < kWidth; ++x) {
        const bool on = panel.get_pixel(x, y);
        row[x] = on ? '#' : '.';
        set += on ? 1 : 0;
      }
      row[kWidth] = '\0';
      std::printf("%s\n", row);
    }
  }
  char summary[40];
  std::snprintf(summary, sizeof summary, "%d of %d pixels set", set, kWidth * kHeight);
  std::puts(summary);
  return 0;
}
