// The drawing routines that several operations share, each drawing one
// kind of shape into a Canvas: the mirrored octants of the circle walk,
// the regions of the outlined ellipse, the rows of the filled ellipse, the
// halves of a filled triangle, glyph cells and lines of text. Each visits
// only what reaches the window: a walk is entered at its first visible
// step and left after its last. Private to the renderer: the public header
// never includes it, and it is not installed.
#ifndef RENDERER_SHAPES_H
#define RENDERER_SHAPES_H

#include <cstddef>
#include <cstdint>

#include "renderer/canvas.h"
#include "renderer/exact_arithmetic.h"
#include "renderer/low_level_render.h"
#include "renderer/walks.h"

namespace renderer_internal {
// Internal linkage, so that the compiler may fold each routine into the
// operation that calls it.
namespace {

// The values d for which c + sign * d lies in columns or rows lo .. hi - 1
// of the window, inclusive at both ends; empty (first > last) when none.
struct Span {
  long long first;
  long long last;
};

inline Span offsets_within(long long c, int sign, int lo, int hi) {
  if (sign > 0) return {lo - c, hi - 1 - c};
  return {c - (hi - 1), c - lo};
}

// ---- The octant walk, mirrored -------------------------------------------

// Where one mirror of the octant walk puts its step (x, y): at the offset
// (sx * x, sy * y) from the centre, or (sx * y, sy * x) when `swap`.
struct Mirror {
  bool swap;
  int sx;
  int sy;
};

// The circle's eight mirrors, in the order the circle offers its pixels:
// (x, y), (y, x), (-y, x), (-x, y), (-x, -y), (-y, -x), (y, -x), (x, -y).
constexpr Mirror kCircleMirrors[8] = {{false, 1, 1},  {true, 1, 1},    {true, -1, 1},
                                      {false, -1, 1}, {false, -1, -1}, {true, -1, -1},
                                      {true, 1, -1},  {false, 1, -1}};

// Calls visit(ox, oy, bit) for every step of the octant walk of radius r
// about (cx, cy) and every one of `count` mirrors whose pixel (cx + ox,
// cy + oy) lies in the window, `bit` being that pixel's bit index. A walk
// wholly in the window runs once for all mirrors; otherwise each mirror's
// steps in the window are a run of consecutive steps (its x only falls and
// its y only grows), and the walk is entered at the first of them.
template <typename Visit>
void walk_octants(const Canvas& canvas, long long cx, long long cy, long long r,
                  const Mirror* mirrors, int count, Visit visit) {
  if (r < 0 || !canvas.meets(cx - r, cy - r, cx + r, cy + r)) return;
  auto offset = [](const Mirror& m, const OctantStep& s, long long& ox, long long& oy) {
    ox = m.sx * (m.swap ? s.y : s.x);
    oy = m.sy * (m.swap ? s.x : s.y);
  };
  long long ox = 0;
  long long oy = 0;
  if (canvas.holds(cx - r, cy - r, cx + r, cy + r)) {
    for (OctantStep s{r, 0, 0}; s.x >= s.y; s.advance()) {
      for (int k = 0; k < count; ++k) {
        offset(mirrors[k], s, ox, oy);
        visit(ox, oy, canvas.bit_index(static_cast<int>(cx + ox), static_cast<int>(cy + oy)));
      }
    }
    return;
  }
  OctantWalk walk(r);
  for (int k = 0; k < count; ++k) {
    const Mirror& m = mirrors[k];
    const Span across = offsets_within(cx, m.sx, canvas.left(), canvas.right());
    const Span down = offsets_within(cy, m.sy, canvas.top(), canvas.bottom());
    const Span xs = m.swap ? down : across;
    const Span ys = m.swap ? across : down;
    OctantStep s;
    if (!walk.enter(ys.first, xs.last, s)) continue;
    for (; s.x >= s.y && s.y <= ys.last && s.x >= xs.first; s.advance()) {
      offset(m, s, ox, oy);
      visit(ox, oy, canvas.bit_index(static_cast<int>(cx + ox), static_cast<int>(cy + oy)));
    }
  }
}

// ---- The outlined ellipse ----------------------------------------------

// Whether every value of the ellipse walk with radii a and b fits 64 bits:
// its decision value stays within 4 a^2 b + 6 b^2 (4 b^2 a + 6 a^2 for the
// other region) of zero, and its loop tests multiply a square by a radius.
inline bool ellipse_fits_64(long long a, long long b) {
  const Int128 aa = Int128(abs_ll(a));
  const Int128 bb = Int128(abs_ll(b));
  const Int128 bound = Int128(8) * aa * bb * (aa + bb) + Int128(8) * (aa * aa + bb * bb);
  return bound < Int128(1LL << 62);
}

// The four mirrors of a region step (u, v): the pixel (cx + sx * u,
// cy + sy * v) in the flat region, (cx + sx * v, cy + sy * u) in the steep
// one, for sx, sy = +1 and -1, in the order the ellipse offers them.
constexpr int kEllipseSigns[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// One region of draw_ellipse: b and a as in EllipseRegion, `steep` for the
// region whose u runs down the rows.
template <typename Int>
void draw_ellipse_region(Canvas& canvas, long long cx, long long cy, long long b, long long a,
                         bool steep, bool whole, bool color) {
  const EllipseRegion<Int> region(b, a);
  auto pixel = [&](int k, long long u, long long v, long long& px, long long& py) {
    const long long ou = kEllipseSigns[k][steep ? 1 : 0] * u;
    const long long ov = kEllipseSigns[k][steep ? 0 : 1] * v;
    px = cx + (steep ? ov : ou);
    py = cy + (steep ? ou : ov);
  };
  long long px = 0;
  long long py = 0;
  // A region in the window, or one of at most one step (a radius of zero
  // or below), is walked from its start for all four mirrors.
  if (whole || b < 1 || a == 0) {
    for (EllipseStep<Int> s = region.start(); region.goes_on(s); region.advance(s)) {
      for (int k = 0; k < 4; ++k) {
        pixel(k, s.u, s.v, px, py);
        canvas.plot(px, py, color);
      }
    }
    return;
  }
  EllipseEntry<Int> entry(b, a);
  for (int k = 0; k < 4; ++k) {
    const int sx = kEllipseSigns[k][0];
    const int sy = kEllipseSigns[k][1];
    const Span across = offsets_within(cx, sx, canvas.left(), canvas.right());
    const Span down = offsets_within(cy, sy, canvas.top(), canvas.bottom());
    const Span us = steep ? down : across;
    const Span vs = steep ? across : down;
    EllipseStep<Int> s;
    if (!entry.enter(us.first, vs.last, s)) continue;
    for (; region.goes_on(s) && s.u <= us.last && s.v >= vs.first; region.advance(s)) {
      pixel(k, s.u, s.v, px, py);
      canvas.write_bit(canvas.bit_index(static_cast<int>(px), static_cast<int>(py)), color);
    }
  }
}

// ---- The filled ellipse ----------------------------------------------------

// Rows first .. last (1 <= first <= last <= ry) of draw_filled_ellipse, the
// rows cy - y and cy + y of each y.
//
// The operation's search gives row y the half-width c = w - s + 1 from the
// row before (half-width w, shrunk by s), lowered while c > 0 and the
// point (c, y) lies outside the ellipse. Until c first lies outside, every
// row just grows: w = rx + y(y + 1) / 2 (which happens only for rx < 0).
// From that row on the half-width is the widest inside the ellipse, the
// largest c >= 0 with c^2 ry^2 + y^2 rx^2 <= rx^2 ry^2, since its first try
// is never below that. So any row's half-width is known at once, and the
// first visible row needs no walk from the centre.
template <typename Int>
class FilledEllipseRows {
 public:
  FilledEllipseRows(long long rx, long long ry)
      : rx_(rx),
        half_(abs_ll(rx)),
        rx2_(Int(rx) * Int(rx)),
        ry2_(Int(ry) * Int(ry)),
        rxy2_(rx2_ * ry2_),
        grows_until_(1) {
    if (rx < 0) {
      grows_until_ = first_where(1, ry + 1, [&](long long y) {
        const long long c = rx + triangle(y);
        return c > 0 && outside(c, y);
      });
    }
  }

  // The half-width of row y (0 <= y <= ry).
  long long at(long long y) const {
    if (y == 0) return rx_;
    if (y < grows_until_) return rx_ + triangle(y);
    return widest(y, half_);
  }

  // The half-width of row y from those of the two rows before it.
  long long next(long long y, long long w, long long w_before) const {
    const long long c = 2 * w - w_before + 1;
    if (c <= 0) return c;
    return widest(y, c < half_ ? c : half_);
  }

 private:
  static long long triangle(long long y) { return y * (y + 1) / 2; }

  // Whether (c, y), c >= 0, lies outside the ellipse.
  bool outside(long long c, long long y) const {
    if (c > half_) return true;
    return Int(c) * Int(c) * ry2_ + Int(y) * Int(y) * rx2_ > rxy2_;
  }

  // The largest c <= from inside the ellipse on row y, or `from` itself
  // when that lies inside; from >= 0. Counting down, as the search does,
  // takes a step or two on most rows; near the ends of a wide ellipse the
  // widest point can drop far from one row to the next, and a binary
  // search finds it there.
  long long widest(long long y, long long from) const {
    long long c = from;
    for (int tries = 0; tries < 8 && c > 0 && outside(c, y); ++tries) --c;
    if (c > 0 && outside(c, y)) {
      c = first_where(0, c, [&](long long n) { return outside(n, y); }) - 1;
    }
    return c;
  }

  long long rx_;
  long long half_;
  Int rx2_;
  Int ry2_;
  Int rxy2_;
  long long grows_until_;  // the first row whose half-width is the widest inside
};

template <typename Int>
void fill_ellipse_rows(Canvas& canvas, long long cx, long long cy, long long rx, long long ry,
                       long long first, long long last, bool color) {
  const FilledEllipseRows<Int> rows(rx, ry);
  long long w_before = rows.at(first - 1);
  long long w = rows.at(first);
  for (long long y = first;; ++y) {
    canvas.fill_row(cx - w, cx + w, cy - y, color);
    canvas.fill_row(cx - w, cx + w, cy + y, color);
    if (y == last) break;
    const long long w_next = rows.next(y + 1, w, w_before);
    w_before = w;
    w = w_next;
  }
}

// ---- Filled triangles -------------------------------------------------------

// A slope of a filled half: the change of x per row in single precision,
// the integer difference (exact in 64 bits) converted to float and divided.
inline float slope(long long dx, long long dy) {
  return static_cast<float>(dx) / static_cast<float>(dy);
}

// Truncates a span end toward zero, after holding it to -1 .. width: an end
// beyond the frame's edge gives the same pixels as any other end beyond it,
// and the conversion stays defined however far off the frame the end lies.
inline int span_end(float v, int frame_width) {
  if (v < -1.0f) v = -1.0f;
  const float far_right = static_cast<float>(frame_width);
  if (v > far_right) v = far_right;
  return static_cast<int>(v);
}

// Fills `count` rows of a triangle half from its apex row apex_y, going
// down (step +1) or up (step -1): the span of each row runs between a and
// b, which start at apex_x and gain da and db after every row. The ends are
// carried row by row in single precision, never recomputed, as that
// rounding decides the end pixels (the edge of slope 7/6 reaches 6.9999995
// after six rows and truncates to 6). The rows before the window only carry
// the ends on; the rows after it are never reached.
inline void fill_triangle_half(Canvas& canvas, int frame_width, long long apex_x, long long apex_y,
                               int step, long long count, float da, float db, bool color) {
  if (canvas.empty()) return;
  // The rows k = 0 .. count - 1 in the window: from `near` to `last`.
  const long long near = step > 0 ? canvas.top() - apex_y : apex_y - (canvas.bottom() - 1);
  const long long far = step > 0 ? canvas.bottom() - 1 - apex_y : apex_y - canvas.top();
  const long long last = count - 1 < far ? count - 1 : far;
  if (near > last) return;
  float a = static_cast<float>(apex_x);
  float b = a;
  long long k = 0;
  for (; k < near; ++k) {
    a += da;
    b += db;
  }
  for (; k <= last; ++k) {
    canvas.fill_row(span_end(a, frame_width), span_end(b, frame_width), apex_y + step * k, color);
    a += da;
    b += db;
  }
}

// ---- Text -------------------------------------------------------------------

// The glyph's inked pixels, each a scale x scale block, with its cell's top
// left pixel at (x, y), in `color`: `columns` column bytes of which bits 0
// to rows - 1 are used (columns >= 1, 1 <= rows <= 8, scale >= 1). Only the
// columns and rows of the cell that reach into the window are looked at.
inline void draw_glyph(Canvas& canvas, long long x, long long y, const unsigned char* glyph,
                       int columns, int rows, long long scale, bool color) {
  if (!canvas.meets(x, y, x + columns * scale - 1, y + rows * scale - 1)) return;
  const long long col_first = x >= canvas.left() ? 0 : (canvas.left() - x) / scale;
  const long long col_last = min_ll(columns - 1, (canvas.right() - 1 - x) / scale);
  const int row_first = y >= canvas.top() ? 0 : static_cast<int>((canvas.top() - y) / scale);
  const int row_last = static_cast<int>(min_ll(rows - 1, (canvas.bottom() - 1 - y) / scale));
  if (scale == 1) {
    // The rows of a column byte that fall into the window.
    const unsigned visible = (0xFFu >> (7 - row_last)) & ~((1u << row_first) - 1u);
    for (long long col = col_first; col <= col_last; ++col) {
      const unsigned bits = glyph[col] & visible;
      if (bits != 0) {
        canvas.copy_column(bits, static_cast<int>(x + col), static_cast<int>(y), color);
      }
    }
    return;
  }
  // Row by row of the glyph: each run of inked pixels side by side is one
  // run of blocks, filled row by row of its blocks.
  for (int row = row_first; row <= row_last; ++row) {
    const long long top = max_ll(y + row * scale, canvas.top());
    const long long bottom = min_ll(y + row * scale + scale - 1, canvas.bottom() - 1);
    for (long long col = col_first; col <= col_last; ++col) {
      if (((glyph[col] >> row) & 1u) == 0) continue;
      const long long run_first = col;
      while (col < col_last && ((glyph[col + 1] >> row) & 1u) != 0) ++col;
      const long long left = x + run_first * scale;
      const long long right = x + col * scale + scale - 1;
      for (long long block_y = top; block_y <= bottom; ++block_y) {
        canvas.fill_row(left, right, block_y, color);
      }
    }
  }
}

// The cells of a line of text: byte i of `text` at x + i * advance, for
// every i for which more(i) holds, each glyph magnified `scale` times
// (scale >= 1) in the current font. Bytes without a glyph leave their cell
// empty. Once the cells have passed the window in the direction they
// advance, no later one can reach it, and the line ends there.
template <typename More>
void draw_text(Canvas& canvas, const Font& font, long long x, long long y, const char* text,
               More more, long long scale, long long advance, bool color) {
  const int columns = font.get_bytes_per_char();
  // A column byte holds eight rows; a taller cell has nothing below them.
  const int rows = font.get_char_height() < 8 ? font.get_char_height() : 8;
  if (columns <= 0 || rows <= 0 || canvas.empty()) return;
  if (y + rows * scale - 1 < canvas.top() || y >= canvas.bottom()) return;
  const long long width = columns * scale;
  long long cell = x;
  for (std::size_t i = 0; more(i); ++i, cell += advance) {
    if (advance >= 0 ? cell >= canvas.right() : cell + width - 1 < canvas.left()) return;
    if (cell + width - 1 < canvas.left() || cell >= canvas.right()) continue;
    // Codes 32 to 127 have glyphs; control codes and the bytes 128 to 255,
    // negative as a signed code whatever the signedness of char, have none.
    const signed char code = static_cast<signed char>(text[i]);
    if (code < 32) continue;
    const unsigned char* glyph = font.get_char_data(code - 32);
    if (glyph != nullptr) draw_glyph(canvas, cell, y, glyph, columns, rows, scale, color);
  }
}

}  // namespace
}  // namespace renderer_internal

#endif  // RENDERER_SHAPES_H
