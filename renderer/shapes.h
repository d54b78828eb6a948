// The drawing routines that several operations share, each drawing one
// kind of shape into a Canvas: the mirrored octants of the circle walk,
// the regions of the outlined ellipse, the rows of the filled ellipse, the
// halves of a filled triangle, glyph cells and lines of text. Each visits
// only what reaches the window: a walk is entered at its first visible
// step and left after its last. Private to the renderer: the public header
// never includes it, and it is not installed.
#ifndef RENDERER_SHAPES_H
#define RENDERER_SHAPES_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "renderer/canvas.h"
#include "renderer/exact_arithmetic.h"
#include "renderer/low_level_render.h"
#include "renderer/single_steps.h"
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

// Which candidates of an octant walk are drawn: every one, or, given a
// test, those that pass it, told by the mirror's place in the list and the
// walk's step (x, y).
struct OctantTest {
  bool (*keeps)(int mirror, long long x, long long y, void* context);
  void* context;
};

// The candidates of an octant walk of radius r <= 46340 about (cx, cy) that
// lies wholly in the window, for all `count` mirrors at each step; every
// value of the walk then fits 32 bits.
inline void draw_octants_inside(Canvas& canvas, int cx, int cy, int r, const Mirror* mirrors,
                                int count, const OctantTest* test, bool color) {
  for (OctantStep<int> s{r, 0, 0}; s.x >= s.y; s.advance()) {
    for (int k = 0; k < count; ++k) {
      const Mirror& m = mirrors[k];
      const int ox = m.sx * (m.swap ? s.y : s.x);
      const int oy = m.sy * (m.swap ? s.x : s.y);
      if (test != nullptr && !test->keeps(k, s.x, s.y, test->context)) continue;
      canvas.write_bit(canvas.bit_index(cx + ox, cy + oy), color);
    }
  }
}

// Draws, in `color`, every step of the octant walk of radius r about
// (cx, cy) and every one of `count` mirrors whose pixel lies in the window
// and passes the test (if there is one). A walk wholly in the window runs
// once for all mirrors; otherwise (or when it is larger than any frame of
// today) each mirror's steps in the window are a run of consecutive steps
// (its x only falls and its y only grows), and the walk is entered at the
// first of them.
inline void walk_octants(Canvas& canvas, long long cx, long long cy, long long r,
                         const Mirror* mirrors, int count, const OctantTest* test, bool color) {
  if (r < 0 || !canvas.meets(cx - r, cy - r, cx + r, cy + r)) return;
  if (r <= 46340 && canvas.holds(cx - r, cy - r, cx + r, cy + r)) {
    draw_octants_inside(canvas, static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(r),
                        mirrors, count, test, color);
    return;
  }
  OctantWalk walk(r);
  for (int k = 0; k < count; ++k) {
    const Mirror& m = mirrors[k];
    const Span across = offsets_within(cx, m.sx, canvas.left(), canvas.right());
    const Span down = offsets_within(cy, m.sy, canvas.top(), canvas.bottom());
    const Span xs = m.swap ? down : across;
    const Span ys = m.swap ? across : down;
    OctantStep<long long> s;
    if (!walk.enter(ys.first, xs.last, s)) continue;
    for (; s.x >= s.y && s.y <= ys.last && s.x >= xs.first; s.advance()) {
      const long long ox = m.sx > 0 ? (m.swap ? s.y : s.x) : -(m.swap ? s.y : s.x);
      const long long oy = m.sy > 0 ? (m.swap ? s.x : s.y) : -(m.swap ? s.x : s.y);
      if (test != nullptr && !test->keeps(k, s.x, s.y, test->context)) continue;
      canvas.write_bit(canvas.bit_index(static_cast<int>(cx + ox), static_cast<int>(cy + oy)),
                       color);
    }
  }
}

// ---- The outlined ellipse ----------------------------------------------

// The four mirrors of a region step (u, v): the pixel (cx + sx * u,
// cy + sy * v) in the flat region, (cx + sx * v, cy + sy * u) in the steep
// one, for sx, sy = +1 and -1, in the order the ellipse offers them.
constexpr int kEllipseSigns[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// One region of draw_ellipse: b and a as in EllipseRegion, `steep` for the
// region whose u runs down the rows. (Wholly in the window, the regions of
// radii up to kEllipseIntRadius are written by write_ellipse_region.)
inline void draw_ellipse_region(Canvas& canvas, long long cx, long long cy, long long b,
                                long long a, bool steep, bool color) {
  auto plot = [&](int k, long long u, long long v) {
    const long long ou = kEllipseSigns[k][steep ? 1 : 0] > 0 ? u : -u;
    const long long ov = kEllipseSigns[k][steep ? 0 : 1] > 0 ? v : -v;
    canvas.plot(cx + (steep ? ov : ou), cy + (steep ? ou : ov), color);
  };
  // A radius of zero or below leaves the region at most one step: the
  // pixels (0, b) when a is 0, (0, 0) when b is, none for a negative b.
  if (b < 1 || a == 0) {
    if (a == 0 || b == 0) {
      for (int k = 0; k < 4; ++k) plot(k, 0, b);
    }
    return;
  }
  // A region of up to a thousand steps or so is walked from its start, in
  // 64 bits, which hold every value of it.
  if (abs_ll(a) <= 1024 && b <= 1024) {
    const EllipseRegion<long long> region(b, a);
    for (EllipseStep<long long> s = region.start(); region.goes_on(s); region.advance(s)) {
      for (int k = 0; k < 4; ++k) plot(k, s.u, s.v);
    }
    return;
  }
  // A longer one is entered, for each mirror, at its first step in the
  // window, and walked in 128 bits while it stays there.
  const EllipseRegion<Int128> region(b, a);
  EllipseEntry entry(region, a);
  for (int k = 0; k < 4; ++k) {
    const Span across = offsets_within(cx, kEllipseSigns[k][0], canvas.left(), canvas.right());
    const Span down = offsets_within(cy, kEllipseSigns[k][1], canvas.top(), canvas.bottom());
    const Span us = steep ? down : across;
    const Span vs = steep ? across : down;
    EllipseStep<Int128> s;
    if (!entry.enter(us.first, vs.last, s)) continue;
    for (; region.goes_on(s) && s.u <= us.last && s.v >= vs.first; region.advance(s))
      plot(k, s.u, s.v);
  }
}

// ---- The filled ellipse ----------------------------------------------------

// The half-widths of the rows of draw_filled_ellipse.
//
// The operation's search gives row y the half-width c = w - s + 1 from the
// row before (half-width w, shrunk by s), lowered while c > 0 and the
// point (c, y) lies outside the ellipse. Until c first lies outside, every
// row just grows: w = rx + y(y + 1) / 2 (which happens only for rx < 0).
// From that row on the half-width is the widest inside the ellipse, the
// largest c >= 0 with c^2 ry^2 + y^2 rx^2 <= rx^2 ry^2, since its first try
// is never below that. So any row's half-width is known at once, and the
// first visible row needs no walk from the centre.
class FilledEllipseRows {
 public:
  FilledEllipseRows(long long rx, long long ry)
      : rx_(rx),
        half_(abs_ll(rx)),
        small_(half_ * ry < (1LL << 31)),
        rx2_(rx * rx),
        ry2_(ry * ry),
        grows_until_(1) {
    if (rx < 0) {
      grows_until_ = first_where(1, ry + 1, [&](long long y) {
        const long long c = rx + y * (y + 1) / 2;
        return c > 0 && outside(c, y);
      });
    }
  }

  // The half-width of row y (0 <= y <= ry).
  long long at(long long y) const {
    if (y == 0) return rx_;
    if (y < grows_until_) return rx_ + y * (y + 1) / 2;
    return widest(y, half_);
  }

  // The half-width of row y from those of the two rows before it.
  long long next(long long y, long long w, long long w_before) const {
    const long long c = 2 * w - w_before + 1;
    if (c <= 0) return c;
    return widest(y, c < half_ ? c : half_);
  }

 private:
  // Whether (c, y), c >= 0, lies outside the ellipse.
  bool outside(long long c, long long y) const {
    if (small_) return c > half_ || c * c * ry2_ > room_64(y);
    return c > half_ || Int128(c) * Int128(c) * Int128(ry2_) > room_128(y);
  }

  // What c^2 ry^2 may reach on row y: rx^2 (ry^2 - y^2), in 64 bits while
  // |rx| ry < 2^31 (every ellipse of a few tens of thousands of pixels),
  // else in 128.
  long long room_64(long long y) const { return rx2_ * (ry2_ - y * y); }
  Int128 room_128(long long y) const {
    return Int128(rx2_) * (Int128(ry2_) - Int128(y) * Int128(y));
  }

  // The largest c <= from inside the ellipse on row y, or `from` itself
  // when that lies inside; from >= 0.
  long long widest(long long y, long long from) const {
    if (small_) {
      const long long room = room_64(y);
      return lowered(from, [&](long long c) { return c > half_ || c * c * ry2_ > room; });
    }
    const Int128 room = room_128(y);
    return lowered(from, [&](long long c) {
      return c > half_ || Int128(c) * Int128(c) * Int128(ry2_) > room;
    });
  }

  // Counting down from `from` while the point lies outside, as the search
  // does, takes a step or two on most rows; near the ends of a wide ellipse
  // the widest point can drop far from one row to the next, and a binary
  // search finds it there.
  template <typename Outside>
  static long long lowered(long long from, Outside outside_at) {
    long long c = from;
    for (int tries = 0; c > 0 && outside_at(c); ++tries) {
      if (tries == 8) return first_where(0, c, outside_at) - 1;
      --c;
    }
    return c;
  }

  long long rx_;
  long long half_;
  bool small_;
  long long rx2_;
  long long ry2_;
  long long grows_until_;  // the first row whose half-width is the widest inside
};

// Rows first .. last (1 <= first <= last <= ry) of draw_filled_ellipse, the
// rows cy - y and cy + y of each y.
inline void fill_ellipse_rows(Canvas& canvas, long long cx, long long cy, long long rx,
                              long long ry, long long first, long long last, bool color) {
  const FilledEllipseRows rows(rx, ry);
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

// The difference of two ints (|d| < 2^32) rounded to single precision, as
// a conversion from a 64-bit integer rounds it, but through int: on cores
// without a floating-point unit the library converts 64-bit integers by way
// of double precision, which would bring its whole arithmetic along. Past
// the int range, d is halved with its lowest bit kept as a sticky bit: the
// halving loses nothing above the 24 bits that a float keeps, and the
// sticky bit decides a tie as the lost bit would.
inline float float_of(long long d) {
  if (d >= INT_MIN && d <= INT_MAX) return static_cast<float>(static_cast<int>(d));
  const unsigned long long u =
      d < 0 ? 0ull - static_cast<unsigned long long>(d) : static_cast<unsigned long long>(d);
  const float half = static_cast<float>(static_cast<int>((u >> 1) | (u & 1u)));
  // Doubling is exact; an addition needs no multiplication routine.
  return d < 0 ? -(half + half) : half + half;
}

// A slope of a filled half: the change of x per row in single precision,
// the integer difference (exact in 64 bits) converted to float and divided.
inline float slope(long long dx, long long dy) { return float_of(dx) / float_of(dy); }

// Carries both ends over `rows` rows (rows > 0) that are not drawn, the
// rows above (or below) the window, until they stop moving; returns the
// rows carried over, which count as all of them once they have stopped.
// Kept apart from the rows that are drawn, so that neither loop's values
// crowd the other's registers.
template <typename Steps>
#if defined(__GNUC__)
__attribute__((noinline))
#endif
long long
carried_over(Steps& a_out, Steps& b_out, long long rows) {
  // In locals, which the compiler keeps in registers.
  Steps a = a_out;
  Steps b = b_out;
  long long k = 0;
  while (k < rows) {
    const long long block = rows - k < 1024 ? rows - k : 1024;
    long long i = 0;
    if constexpr (Steps::kAdditionIsOneInstruction) {
      // Four rows a round, so that the loop costs little beside them.
      for (; i + 4 <= block; i += 4) {
        a.advance();
        b.advance();
        a.advance();
        b.advance();
        a.advance();
        b.advance();
        a.advance();
        b.advance();
      }
    }
    for (; i < block; ++i) {
      a.advance();
      b.advance();
    }
    k += block;
    // Once adding the slopes changes neither end, no later row changes
    // them: every row from here on has this span. Looked at once a block.
    if (a.settled() && b.settled()) break;
  }
  a_out = a;
  b_out = b;
  return rows;
}

// Fills `count` rows of a triangle half from its apex row apex_y, going
// down (step +1) or up (step -1): the span of each row runs between a and
// b, which start at apex_x and gain da and db after every row. The ends are
// carried row by row in single precision, never recomputed, as that
// rounding decides the end pixels (the edge of slope 7/6 reaches 6.9999995
// after six rows and truncates to 6); `Steps` adds them as floats, or as
// integers that give the same floats (see single_steps.h). The rows before
// the window only carry the ends on, until they stop moving; the rows
// after it are never reached.
template <typename Steps = EdgeSteps>
void fill_triangle_half(Canvas& canvas, int apex_x, long long apex_y, int step, long long count,
                        float da, float db, bool color) {
  if (canvas.empty()) return;
  // The rows k = 0 .. count - 1 in the window: from `near` to `last`.
  const long long near = step > 0 ? canvas.top() - apex_y : apex_y - (canvas.bottom() - 1);
  const long long far = step > 0 ? canvas.bottom() - 1 - apex_y : apex_y - canvas.top();
  const long long last = count - 1 < far ? count - 1 : far;
  if (near > last) return;
  const float start = static_cast<float>(apex_x);
  Steps a(start, da);
  Steps b(start, db);
  const long long k = near > 0 ? carried_over(a, b, near) : 0;
  // The rows left, from k on (none when the apex row lies in the window
  // and no row is to be drawn), and their row numbers, fit an int.
  if (k > last) return;
  const int left = canvas.left();
  const int right = canvas.right();
  const int y = static_cast<int>(step > 0 ? apex_y + k : apex_y - k);
  std::size_t origin = canvas.bit_index(0, y);
  const std::size_t next = step > 0 ? canvas.y_step() : std::size_t{0} - canvas.y_step();
  for (int rows = static_cast<int>(last - k) + 1; rows > 0; --rows, origin += next) {
    // The span from a to b, ends in either order, cut to the window's
    // columns.
    int from = a.end(right);
    int to = b.end(right);
    if (from > to) std::swap(from, to);
    if (from < left) from = left;
    if (to >= right) to = right - 1;
    if (from <= to) canvas.write_span_from(origin, from, to, color);
    a.advance();
    b.advance();
  }
}

// ---- Text -------------------------------------------------------------------

// The size of a glyph cell, each of its inked pixels a scale x scale
// block: `columns` column bytes of which bits 0 to rows - 1 are used
// (columns >= 1, 1 <= rows <= 8, scale >= 1).
struct Cell {
  int columns;
  int rows;
  long long scale;
  long long width;   // columns * scale
  long long height;  // rows * scale
};

// The glyph's inked pixels with its cell's top left pixel at (x, y), in
// `color`. Only the columns and rows of the cell that reach into the window
// are looked at.
inline void draw_glyph(Canvas& canvas, long long x, long long y, const unsigned char* glyph,
                       const Cell& cell, bool color) {
  const long long cell_right = x + cell.width - 1;
  const long long cell_bottom = y + cell.height - 1;
  if (!canvas.meets(x, y, cell_right, cell_bottom)) return;
  // The first and last glyph column and row whose blocks reach into the
  // window; a cell that crosses an edge of the window divides by the scale.
  auto blocks = [&cell](long long distance) {
    return static_cast<int>(small_quotient(static_cast<std::uint64_t>(distance),
                                           static_cast<std::uint64_t>(cell.scale)));
  };
  const int col_first = x >= canvas.left() ? 0 : blocks(canvas.left() - x);
  const int col_last =
      cell_right < canvas.right() ? cell.columns - 1 : blocks(canvas.right() - 1 - x);
  const int row_first = y >= canvas.top() ? 0 : blocks(canvas.top() - y);
  const int row_last =
      cell_bottom < canvas.bottom() ? cell.rows - 1 : blocks(canvas.bottom() - 1 - y);
  if (cell.scale == 1) {
    // The rows of a column byte that fall into the window.
    const unsigned visible = (0xFFu >> (7 - row_last)) & ~((1u << row_first) - 1u);
    for (int col = col_first; col <= col_last; ++col) {
      const unsigned bits = glyph[col] & visible;
      if (bits != 0) {
        canvas.copy_column(bits, static_cast<int>(x + col), static_cast<int>(y), color);
      }
    }
    return;
  }
  // Each inked pixel is a block of scale x scale pixels, cut to the window;
  // the blocks of a run of inked rows in a column are one rectangle.
  int block_top[8];
  int block_bottom[8];
  long long top = row_first == 0 ? y : y + row_first * cell.scale;
  for (int row = row_first; row <= row_last; ++row, top += cell.scale) {
    block_top[row] = static_cast<int>(max_ll(top, canvas.top()));
    block_bottom[row] = static_cast<int>(min_ll(top + cell.scale - 1, canvas.bottom() - 1));
  }
  long long left = col_first == 0 ? x : x + col_first * cell.scale;
  for (int col = col_first; col <= col_last; ++col, left += cell.scale) {
    const unsigned bits = glyph[col];
    if (bits == 0) continue;
    const int from = static_cast<int>(max_ll(left, canvas.left()));
    const int to = static_cast<int>(min_ll(left + cell.scale - 1, canvas.right() - 1));
    for (int row = row_first; row <= row_last; ++row) {
      if (((bits >> row) & 1u) == 0) continue;
      const int first = row;
      while (row < row_last && ((bits >> (row + 1)) & 1u) != 0) ++row;
      canvas.fill_rect(from, block_top[first], to, block_bottom[row], color);
    }
  }
}

// The cells of a line of text: byte i of `text` at x + i * advance, for
// each i below `length` up to the first NUL byte when `to_nul`, each glyph
// magnified `scale` times (scale >= 1) in the font. Bytes without a glyph
// leave their cell empty. Once the cells have passed the window in the
// direction they advance, no later one can reach it, and the line ends
// there.
inline void draw_text(Canvas& canvas, const Font& font, long long x, long long y, const char* text,
                      std::size_t length, bool to_nul, long long scale, long long advance,
                      bool color) {
  // A column byte holds eight rows; a taller cell has nothing below them.
  const int columns = font.get_bytes_per_char();
  const int rows = font.get_char_height() < 8 ? font.get_char_height() : 8;
  if (columns <= 0 || rows <= 0 || canvas.empty()) return;
  const Cell cell = {columns, rows, scale, columns * scale, rows * scale};
  if (y + cell.height - 1 < canvas.top() || y >= canvas.bottom()) return;
  long long left = x;
  for (std::size_t i = 0; i < length && !(to_nul && text[i] == '\0'); ++i, left += advance) {
    if (advance >= 0 ? left >= canvas.right() : left + cell.width - 1 < canvas.left()) return;
    if (left + cell.width - 1 < canvas.left() || left >= canvas.right()) continue;
    // Codes 32 to 127 have glyphs; control codes and the bytes 128 to 255,
    // negative as a signed code whatever the signedness of char, have none.
    const signed char code = static_cast<signed char>(text[i]);
    if (code < 32) continue;
    const unsigned char* glyph = font.get_char_data(code - 32);
    if (glyph != nullptr) draw_glyph(canvas, left, y, glyph, cell, color);
  }
}

}  // namespace
}  // namespace renderer_internal

#endif  // RENDERER_SHAPES_H
