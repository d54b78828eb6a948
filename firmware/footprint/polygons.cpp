// The renderer with outlined and filled polygons from a plain array.
#include "footprint/footprint.h"

int main() {
  LowLevelRenderer r(frame, kFrameWidth, kFrameHeight);
  draw_integer_primitives(r);
  LowLevelRenderer::Point points[4];
  for (LowLevelRenderer::Point& p : points) {
    const int x = input;
    const int y = input;
    p = LowLevelRenderer::Point(x, y);
  }
  r.draw_polygon(points, 4, true);
  r.draw_filled_polygon(points, 4, true);
  return 0;
}
