// The inner loops of the outlines: the circle walk writing its eight
// mirrored pixels a step, the ellipse's regions their four, and the line
// walk writing one pixel a step, each by bit index from the buffer pointer
// held in a register. The bit indices of a walk's pixels are running sums
// of the window's steps across and down, so the loops only add, in a band
// and at every turn alike. Private to the renderer: the public header
// never includes it, and it is not installed.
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

// The pixel with bit index i in `color`.
RENDERER_ALWAYS_INLINE void put_bit(unsigned char* bytes, std::size_t i, bool color) {
  if (color) {
    put_bit<true>(bytes, i);
  } else {
    put_bit<false>(bytes, i);
  }
}

// Which mirrors of the octant walk a step writes: bit k for mirror k of
// the circle's order (x, y), (y, x), (-y, x), (-x, y), (-x, -y), (-y, -x),
// (y, -x), (x, -y); the same mirrors at every step, or those that
// `of(x, y, context)` gives for the step (x, y).
struct OctantMirrors {
  unsigned every_step;
  unsigned (*of)(int x, int y, void* context);
  void* context;
};

// The octant walk of radius r (0 <= r <= 46340) about the pixel with bit
// index `centre`, each of its pixels that `mirrors` chooses lying in the
// window, written in `color`. `across` and `down` are the bit index's
// steps to the pixel right of a pixel and to the one below it. One copy
// serves the circle, its quarters and the arc.
void write_octants(unsigned char* bytes, std::size_t centre, std::size_t across, std::size_t down,
                   int r, bool color, const OctantMirrors& mirrors) {
  const std::size_t radius = static_cast<std::size_t>(r);
  std::size_t x_across = radius * across;  // x steps right
  std::size_t x_down = radius * down;      // x steps down
  std::size_t y_across = 0;                // y steps right
  std::size_t y_down = 0;                  // y steps down
  int x = r;
  int y = 0;
  int err = 0;
  do {
    const unsigned m =
        mirrors.of == nullptr ? mirrors.every_step : mirrors.of(x, y, mirrors.context);
    const std::size_t right = centre + x_across;
    const std::size_t left = centre - x_across;
    const std::size_t low = centre + x_down;
    const std::size_t high = centre - x_down;
    if (m & 0x01u) put_bit(bytes, right + y_down, color);
    if (m & 0x02u) put_bit(bytes, low + y_across, color);
    if (m & 0x04u) put_bit(bytes, low - y_across, color);
    if (m & 0x08u) put_bit(bytes, left + y_down, color);
    if (m & 0x10u) put_bit(bytes, left - y_down, color);
    if (m & 0x20u) put_bit(bytes, high - y_across, color);
    if (m & 0x40u) put_bit(bytes, high + y_across, color);
    if (m & 0x80u) put_bit(bytes, right - y_down, color);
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

// ---- The outlined ellipse ---------------------------------------------

// The largest radius whose region walk write_ellipse_region takes in int.
// Its values stay within 4R^3 + 10R^2 for R the larger radius (what e
// loses with a step down, 4Q(v - 1), is the largest of them), which is
// below 2^30 for R <= 512.
constexpr int kEllipseIntRadius = 512;

// One region of the outlined ellipse wholly in the window, the walk of
// EllipseRegion for b and a (1 <= b <= kEllipseIntRadius, 0 < |a| <=
// kEllipseIntRadius), about the pixel with bit index `centre`: each step's
// four mirrors, centre +-u +-v, written in `color`. `u_step` and `v_step`
// are the bit index's steps along u and v (across and down in the flat
// region, down and across in the steep one). The region goes on while
// P u <= Q v; with du = P (4u + 6) and dv = 4Q (1 - v) that is
// du + dv <= 6P + 4Q, so the loop carries only e, du, dv and the indices.
void write_ellipse_region(unsigned char* bytes, std::size_t centre, std::size_t u_step,
                          std::size_t v_step, int b, int a, bool color) {
  const int p = b * b;
  const int q = a * a;
  const int limit = 6 * p + 4 * q;
  int e = 2 * p + q * (1 - 2 * b);
  int du = 6 * p;
  int dv = 4 * q * (1 - b);
  const std::size_t v_offset = static_cast<std::size_t>(b) * v_step;
  std::size_t below = centre + v_offset;  // the row (or column) at +v
  std::size_t above = centre - v_offset;  // the one at -v
  std::size_t u_offset = 0;
  // The first step, u = 0, always goes on: P 0 <= Q b.
  do {
    put_bit(bytes, below + u_offset, color);
    put_bit(bytes, below - u_offset, color);
    put_bit(bytes, above + u_offset, color);
    put_bit(bytes, above - u_offset, color);
    if (e >= 0) {
      e += dv;
      dv += 4 * q;
      below -= v_step;
      above += v_step;
    }
    e += du;
    du += 4 * p;
    u_offset += u_step;
  } while (du + dv <= limit);
}

// ---- Lines -------------------------------------------------------------

// The line walk in the terms of its axes: every step goes one pixel along
// the major axis (`major` long) and, when twice the error term before the
// step is at most `major`, one along the minor axis (`minor` long); the
// error term loses `minor` a step and gains `major` with a minor step.
// This is the walk of draw_line with e its error term when x is the major
// axis and the negated error term when y is; a step then moves the same
// way, ties included.
//
// Where the native rows are whole bytes, a pixel is a byte pointer and a
// mask: a step along a native row turns the mask over into the next byte
// (forwards, kForward, or backwards), a step down a native column moves the
// pointer by the row's bytes (negative upwards).

// The mask and byte one pixel on along a native row.
template <bool kForward>
RENDERER_ALWAYS_INLINE void step_along(unsigned char*& p, unsigned& mask) {
  if (kForward) {
    mask >>= 1;
    if (mask == 0) {
      mask = 0x80u;
      ++p;
    }
  } else if (mask == 0x80u) {
    mask = 1u;
    --p;
  } else {
    mask <<= 1;
  }
}

template <bool kSet>
RENDERER_ALWAYS_INLINE void put_mask(unsigned char* p, unsigned mask) {
  if (kSet) {
    *p = static_cast<unsigned char>(*p | mask);
  } else {
    *p = static_cast<unsigned char>(*p & ~mask);
  }
}

// `steps` steps after the first pixel, whose major axis runs along the
// native rows and whose minor axis moves `minor_bytes` a step.
template <bool kSet, bool kForward>
void line_along_rows(unsigned char* p, unsigned mask, int e, int major, int minor,
                     std::ptrdiff_t minor_bytes, std::uint32_t steps) {
  for (std::uint32_t n = steps;; --n) {
    put_mask<kSet>(p, mask);
    if (n == 0) break;
    const int e2 = 2 * e;
    e -= minor;
    step_along<kForward>(p, mask);
    if (e2 <= major) {
      e += major;
      p += minor_bytes;
    }
  }
}

// The same for a line whose major axis runs down the native columns,
// `major_bytes` a step, and whose minor axis runs along the rows.
template <bool kSet, bool kForward>
void line_down_columns(unsigned char* p, unsigned mask, int e, int major, int minor,
                       std::ptrdiff_t major_bytes, std::uint32_t steps) {
  for (std::uint32_t n = steps;; --n) {
    put_mask<kSet>(p, mask);
    if (n == 0) break;
    const int e2 = 2 * e;
    e -= minor;
    p += major_bytes;
    if (e2 <= major) {
      e += major;
      step_along<kForward>(p, mask);
    }
  }
}

// The same on any frame, by bit index: the major step adds `major_step` to
// it, the minor step `minor_step` (negative steps wrap).
template <bool kSet, typename Int>
void line_by_bits(unsigned char* bytes, std::size_t bit, Int e, Int major, Int minor,
                  std::size_t major_step, std::size_t minor_step, std::uint32_t steps) {
  for (std::uint32_t n = steps;; --n) {
    put_bit<kSet>(bytes, bit);
    if (n == 0) break;
    const Int e2 = 2 * e;
    e -= minor;
    bit += major_step;
    if (e2 <= major) {
      e += major;
      bit += minor_step;
    }
  }
}

// The line walk of `steps` steps after the pixel with bit index `bit`, in
// the axes' terms above, for error terms that fit an int, written in
// kSet's color: by bytes and masks where the native rows are whole bytes,
// else by bit index. A native step of one bit runs along a row; on such a
// frame any other step is a whole row. Each loop comes in both colors, so
// that a pixel's write is a single operation.
template <bool kSet>
void write_line(unsigned char* bytes, std::size_t native_width, std::size_t bit, int e, int major,
                int minor, std::size_t major_step, std::size_t minor_step, std::uint32_t steps) {
  if ((native_width & 7u) != 0) {
    line_by_bits<kSet, int>(bytes, bit, e, major, minor, major_step, minor_step, steps);
    return;
  }
  const std::size_t back = std::size_t{0} - 1;
  unsigned char* p = bytes + (bit >> 3);
  const unsigned mask = 0x80u >> (bit & 7u);
  if (major_step == 1 || major_step == back) {
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(minor_step) / 8;
    if (major_step == 1) {
      line_along_rows<kSet, true>(p, mask, e, major, minor, row, steps);
    } else {
      line_along_rows<kSet, false>(p, mask, e, major, minor, row, steps);
    }
    return;
  }
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(major_step) / 8;
  if (minor_step == 1) {
    line_down_columns<kSet, true>(p, mask, e, major, minor, row, steps);
  } else {
    line_down_columns<kSet, false>(p, mask, e, major, minor, row, steps);
  }
}

}  // namespace
}  // namespace renderer_internal

#endif  // RENDERER_OUTLINE_WRITES_H
