// A 400 x 300 screen in 40-row bands: every integer operation drawn band by
// band into one buffer of 2000 bytes, which is all the frame RAM it takes.
#include "footprint/footprint.h"

namespace {

unsigned char band[400 * 40 / 8];

}  // namespace

int main() {
  for (int top = 0; top < 300; top += 40) {
    const int rows = 300 - top < 40 ? 300 - top : 40;
    LowLevelRenderer r(band, 400, 300, top, rows);
    draw_integer_primitives(r);
    frame[0] = band[input];
  }
  return 0;
}
