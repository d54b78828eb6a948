// Draws with the renderer and a built-in font into a small frame and
// checks the pixels, so that a consumer that builds but links the wrong
// thing still fails.
#include <renderer/low_level_render.h>

#include <cstdio>
#include <cstring>

namespace {

bool pixel(const unsigned char* frame, int width, int x, int y) {
  const int i = y * width + x;
  return ((frame[i / 8] >> (7 - i % 8)) & 1) != 0;
}

}  // namespace

int main() {
  constexpr int kWidth = 16;
  constexpr int kHeight = 8;
  unsigned char frame[kWidth * kHeight / 8];
  std::memset(frame, 0, sizeof frame);

  LowLevelRenderer panel(frame, kWidth, kHeight);
  panel.draw_line(0, 0, 15, 0, true);
  panel.set_font(&font_5x5_obj);
  panel.draw_string_scaled(0, 0, "I", 1, 0);  // the glyph's stem, below row 0

  int top_row = 0;
  int inked = 0;
  for (int x = 0; x < kWidth; ++x) top_row += pixel(frame, kWidth, x, 0);
  for (int y = 1; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) inked += pixel(frame, kWidth, x, y);
  }
  if (top_row != kWidth || inked == 0) {
    std::printf("consumer: expected a full top row and an inked glyph, got %d and %d\n", top_row,
                inked);
    return 1;
  }
  std::printf("consumer: drew %d pixels\n", top_row + inked);
  return 0;
}
