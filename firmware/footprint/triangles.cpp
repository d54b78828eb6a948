// The renderer with outlined and filled triangles (single precision).
#include "footprint/footprint.h"

int main() {
  LowLevelRenderer r(frame, kFrameWidth, kFrameHeight);
  draw_integer_primitives(r);
  const int a = input;
  const int b = input;
  r.draw_triangle(a, b, b, a, a, a, true);
  r.draw_filled_triangle(a, b, b, a, a, a, true);
  return 0;
}
