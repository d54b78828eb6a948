// The renderer with arcs (double-precision atan2).
#include "footprint/footprint.h"

int main() {
  LowLevelRenderer r(frame, kFrameWidth, kFrameHeight);
  draw_integer_primitives(r);
  const int a = input;
  const int b = input;
  r.draw_arc(a, b, a, b, a, true);
  return 0;
}
