// The renderer alone: every operation without a font or floating point.
#include "footprint/footprint.h"

int main() {
  LowLevelRenderer r(frame, kFrameWidth, kFrameHeight);
  draw_integer_primitives(r);
  return 0;
}
