// The firmware of the README's example: two letters in a small frame,
// printed back as text art ('#' set, '.' clear) over semihosting.
#include "board/board.h"
#include "renderer/low_level_render.h"

namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 7;
unsigned char frame[(kWidth * kHeight + 7) / 8];

}  // namespace

int main() {
  LowLevelRenderer panel(frame, kWidth, kHeight);
  panel.clear_buffer();
  panel.set_font(&font_pzim3x5_obj);
  panel.draw_string(0, 0, "TT", 1);
  char row[kWidth + 2];
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int i = y * kWidth + x;
      row[x] = ((frame[i / 8] >> (7 - i % 8)) & 1) != 0 ? '#' : '.';
    }
    row[kWidth] = '\n';
    row[kWidth + 1] = '\0';
    board_write(row);
  }
  return 0;
}
