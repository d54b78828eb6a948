// The inner loops of the outlines: the circle walk writing its eight
// mirrored pixels a step, and the line walk writing one pixel a step, each
// by bit index from the buffer pointer held in a register. The bit indices
// of a walk's pixels are running sums of the window's steps across and
// down, so the loops only add, in a band and at every turn alike. Private
// to the renderer: the public header never includes it, and it is not
// installed.
#ifndef RENDERER_OUTLINE_WRITES_H
#define RENDERER_OUTLINE_WRITES_H

#include <cstddef>
#include <cstdint>

#include "renderer/canvas.h"

namespace renderer_internal {
// Internal linkage, so that the compiler may fold each routine into the
// operation that calls it.
namespace {

// The pixel with bit index i, set (kSet) or cleared.
template <bool kSet>
RENDERER_ALWAYS_INLINE void put_bit(unsigned char* bytes, std::size_t i) {
  const unsigned char mask = static_cast<unsigned char>(0x80u >> (i & 7u));
  if (kSet) {
    bytes[i >> 3] |= mask;
  } else {
    bytes[i >> 3] &= static_cast<unsigned char>(~mask);
  }
}

// The octant walk of radius r (0 <= r <= 46340) about the pixel with bit
// index `centre`, every pixel of it in the window: at each step (x, y) the
// mirrors whose bits are set in mask_of(x, y) (bit k for mirror k of the
// circle's order (x, y), (y, x), (-y, x), (-x, y), (-x, -y), (-y, -x),
// (y, -x), (x, -y)) are written. `across` and `down` are the bit index's
// steps to the pixel right of a pixel and to the one below it.
template <bool kSet, typename MaskOf>
void write_octants(unsigned char* bytes, std::size_t centre, std::size_t across,
                   std::size_t down, int r, MaskOf mask_of) {
  const std::size_t radius = static_cast<std::size_t>(r);
  std::size_t x_across = radius * across;  // x steps right
  std::size_t x_down = radius * down;      // x steps down
  std::size_t y_across = 0;                // y steps right
  std::size_t y_down = 0;                  // y steps down
  int x = r;
  int y = 0;
  int err = 0;
  do {
    const unsigned m = mask_of(x, y);
    const std::size_t right = centre + x_across;
    const std::size_t left = centre - x_across;
    const std::size_t low = centre + x_down;
    const std::size_t high = centre - x_down;
    if (m & 0x01u) put_bit<kSet>(bytes, right + y_down);
    if (m & 0x02u) put_bit<kSet>(bytes, low + y_across);
    if (m & 0x04u) put_bit<kSet>(bytes, low - y_across);
    if (m & 0x08u) put_bit<kSet>(bytes, left + y_down);
    if (m & 0x10u) put_bit<kSet>(bytes, left - y_down);
    if (m & 0x20u) put_bit<kSet>(bytes, high - y_across);
    if (m & 0x40u) put_bit<kSet>(bytes, high + y_across);
    if (m & 0x80u) put_bit<kSet>(bytes, right - y_down);
    // The step of the walk, err = x^2 + y^2 + 2y - r^2 throughout.
    if (err <= 0) {
      ++y;
      err += 2 * y + 1;
      y_across += across;
      y_down += down;
    }
    if (err > 0) {
      --x;
      err -= 2 * x + 1;
      x_across -= across;
      x_down -= down;
    }
  } while (x >= y);
}

}  // namespace
}  // namespace renderer_internal

#endif  // RENDERER_OUTLINE_WRITES_H
