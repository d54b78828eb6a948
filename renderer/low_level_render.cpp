#include "renderer/low_level_render.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "fonts/font_data.h"
#include "renderer/arc_sectors.h"
#include "renderer/canvas.h"
#include "renderer/exact_arithmetic.h"
#include "renderer/outline_writes.h"
#include "renderer/shapes.h"
#include "renderer/walks.h"

// The built-in fonts, in the order of their table. Constant-initialised, so
// they are usable from any other start-up code.
#define PANEL_DEFINE_FONT(name, width) const Font font_##name##_obj(font_##name, 96, width, 8);
PANEL_BUILTIN_FONTS(PANEL_DEFINE_FONT)
#undef PANEL_DEFINE_FONT

using renderer_internal::abs_ll;
using renderer_internal::Canvas;
using renderer_internal::clamped_edge;
using renderer_internal::Int128;
using renderer_internal::max_ll;
using renderer_internal::min_ll;

LowLevelRenderer::LowLevelRenderer(unsigned char* frame, int frame_width, int frame_height)
    : LowLevelRenderer(frame, frame_width, frame_height, 0, frame_height) {}

LowLevelRenderer::LowLevelRenderer(unsigned char* band, int frame_width, int frame_height,
                                   int band_first_row, int band_row_count)
    : buffer(band),
      width(frame_width),
      height(frame_height),
      font(nullptr),
      clip_enabled(false),
      clip_x(0),
      clip_y(0),
      clip_w(frame_width),
      clip_h(frame_height),
      text_color(true),
      first_row(band_first_row),
      row_count(band_row_count),
      quarter_turns(0) {}

void LowLevelRenderer::set_rotation(int turns) {
  // Any int, negative ones included, counts modulo 4: -1 is 3.
  quarter_turns = turns & 3;
  if (!clip_enabled) reset_clip_rect();
}

int LowLevelRenderer::get_rotation() const { return quarter_turns; }

int LowLevelRenderer::logical_width() const { return (quarter_turns & 1) == 0 ? width : height; }

int LowLevelRenderer::logical_height() const { return (quarter_turns & 1) == 0 ? height : width; }

// ---- Frame buffer, pixels and clipping ---------------------------------

void LowLevelRenderer::set_clip_rect(int x, int y, int w, int h) {
  clip_x = x;
  clip_y = y;
  clip_w = w;
  clip_h = h;
  clip_enabled = true;
}

void LowLevelRenderer::reset_clip_rect() {
  clip_enabled = false;
  clip_x = 0;
  clip_y = 0;
  clip_w = logical_width();
  clip_h = logical_height();
}

bool LowLevelRenderer::is_clipping_enabled() const { return clip_enabled; }

bool LowLevelRenderer::is_point_in_clip_rect(int x, int y) {
  if (!clip_enabled) return true;
  // The right and bottom edges in 64 bits, as the drawing operations take
  // them, so that a rectangle reaching past the int range admits the same
  // points here as there.
  return x >= clip_x && x < static_cast<long long>(clip_x) + clip_w && y >= clip_y &&
         y < static_cast<long long>(clip_y) + clip_h;
}

void LowLevelRenderer::clear_buffer() {
  const std::uint64_t n = renderer_internal::frame_byte_count(width, row_count);
  if (n > 0) std::memset(buffer, 0, static_cast<std::size_t>(n));
}

void LowLevelRenderer::invert_buffer() {
  // The bytes up to the first word boundary one by one, then aligned words
  // eight at a time (loads and stores that every core does in one
  // instruction each; the emulator inverts 15000 bytes every tick of an
  // inverted stretch), then the words and bytes left.
  using Word = std::uintptr_t;
#if defined(__GNUC__)
  typedef Word __attribute__((may_alias)) FrameWord;
#else
  typedef Word FrameWord;
#endif
  const std::size_t n =
      static_cast<std::size_t>(renderer_internal::frame_byte_count(width, row_count));
  unsigned char* p = buffer;
  unsigned char* const end = buffer + n;
  const std::size_t lead = (0u - reinterpret_cast<std::uintptr_t>(p)) & (sizeof(Word) - 1);
  if (lead >= n) {
    for (; p != end; ++p) *p = static_cast<unsigned char>(~*p);
    return;
  }
  for (const unsigned char* stop = p + lead; p != stop; ++p) *p = static_cast<unsigned char>(~*p);
  FrameWord* w = reinterpret_cast<FrameWord*>(p);
  std::size_t words = static_cast<std::size_t>(end - p) / sizeof(Word);
  for (std::size_t blocks = words / 8; blocks > 0; --blocks, w += 8) {
    w[0] = ~w[0];
    w[1] = ~w[1];
    w[2] = ~w[2];
    w[3] = ~w[3];
    w[4] = ~w[4];
    w[5] = ~w[5];
    w[6] = ~w[6];
    w[7] = ~w[7];
  }
  for (words %= 8; words > 0; --words, ++w) *w = ~*w;
  for (p = reinterpret_cast<unsigned char*>(w); p != end; ++p) *p = static_cast<unsigned char>(~*p);
}

// In 32-bit arithmetic, which set_pixel and get_pixel keep to: the
// difference of the native row and the band's first row, taken unsigned,
// is below row_count exactly when the row is in the band.
bool LowLevelRenderer::band_bit_index(int x, int y, std::size_t& bit) const {
  const bool upright = (quarter_turns & 1) == 0;
  if (x < 0 || y < 0 || x >= (upright ? width : height) || y >= (upright ? height : width)) {
    return false;
  }
  int nx = x;
  int ny = y;
  if (quarter_turns == 1) {
    nx = width - 1 - y;
    ny = x;
  } else if (quarter_turns == 2) {
    nx = width - 1 - x;
    ny = height - 1 - y;
  } else if (quarter_turns == 3) {
    nx = y;
    ny = height - 1 - x;
  }
  if (row_count <= 0) return false;
  const unsigned row = static_cast<unsigned>(ny) - static_cast<unsigned>(first_row);
  if (row >= static_cast<unsigned>(row_count)) return false;
  bit = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
        static_cast<std::size_t>(nx);
  return true;
}

void LowLevelRenderer::set_pixel(int x, int y, bool color) {
  std::size_t i = 0;
  if (!band_bit_index(x, y, i)) return;
  if (!is_point_in_clip_rect(x, y)) return;
  const unsigned char mask = static_cast<unsigned char>(0x80u >> (i & 7u));
  if (color) {
    buffer[i >> 3] |= mask;
  } else {
    buffer[i >> 3] &= static_cast<unsigned char>(~mask);
  }
}

// ---- Lines and rectangles ----------------------------------------------

void LowLevelRenderer::draw_line(int x0, int y0, int x1, int y1, bool color) {
  Canvas canvas = make_canvas<Canvas>();
  // Every pixel of a line lies in the box of its two ends: a line that
  // misses the window sets nothing. A row or a column covers every pixel
  // between its ends, which the filled shapes' spans rely on; both are
  // written directly.
  const int left = x0 < x1 ? x0 : x1;
  const int top = y0 < y1 ? y0 : y1;
  const int right = x0 < x1 ? x1 : x0;
  const int bottom = y0 < y1 ? y1 : y0;
  if (!canvas.meets(left, top, right, bottom)) return;
  if (y0 == y1) {
    canvas.fill_row(x0, x1, y0, color);
    return;
  }
  if (x0 == x1) {
    canvas.fill_column(x0, y0, y1, color);
    return;
  }
  // The walk takes `major` steps along its longer axis, one per pixel, and
  // `minor` along the other; the differences of int ends fit 32 bits
  // unsigned, and the error term, 64 bits.
  const std::uint64_t dx = static_cast<std::uint64_t>(static_cast<long long>(right) - left);
  const std::uint64_t dy = static_cast<std::uint64_t>(static_cast<long long>(bottom) - top);
  const bool x_major = dx >= dy;
  const std::uint64_t major = x_major ? dx : dy;
  const std::uint64_t minor = x_major ? dy : dx;
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  // The steps first .. last whose pixels lie in the window: along the major
  // axis they are one run, and along the minor axis, whose coordinate only
  // grows with the step, another, found from the walk in closed form.
  std::uint64_t first = 0;
  std::uint64_t last = major;
  if (!canvas.holds(left, top, right, bottom)) {
    using renderer_internal::first_step_with_minor;
    using renderer_internal::offsets_within;
    const renderer_internal::Span across = offsets_within(x0, sx, canvas.left(), canvas.right());
    const renderer_internal::Span down = offsets_within(y0, sy, canvas.top(), canvas.bottom());
    const renderer_internal::Span along = x_major ? across : down;
    const renderer_internal::Span aside = x_major ? down : across;
    const long long minor_first = max_ll(aside.first, 0);
    const long long minor_last = min_ll(aside.last, static_cast<long long>(minor));
    if (minor_first > minor_last) return;
    long long from = max_ll(along.first, 0);
    long long to = min_ll(along.last, static_cast<long long>(major));
    if (minor_first > 0) {
      from = max_ll(from, static_cast<long long>(first_step_with_minor(
                              static_cast<std::uint64_t>(minor_first), major, minor)));
    }
    if (minor_last < static_cast<long long>(minor)) {
      to = min_ll(to, static_cast<long long>(first_step_with_minor(
                          static_cast<std::uint64_t>(minor_last) + 1, major, minor)) -
                          1);
    }
    if (from > to) return;
    first = static_cast<std::uint64_t>(from);
    last = static_cast<std::uint64_t>(to);
  }
  // From the first end the walk starts with the error term dx - dy.
  const renderer_internal::LinePosition at =
      first == 0 ? renderer_internal::LinePosition{0, static_cast<long long>(dx) -
                                                          static_cast<long long>(dy)}
                 : renderer_internal::line_position(first, major, minor, x_major);
  const long long steps_x = static_cast<long long>(x_major ? first : at.minor_steps);
  const long long steps_y = static_cast<long long>(x_major ? at.minor_steps : first);
  const std::size_t start =
      canvas.bit_index(static_cast<int>(x0 + sx * steps_x), static_cast<int>(y0 + sy * steps_y));
  // The walk in its axes' terms (see write_line): the error term, negated
  // when y is the major axis, and the bit index's steps along both axes.
  const std::size_t next_x = sx > 0 ? canvas.x_step() : std::size_t{0} - canvas.x_step();
  const std::size_t next_y = sy > 0 ? canvas.y_step() : std::size_t{0} - canvas.y_step();
  const std::size_t major_step = x_major ? next_x : next_y;
  const std::size_t minor_step = x_major ? next_y : next_x;
  const long long e = x_major ? at.err : -at.err;
  const std::uint32_t steps = static_cast<std::uint32_t>(last - first);
  // The error term stays within 1.5 times the major length of zero, so
  // twice it fits 32 bits for lines shorter than 2^29.
  if (major < (std::uint64_t{1} << 29)) {
    const int ie = static_cast<int>(e);
    const int imajor = static_cast<int>(major);
    const int iminor = static_cast<int>(minor);
    const std::size_t w = static_cast<std::size_t>(width);
    if (color) {
      renderer_internal::write_line<true>(canvas.bytes(), w, start, ie, imajor, iminor, major_step,
                                          minor_step, steps);
    } else {
      renderer_internal::write_line<false>(canvas.bytes(), w, start, ie, imajor, iminor, major_step,
                                           minor_step, steps);
    }
    return;
  }
  // Lines of 2^29 pixels and more, whose error terms need 64 bits.
  const long long lmajor = static_cast<long long>(major);
  const long long lminor = static_cast<long long>(minor);
  if (color) {
    renderer_internal::line_by_bits<true, long long>(canvas.bytes(), start, e, lmajor, lminor,
                                                     major_step, minor_step, steps);
  } else {
    renderer_internal::line_by_bits<false, long long>(canvas.bytes(), start, e, lmajor, lminor,
                                                      major_step, minor_step, steps);
  }
}

void LowLevelRenderer::draw_rectangle(int x, int y, int w, int h, bool color) {
  const int right = clamped_edge(static_cast<long long>(x) + w - 1);
  const int bottom = clamped_edge(static_cast<long long>(y) + h - 1);
  draw_line(x, y, right, y, color);
  draw_line(x, bottom, right, bottom, color);
  draw_line(x, y, x, bottom, color);
  draw_line(right, y, right, bottom, color);
}

void LowLevelRenderer::draw_filled_rectangle(int x, int y, int w, int h, bool color) {
  // Rows y to y + h - 1, each the span from x to x + w - 1: the rectangle
  // between them cut to the window, filled along the native rows whatever
  // the turn.
  if (h <= 0) return;
  Canvas canvas = make_canvas<Canvas>();
  const long long right = static_cast<long long>(x) + w - 1;
  const long long left = min_ll(x, right);
  const long long first = max_ll(y, canvas.top());
  const long long last = min_ll(static_cast<long long>(y) + h - 1, canvas.bottom() - 1);
  const long long from = max_ll(left, canvas.left());
  const long long to = min_ll(max_ll(x, right), canvas.right() - 1);
  if (first > last || from > to) return;
  canvas.fill_rect(static_cast<int>(from), static_cast<int>(first), static_cast<int>(to),
                   static_cast<int>(last), color);
}

namespace {

// draw_corner_arc about a centre that may lie beyond the int range, as the
// corners of a rounded rectangle near the int limits do.
void corner_arc(Canvas& canvas, long long cx, long long cy, long long r, int quadrant, bool color) {
  // The signs of the x and y offsets of each quadrant, y growing downwards.
  // Any other quadrant would walk the arc and plot nothing.
  static const int kSigns[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
  if (quadrant < 0 || quadrant > 3) return;
  const int sx = kSigns[quadrant][0];
  const int sy = kSigns[quadrant][1];
  // A quarter wholly in the window: the circle's writes of its two
  // mirrors, (sx * x, sy * y) and (sx * y, sy * x).
  static const unsigned kQuarterMirrors[4] = {0x03u, 0xC0u, 0x30u, 0x0Cu};
  const long long far_x = cx + sx * r;
  const long long far_y = cy + sy * r;
  if (r >= 0 && r <= 46340 &&
      canvas.holds(min_ll(cx, far_x), min_ll(cy, far_y), max_ll(cx, far_x), max_ll(cy, far_y))) {
    renderer_internal::write_octants(canvas.bytes(),
                                     canvas.bit_index(static_cast<int>(cx), static_cast<int>(cy)),
                                     canvas.x_step(), canvas.y_step(), static_cast<int>(r), color,
                                     {kQuarterMirrors[quadrant], nullptr, nullptr});
    return;
  }
  const renderer_internal::Mirror mirrors[2] = {{false, sx, sy}, {true, sx, sy}};
  renderer_internal::walk_octants(canvas, cx, cy, r, mirrors, 2, nullptr, color);
}

}  // namespace

void LowLevelRenderer::draw_rounded_rectangle(int x, int y, int w, int h, int r, bool color) {
  const int half_side = (w < h ? w : h) / 2;
  if (r > half_side) r = half_side;
  if (r < 0) r = 0;
  // Edges and corner centres in 64 bits: the edges are held to the int
  // range (see clamped_edge), the corners drawn about their exact centres.
  const long long left = x;
  const long long top = y;
  const long long right = left + w - 1;
  const long long bottom = top + h - 1;
  if (w > 2 * r) {
    draw_line(clamped_edge(left + r), y, clamped_edge(right - r), y, color);
    draw_line(clamped_edge(left + r), clamped_edge(bottom), clamped_edge(right - r),
              clamped_edge(bottom), color);
  }
  if (h > 2 * r) {
    draw_line(x, clamped_edge(top + r), x, clamped_edge(bottom - r), color);
    draw_line(clamped_edge(right), clamped_edge(top + r), clamped_edge(right),
              clamped_edge(bottom - r), color);
  }
  if (r >= 1) {
    Canvas canvas = make_canvas<Canvas>();
    corner_arc(canvas, left + r, top + r, r, 2, color);
    corner_arc(canvas, right - r, top + r, r, 1, color);
    corner_arc(canvas, left + r, bottom - r, r, 3, color);
    corner_arc(canvas, right - r, bottom - r, r, 0, color);
  }
}

void LowLevelRenderer::draw_corner_arc(int cx, int cy, int r, int quadrant, bool color) {
  Canvas canvas = make_canvas<Canvas>();
  corner_arc(canvas, cx, cy, r, quadrant, color);
}

// ---- Triangles and polygons --------------------------------------------

void LowLevelRenderer::draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool color) {
  draw_line(x0, y0, x1, y1, color);
  draw_line(x1, y1, x2, y2, color);
  draw_line(x2, y2, x0, y0, color);
}

void LowLevelRenderer::draw_filled_triangle(int x0, int y0, int x1, int y1, int x2, int y2,
                                            bool color) {
  // Only a strictly greater y exchanges, so vertices on one row keep the
  // order they were given in; the one-row case draws the first of them.
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  if (y0 > y2) {
    std::swap(x0, x2);
    std::swap(y0, y2);
  }
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // Rows y0 to y2 at most are filled: a triangle wholly above or below the
  // window sets nothing.
  const Canvas canvas = make_canvas<Canvas>();
  if (y2 < canvas.top() || y0 >= canvas.bottom()) return;
  if (y1 == y2) {
    fill_bottom_flat_triangle(x0, y0, x1, y1, x2, y2, color);
  } else if (y0 == y1) {
    fill_top_flat_triangle(x0, y0, x1, y1, x2, y2, color);
  } else {
    // The split vertex on the long edge, x0 + (y1 - y0)(x2 - x0) / (y2 - y0)
    // truncated toward zero. The product of the magnitudes fits 64 bits
    // unsigned for any int vertices; the quotient lies between 0 and
    // |x2 - x0|, so x3 lies between x0 and x2.
    const std::uint64_t rise = static_cast<std::uint64_t>(static_cast<long long>(y1) - y0);
    const long long run = static_cast<long long>(x2) - x0;
    const std::uint64_t fall = static_cast<std::uint64_t>(static_cast<long long>(y2) - y0);
    const std::uint64_t part =
        renderer_internal::small_quotient(rise * static_cast<std::uint64_t>(abs_ll(run)), fall);
    const long long shift = run < 0 ? -static_cast<long long>(part) : static_cast<long long>(part);
    const int x3 = static_cast<int>(x0 + shift);
    fill_bottom_flat_triangle(x0, y0, x1, y1, x3, y1, color);
    fill_top_flat_triangle(x1, y1, x3, y1, x2, y2, color);
  }
}

// In the one-row case a slope's divisor is zero; such a slope is never
// used for a pixel, so it is not computed.
void LowLevelRenderer::fill_bottom_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2,
                                                 bool color) {
  using renderer_internal::slope;
  Canvas canvas = make_canvas<Canvas>();
  const long long down1 = static_cast<long long>(y1) - y0;
  const long long down2 = static_cast<long long>(y2) - y0;
  const float s1 = down1 != 0 ? slope(static_cast<long long>(x1) - x0, down1) : 0.0f;
  const float s2 = down2 != 0 ? slope(static_cast<long long>(x2) - x0, down2) : 0.0f;
  // Rows y0 down to y1, from the apex (x0, y0).
  renderer_internal::fill_triangle_half(canvas, x0, y0, 1, down1 + 1, s1, s2, color);
}

void LowLevelRenderer::fill_top_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2,
                                              bool color) {
  using renderer_internal::slope;
  Canvas canvas = make_canvas<Canvas>();
  const long long up0 = static_cast<long long>(y2) - y0;
  const long long up1 = static_cast<long long>(y2) - y1;
  const float s1 = up0 != 0 ? slope(static_cast<long long>(x2) - x0, up0) : 0.0f;
  const float s2 = up1 != 0 ? slope(static_cast<long long>(x2) - x1, up1) : 0.0f;
  // Rows y2 up to y0 + 1, from the apex (x2, y2); subtracting a slope is
  // adding its negation, exactly.
  renderer_internal::fill_triangle_half(canvas, x2, y2, -1, up0, -s1, -s2, color);
}

void LowLevelRenderer::draw_polygon(const PointList& points, bool color) {
  draw_polygon(points.data(), points.size(), color);
}

void LowLevelRenderer::draw_filled_polygon(const PointList& points, bool color) {
  draw_filled_polygon(points.data(), points.size(), color);
}

// ---- Strings and polygons from plain arrays ----------------------------

void LowLevelRenderer::draw_string(int x, int y, const char* text, std::size_t length,
                                   int spacing) {
  if (font == nullptr) return;
  Canvas canvas = make_canvas<Canvas>();
  const long long advance = static_cast<long long>(font->get_bytes_per_char()) + spacing;
  renderer_internal::draw_text(canvas, *font, x, y, text, length, false, 1, advance, text_color);
}

void LowLevelRenderer::draw_string(int x, int y, const char* text, int spacing) {
  if (text == nullptr) return;
  draw_string(x, y, text, std::strlen(text), spacing);
}

void LowLevelRenderer::draw_polygon(const Point* points, std::size_t count, bool color) {
  if (count < 3) return;
  for (std::size_t i = 0; i < count; ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % count];
    draw_line(a.first, a.second, b.first, b.second, color);
  }
}

void LowLevelRenderer::draw_filled_polygon(const Point* points, std::size_t count, bool color) {
  if (count < 3) return;
  const Point& apex = points[0];
  for (std::size_t i = 1; i + 1 < count; ++i) {
    draw_filled_triangle(apex.first, apex.second, points[i].first, points[i].second,
                         points[i + 1].first, points[i + 1].second, color);
  }
}

void LowLevelRenderer::draw_polygon(std::initializer_list<Point> points, bool color) {
  draw_polygon(points.begin(), points.size(), color);
}

void LowLevelRenderer::draw_filled_polygon(std::initializer_list<Point> points, bool color) {
  draw_filled_polygon(points.begin(), points.size(), color);
}

// ---- Circles, ellipses and arcs ----------------------------------------

void LowLevelRenderer::draw_circle(int cx, int cy, int r, bool color) {
  Canvas canvas = make_canvas<Canvas>();
  if (r >= 0 && r <= 46340 &&
      canvas.holds(static_cast<long long>(cx) - r, static_cast<long long>(cy) - r,
                   static_cast<long long>(cx) + r, static_cast<long long>(cy) + r)) {
    // Wholly in the window: the eight pixels of every step by running bit
    // indices.
    renderer_internal::write_octants(canvas.bytes(), canvas.bit_index(cx, cy), canvas.x_step(),
                                     canvas.y_step(), r, color, {0xFFu, nullptr, nullptr});
    return;
  }
  renderer_internal::walk_octants(canvas, cx, cy, r, renderer_internal::kCircleMirrors, 8, nullptr,
                                  color);
}

void LowLevelRenderer::draw_filled_circle(int cx, int cy, int r, bool color) {
  // The disc's row at offset t from the centre reaches the half-width c,
  // the largest c with c^2 + t^2 <= r^2: exactly the points of that row that
  // pass the test, so each row is one span. Only rows in the window are
  // visited; moving away from the centre the half-width only shrinks, so it
  // is found by counting down from the last, or afresh where it drops far.
  using renderer_internal::floor_sqrt;
  if (r < 0) return;
  Canvas canvas = make_canvas<Canvas>();
  if (canvas.empty()) return;
  const long long rr = static_cast<long long>(r) * r;
  // The offsets 0 <= t <= r for which row cy + t (below) or row cy - t
  // (above) is visible; either range may be empty.
  const long long below_first = max_ll(0, static_cast<long long>(canvas.top()) - cy);
  const long long below_last = min_ll(r, static_cast<long long>(canvas.bottom()) - 1 - cy);
  const long long above_first = max_ll(0, static_cast<long long>(cy) - (canvas.bottom() - 1));
  const long long above_last = min_ll(r, static_cast<long long>(cy) - canvas.top());
  long long t_first = static_cast<long long>(r) + 1;
  long long t_last = -1;
  if (below_first <= below_last) {
    t_first = below_first;
    t_last = below_last;
  }
  if (above_first <= above_last) {
    t_first = min_ll(t_first, above_first);
    t_last = max_ll(t_last, above_last);
  }
  if (t_first > t_last) return;
  long long c =
      static_cast<long long>(floor_sqrt(static_cast<std::uint64_t>(rr - t_first * t_first)));
  for (long long t = t_first; t <= t_last; ++t) {
    for (int tries = 0; c * c + t * t > rr; ++tries) {
      if (tries == 8) {
        c = static_cast<long long>(floor_sqrt(static_cast<std::uint64_t>(rr - t * t)));
        break;
      }
      --c;
    }
    canvas.fill_row(cx - c, cx + c, cy - t, color);
    if (t != 0) canvas.fill_row(cx - c, cx + c, cy + t, color);
  }
}

void LowLevelRenderer::draw_ellipse(int cx, int cy, int rx, int ry, bool color) {
  Canvas canvas = make_canvas<Canvas>();
  // Both radii zero would never leave the flat region (its test holds for
  // ever at x = y = 0): that ellipse is the centre alone.
  if (rx == 0 && ry == 0) {
    canvas.plot(cx, cy, color);
    return;
  }
  // Every pixel lies within |rx| of cx and |ry| of cy.
  const long long half_w = abs_ll(rx);
  const long long half_h = abs_ll(ry);
  if (!canvas.meets(cx - half_w, cy - half_h, cx + half_w, cy + half_h)) return;
  const bool whole = canvas.holds(cx - half_w, cy - half_h, cx + half_w, cy + half_h);
  // The flat region walks x from 0 and y from ry, the steep one y from 0
  // and x from rx: u along a row and v down a column, or the other way.
  // Wholly in the window, a region that walks (b >= 1, a != 0) with radii
  // the int walk takes writes its pixels by running bit indices.
  const int largest = renderer_internal::kEllipseIntRadius;
  const auto region = [&](int b, int a, bool steep) {
    if (whole && b >= 1 && a != 0 && b <= largest && half_w <= largest && half_h <= largest) {
      renderer_internal::write_ellipse_region(
          canvas.bytes(), canvas.bit_index(cx, cy), steep ? canvas.y_step() : canvas.x_step(),
          steep ? canvas.x_step() : canvas.y_step(), b, a, color);
      return;
    }
    renderer_internal::draw_ellipse_region(canvas, cx, cy, b, a, steep, color);
  };
  region(ry, rx, false);
  region(rx, ry, true);
}

void LowLevelRenderer::draw_filled_ellipse(int cx, int cy, int rx, int ry, bool color) {
  Canvas canvas = make_canvas<Canvas>();
  if (canvas.empty()) return;
  canvas.fill_row(static_cast<long long>(cx) - rx, static_cast<long long>(cx) + rx, cy, color);
  if (ry < 1) return;
  // The offsets 1 <= y <= ry for which row cy + y or row cy - y is visible.
  const long long below_first = max_ll(1, static_cast<long long>(canvas.top()) - cy);
  const long long below_last = min_ll(ry, static_cast<long long>(canvas.bottom()) - 1 - cy);
  const long long above_first = max_ll(1, static_cast<long long>(cy) - (canvas.bottom() - 1));
  const long long above_last = min_ll(ry, static_cast<long long>(cy) - canvas.top());
  long long first = static_cast<long long>(ry) + 1;
  long long last = 0;
  if (below_first <= below_last) {
    first = below_first;
    last = below_last;
  }
  if (above_first <= above_last) {
    first = min_ll(first, above_first);
    last = max_ll(last, above_last);
  }
  if (first > last) return;
  renderer_internal::fill_ellipse_rows(canvas, cx, cy, rx, ry, first, last, color);
}

void LowLevelRenderer::draw_arc(int cx, int cy, int r, int start_angle, int end_angle, bool color) {
  using renderer_internal::ArcAngles;
  using renderer_internal::ArcSectors;
  using renderer_internal::kTwinsOnAxes;
  using renderer_internal::kTwinsOnDiagonals;
  if (r < 0) return;
  Canvas canvas = make_canvas<Canvas>();
  ArcAngles angles(start_angle, end_angle);
  // All eight candidates of a zero radius are the centre, at angle 0,
  // outside the octants of all mirrors but the first.
  if (r == 0) {
    if (angles.keeps(0, 0)) canvas.plot(cx, cy, color);
    return;
  }
  const long long left = static_cast<long long>(cx) - r;
  const long long top = static_cast<long long>(cy) - r;
  const long long right = static_cast<long long>(cx) + r;
  const long long bottom = static_cast<long long>(cy) + r;
  if (r <= 46340 && canvas.holds(left, top, right, bottom)) {
    // Wholly in the window: one walk for all mirrors, each step's pixels
    // chosen by their octants, in 32-bit products.
    // The largest K <= 30 with 2^K (x + y) < 2^31 for every step: r below
    // 2^n allows K = 30 - n (K = 14 at r = 46340).
    int n = 0;
    while ((r >> n) != 0) ++n;
    ArcSectors<int> sectors(angles, 30 - n);
    if (sectors.all() == 0 && sectors.tested() == 0) return;
    const renderer_internal::OctantMirrors chosen = {
        0,
        [](int x, int y, void* context) {
          ArcSectors<int>& s = *static_cast<ArcSectors<int>*>(context);
          const unsigned twins = (y == 0 ? kTwinsOnAxes : 0u) | (x == y ? kTwinsOnDiagonals : 0u);
          unsigned m = s.all() & ~twins;
          const unsigned ask = s.tested() & ~twins;
          if (ask != 0) {
            for (int k = 0; k < 8; ++k) {
              if (((ask >> k) & 1u) != 0 && s.keeps(k, x, y)) m |= 1u << k;
            }
          }
          return m;
        },
        &sectors};
    renderer_internal::write_octants(canvas.bytes(), canvas.bit_index(cx, cy), canvas.x_step(),
                                     canvas.y_step(), r, color, chosen);
    return;
  }
  // Otherwise each mirror is entered at its first step in the window, and
  // its pixels chosen as above, in 64-bit products.
  ArcSectors<long long> sectors(angles, 30);
  const renderer_internal::OctantTest within = {
      [](int k, long long x, long long y, void* context) {
        ArcSectors<long long>& s = *static_cast<ArcSectors<long long>*>(context);
        const unsigned twins = (y == 0 ? kTwinsOnAxes : 0u) | (x == y ? kTwinsOnDiagonals : 0u);
        const unsigned bit = 1u << k;
        if ((twins & bit) != 0) return false;
        if ((s.all() & bit) != 0) return true;
        return (s.tested() & bit) != 0 && s.keeps(k, x, y);
      },
      &sectors};
  renderer_internal::walk_octants(canvas, cx, cy, r, renderer_internal::kCircleMirrors, 8, &within,
                                  color);
}

// ---- Bitmaps and text --------------------------------------------------

void LowLevelRenderer::set_font(const Font* new_font) { font = new_font; }

void LowLevelRenderer::set_text_color(bool color) { text_color = color; }

void LowLevelRenderer::draw_bitmap(const unsigned char* bitmap, int x, int y, int w, int h,
                                   bool invert) {
  // Only the rows and columns that land in the window are read, and they
  // are copied by whole bytes where they can, shifted when the bitmap's row
  // and the frame's row start at different bits of a byte (see
  // Canvas::copy_image for turned frames).
  if (w <= 0 || h <= 0) return;
  Canvas canvas = make_canvas<Canvas>();
  const long long col_first = max_ll(0, static_cast<long long>(canvas.left()) - x);
  const long long col_end = min_ll(w, static_cast<long long>(canvas.right()) - x);
  const long long row_first = max_ll(0, static_cast<long long>(canvas.top()) - y);
  const long long row_end = min_ll(h, static_cast<long long>(canvas.bottom()) - y);
  if (col_first >= col_end || row_first >= row_end) return;
  // The first visible bit: a row is w bits on from the one before; no
  // product is formed for a bitmap drawn from its first row.
  const std::uint64_t skipped_rows =
      row_first == 0 ? 0 : static_cast<std::uint64_t>(row_first) * static_cast<std::uint64_t>(w);
  const std::uint64_t start = skipped_rows + static_cast<std::uint64_t>(col_first);
  canvas.copy_image(bitmap, static_cast<std::size_t>(start), static_cast<std::size_t>(w),
                    static_cast<std::size_t>(row_end - row_first),
                    static_cast<std::size_t>(col_end - col_first), static_cast<int>(x + col_first),
                    static_cast<int>(y + row_first), invert, text_color);
}

void LowLevelRenderer::draw_char_vcol(int x, int y, char ch) { draw_char_scaled(x, y, ch, 1); }

void LowLevelRenderer::draw_string(int x, int y, const std::string& text, int spacing) {
  draw_string(x, y, text.data(), text.size(), spacing);
}

void LowLevelRenderer::draw_char_scaled(int x, int y, char ch, int scale) {
  if (font == nullptr) return;
  Canvas canvas = make_canvas<Canvas>();
  renderer_internal::draw_text(canvas, *font, x, y, &ch, 1, false, scale < 1 ? 1 : scale, 0,
                               text_color);
}

void LowLevelRenderer::draw_string_scaled(int x, int y, const char* text, int scale, int spacing) {
  if (font == nullptr || text == nullptr) return;
  Canvas canvas = make_canvas<Canvas>();
  const long long s = scale < 1 ? 1 : scale;
  const long long advance = (static_cast<long long>(font->get_bytes_per_char()) + spacing) * s;
  renderer_internal::draw_text(canvas, *font, x, y, text, SIZE_MAX, true, s, advance, text_color);
}

// ---- Measuring and reading back ----------------------------------------

int LowLevelRenderer::string_width(const char* text, int scale, int spacing) const {
  if (font == nullptr || text == nullptr || text[0] == '\0') return 0;
  const long long s = scale < 1 ? 1 : scale;
  std::size_t count = 0;
  while (text[count] != '\0') ++count;
  // (n * bytes_per_char + (n - 1) * spacing) * scale, in 128 bits and held
  // to the int range: a width beyond it reaches past every frame.
  const Int128 n = Int128(static_cast<long long>(count));
  const Int128 cells =
      (n * Int128(font->get_bytes_per_char()) + (n - Int128(1)) * Int128(spacing)) * Int128(s);
  if (cells <= Int128(0)) return 0;
  if (cells > Int128(INT_MAX)) return INT_MAX;
  return static_cast<int>(cells.low());
}

bool LowLevelRenderer::get_pixel(int x, int y) const {
  std::size_t i = 0;
  if (!band_bit_index(x, y, i)) return false;
  return ((buffer[i >> 3] >> (7 - (i & 7u))) & 1u) != 0;
}
