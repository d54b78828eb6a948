/*
 * Walks the native pixels in memory order and copies each to its turned place in the mounted
 * picture, whose row length comes from the size functions here.
 */
#include "emulator/mounted.h"

#include <cstddef>
#include <cstring>

int mounted_width(int width, int height, int turns) { return turns % 2 == 0 ? width : height; }

int mounted_height(int width, int height, int turns) { return turns % 2 == 0 ? height : width; }

void turn_to_mounted(const unsigned char* native, int width, int height, int channels, int turns,
                     unsigned char* mounted) {
  const size_t pixel = static_cast<size_t>(channels);
  // Destination rows are this long, 300 pixels for a 400 x 300 panel at 1 or 3; stepping by the
  // native width there would misplace rows.
  const size_t out_width = static_cast<size_t>(mounted_width(width, height, turns));
  for (int y = 0; y < height; ++y) {
    // The cast comes first so that the whole product is computed in size_t, not int.
    const unsigned char* from = native + static_cast<size_t>(y) * width * pixel;
    for (int x = 0; x < width; ++x, from += pixel) {
      // Where native (x, y) is seen: the inverse of the renderer's turn,
      // which puts logical (mx, my) at native (width - 1 - my, mx) at 1.
      size_t mx = static_cast<size_t>(x);
      size_t my = static_cast<size_t>(y);
      switch (turns) {
        // At 400 x 300, native (399, 0) lands at (0, 0) and native (0, 0) at (0, 399).
        case 1:
          mx = static_cast<size_t>(y);
          my = static_cast<size_t>(width - 1 - x);
          break;
        case 2:
          mx = static_cast<size_t>(width - 1 - x);
          my = static_cast<size_t>(height - 1 - y);
          break;
        case 3:
          mx = static_cast<size_t>(height - 1 - y);
          my = static_cast<size_t>(x);
          break;
        default:
          break;
      }
      std::memcpy(mounted + (my * out_width + mx) * pixel, from, pixel);
    }
  }
}
