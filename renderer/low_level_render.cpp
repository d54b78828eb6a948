#include "renderer/low_level_render.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "fonts/font_data.h"

// The built-in fonts, in the order of their table. Constant-initialised, so
// they are usable from any other start-up code.
#define PANEL_DEFINE_FONT(name, width) const Font font_##name##_obj(font_##name, 96, width, 8);
PANEL_BUILTIN_FONTS(PANEL_DEFINE_FONT)
#undef PANEL_DEFINE_FONT

namespace {

int abs_int(int v) { return v < 0 ? -v : v; }
int min_int(int a, int b) { return a < b ? a : b; }

// Turns a text byte into a glyph index, or -1 when nothing is to be drawn
// for it: control codes, and the bytes 128 to 255, which are negative as a
// signed code whatever the platform's char signedness.
int glyph_index(signed char code) {
  if (code < 32) return -1;
  return code - 32;
}

// One step of the octant walk shared by the circle and the arc: the eight
// mirrored offsets of (x, y), in a fixed order.
struct Octants {
  int ox[8];
  int oy[8];
};

Octants mirror_eight(int x, int y) {
  return Octants{{x, y, -y, -x, -x, -y, y, x}, {y, x, x, y, -y, -x, -x, -y}};
}

// Advances the midpoint walk (x from r down, y from 0 up) by one step.
void step_circle_walk(int& x, int& y, int& err) {
  if (err <= 0) {
    y += 1;
    err += 2 * y + 1;
  }
  if (err > 0) {
    x -= 1;
    err -= 2 * x + 1;
  }
}

long long min_ll(long long a, long long b) { return a < b ? a : b; }
long long max_ll(long long a, long long b) { return a < b ? b : a; }
bool fits_int(long long v) { return v >= INT_MIN && v <= INT_MAX; }

// c + d and c - d for a centre and an offset from it. Within the shapes'
// range (a centre plus or minus its radius fits an int) these are the plain
// sums; beyond it the pixels are unspecified, and the sums wrap round
// instead of overflowing.
int offset_by(int c, int d) {
  return static_cast<int>(static_cast<unsigned>(c) + static_cast<unsigned>(d));
}
int offset_back(int c, int d) {
  return static_cast<int>(static_cast<unsigned>(c) - static_cast<unsigned>(d));
}

// Word-wide copies need cheap unaligned loads and a known byte order; other
// targets copy a bitmap byte by byte.
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && \
    (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) ||                         \
     defined(__ARM_FEATURE_UNALIGNED))
#define RENDERER_WORD_COPY 1
#else
#define RENDERER_WORD_COPY 0
#endif

// The pixels that set_pixel accepts, worked out once per drawing: the frame,
// cut by the clipping rectangle while it is on. Right and bottom edges are
// exclusive. The drawing operations cut rows and spans to it first and then
// write whole bytes, which sets exactly the pixels that offering every pixel
// of the shape to set_pixel would set. Whatever may lie beyond the int range
// (an edge of the clipping rectangle, the end of a span) is compared in 64
// bits, so no coordinate near the int limits overflows on the way.
class Canvas {
 public:
  Canvas(unsigned char* frame, int frame_width, int frame_height, bool clip, int cx, int cy, int cw,
         int ch)
      : buffer_(frame), width_(frame_width), x0_(0), y0_(0), x1_(frame_width), y1_(frame_height) {
    if (clip) {
      x0_ = cx > 0 ? cx : 0;
      y0_ = cy > 0 ? cy : 0;
      // Right and bottom edges in 64 bits, held to 0 .. the frame's size.
      x1_ = static_cast<int>(max_ll(0, min_ll(x1_, static_cast<long long>(cx) + cw)));
      y1_ = static_cast<int>(max_ll(0, min_ll(y1_, static_cast<long long>(cy) + ch)));
    }
    // An empty window is the empty one at the origin, so that no edge of it
    // lies outside the frame.
    if (x0_ >= x1_ || y0_ >= y1_) x0_ = y0_ = x1_ = y1_ = 0;
  }

  bool empty() const { return x0_ >= x1_ || y0_ >= y1_; }
  int left() const { return x0_; }
  int top() const { return y0_; }
  int right() const { return x1_; }   // exclusive
  int bottom() const { return y1_; }  // exclusive
  bool has_row(long long y) const { return y >= y0_ && y < y1_; }
  // Whether any pixel of the box with these inclusive corners is visible.
  bool meets(long long xa, long long ya, long long xb, long long yb) const {
    return !empty() && xb >= x0_ && xa < x1_ && yb >= y0_ && ya < y1_;
  }
  bool meets(int xa, int ya, int xb, int yb) const {
    return !empty() && xb >= x0_ && xa < x1_ && yb >= y0_ && ya < y1_;
  }
  // Whether every pixel of that box is visible.
  bool holds(int xa, int ya, int xb, int yb) const {
    return xa >= x0_ && xb < x1_ && ya >= y0_ && yb < y1_;
  }

  void plot(int x, int y, bool color) {
    // Unsigned differences: one comparison for each axis.
    if (static_cast<unsigned>(x) - static_cast<unsigned>(x0_) < static_cast<unsigned>(x1_ - x0_) &&
        static_cast<unsigned>(y) - static_cast<unsigned>(y0_) < static_cast<unsigned>(y1_ - y0_)) {
      write_bit(bit_index(x, y), color);
    }
  }

  // Every pixel from column xa to column xb on row y, ends in either order.
  void span(long long xa, long long xb, long long y, bool color) {
    if (!has_row(y)) return;
    const long long a = max_ll(min_ll(xa, xb), x0_);
    const long long b = min_ll(max_ll(xa, xb), x1_ - 1);
    if (a > b) return;
    fill_bits(bit_index(static_cast<int>(a), static_cast<int>(y)),
              static_cast<std::size_t>(b - a + 1), color);
  }

  // Every pixel from row ya to row yb in column x, ends in either order.
  void column(long long x, long long ya, long long yb, bool color) {
    if (x < x0_ || x >= x1_) return;
    const long long a = max_ll(min_ll(ya, yb), y0_);
    const long long b = min_ll(max_ll(ya, yb), y1_ - 1);
    for (long long y = a; y <= b; ++y) {
      write_bit(bit_index(static_cast<int>(x), static_cast<int>(y)), color);
    }
  }

  // Columns a to b (a <= b) of row y, all inside the window.
  void fill_inside(int a, int b, int y, bool color) {
    fill_bits(bit_index(a, y), static_cast<std::size_t>(b - a) + 1, color);
  }

  // Bit j of `bits` (a glyph column byte) plotted at (x, y + j), for the
  // bits that are 1; column x and the rows of those bits are in the window.
  void column_bits(unsigned bits, int x, int y, bool color) {
    int j = 0;
    while ((bits & 1u) == 0) {
      bits >>= 1;
      ++j;
    }
    std::size_t i = bit_index(x, y + j);
    for (; bits != 0; bits >>= 1, i += static_cast<std::size_t>(width_)) {
      if (bits & 1u) write_bit(i, color);
    }
  }

  // Writes `count` bits of a one-bit image into row y from column x on,
  // both already inside the window: the image's bits from bit index `from`
  // of `bits` on (most significant bit first), negated when `invert`. A 1
  // is plotted in `color`; a 0 leaves its pixel alone. Only bytes that hold
  // one of the bits are read.
  void blit(const unsigned char* bits, std::size_t from, std::size_t count, int x, int y,
            bool invert, bool color);

  std::size_t bit_index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  void write_bit(std::size_t i, bool color) {
    const unsigned char mask = static_cast<unsigned char>(0x80u >> (i & 7u));
    if (color) {
      buffer_[i >> 3] |= mask;
    } else {
      buffer_[i >> 3] &= static_cast<unsigned char>(~mask);
    }
  }

 private:
  void write_mask(std::size_t byte, unsigned mask, bool color) {
    if (color) {
      buffer_[byte] |= static_cast<unsigned char>(mask);
    } else {
      buffer_[byte] &= static_cast<unsigned char>(~mask);
    }
  }
  // Bits first .. first + count - 1 of the frame, count >= 1: masks at both
  // ends and whole bytes between, so a row may start anywhere in a byte.
  void fill_bits(std::size_t first, std::size_t count, bool color) {
    const std::size_t last = first + count - 1;
    const std::size_t b0 = first >> 3;
    const std::size_t b1 = last >> 3;
    const unsigned head = 0xFFu >> (first & 7u);
    const unsigned tail = (0xFF00u >> ((last & 7u) + 1)) & 0xFFu;
    if (b0 == b1) {
      write_mask(b0, head & tail, color);
      return;
    }
    write_mask(b0, head, color);
    if (b1 > b0 + 1) std::memset(buffer_ + b0 + 1, color ? 0xFF : 0x00, b1 - b0 - 1);
    write_mask(b1, tail, color);
  }

  unsigned char* buffer_;
  int width_;
  int x0_;
  int y0_;
  int x1_;
  int y1_;
};

// Bits from .. from + 7 of a one-bit image as one byte, first bit highest,
// reading the second byte only when the eight bits reach into it.
unsigned byte_at(const unsigned char* bits, std::size_t from) {
  const std::size_t i = from >> 3;
  const unsigned shift = static_cast<unsigned>(from & 7u);
  if (shift == 0) return bits[i];
  return ((static_cast<unsigned>(bits[i]) << shift) | (bits[i + 1] >> (8 - shift))) & 0xFFu;
}

// Bits from .. from + n - 1 (1 <= n <= 8), right-aligned, reading only the
// bytes that hold them.
unsigned bits_at(const unsigned char* bits, std::size_t from, unsigned n) {
  const std::size_t i = from >> 3;
  const unsigned shift = static_cast<unsigned>(from & 7u);
  unsigned v = static_cast<unsigned>(bits[i]) << 8;
  if (shift + n > 8) v |= bits[i + 1];
  return (v >> (16 - shift - n)) & ((1u << n) - 1u);
}

#if RENDERER_WORD_COPY
using Word = std::uintptr_t;

Word swap_bytes(Word v) {
  if constexpr (sizeof(Word) == 8) {
    return static_cast<Word>(__builtin_bswap64(v));
  } else {
    return static_cast<Word>(__builtin_bswap32(static_cast<std::uint32_t>(v)));
  }
}

// A word's bytes in memory order, for work that treats every byte alike.
Word load_word(const unsigned char* p) {
  Word v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void store_word(unsigned char* p, Word v) { std::memcpy(p, &v, sizeof v); }

// A word as one number with its first byte highest, so that a shift moves
// bits from one byte into the one before, as the pixels run.
Word load_big_endian(const unsigned char* p) { return swap_bytes(load_word(p)); }
void store_big_endian(unsigned char* p, Word v) { store_word(p, swap_bytes(v)); }
#endif

void Canvas::blit(const unsigned char* bits, std::size_t from, std::size_t count, int x, int y,
                  bool invert, bool color) {
  std::size_t to = bit_index(x, y);
  // Up to the first byte boundary of the frame, bit group by bit group.
  const unsigned lead = static_cast<unsigned>(to & 7u);
  if (lead != 0) {
    const unsigned n = static_cast<unsigned>(min_ll(8 - lead, static_cast<long long>(count)));
    unsigned v = bits_at(bits, from, n);
    if (invert) v = ~v & ((1u << n) - 1u);
    write_mask(to >> 3, v << (8 - lead - n), color);
    from += n;
    to += n;
    count -= n;
  }
  // Whole frame bytes, a word at a time where the target allows, then one
  // at a time. The source reads stay within the bits of the run: a word's
  // bits at an odd offset span exactly the bytes that the shift reads.
  unsigned char* out = buffer_ + (to >> 3);
#if RENDERER_WORD_COPY
  constexpr std::size_t kWordBits = sizeof(Word) * 8;
  const unsigned shift = static_cast<unsigned>(from & 7u);
  if (shift == 0) {
    // Source and frame bytes line up: byte order does not matter.
    for (; count >= kWordBits; count -= kWordBits, from += kWordBits, out += sizeof(Word)) {
      Word v = load_word(bits + (from >> 3));
      if (invert) v = ~v;
      const Word old = load_word(out);
      store_word(out, color ? (old | v) : (old & ~v));
    }
  } else {
    for (; count >= kWordBits; count -= kWordBits, from += kWordBits, out += sizeof(Word)) {
      const std::size_t i = from >> 3;
      Word v = (load_big_endian(bits + i) << shift) | (bits[i + sizeof(Word)] >> (8 - shift));
      if (invert) v = ~v;
      const Word old = load_big_endian(out);
      store_big_endian(out, color ? (old | v) : (old & ~v));
    }
  }
#endif
  while (count >= 8) {
    unsigned v = byte_at(bits, from);
    if (invert) v = ~v & 0xFFu;
    if (color) {
      *out = static_cast<unsigned char>(*out | v);
    } else {
      *out = static_cast<unsigned char>(*out & ~v);
    }
    ++out;
    from += 8;
    count -= 8;
  }
  if (count > 0) {
    const unsigned n = static_cast<unsigned>(count);
    unsigned v = bits_at(bits, from, n);
    if (invert) v = ~v & ((1u << n) - 1u);
    const unsigned mask = v << (8 - n);
    if (color) {
      *out = static_cast<unsigned char>(*out | mask);
    } else {
      *out = static_cast<unsigned char>(*out & ~mask);
    }
  }
}

}  // namespace

LowLevelRenderer::LowLevelRenderer(unsigned char* frame, int frame_width, int frame_height)
    : buffer(frame),
      width(frame_width),
      height(frame_height),
      font(nullptr),
      clip_enabled(false),
      clip_x(0),
      clip_y(0),
      clip_w(frame_width),
      clip_h(frame_height),
      text_color(true) {}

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
  clip_w = width;
  clip_h = height;
}

bool LowLevelRenderer::is_clipping_enabled() const { return clip_enabled; }

bool LowLevelRenderer::is_point_in_clip_rect(int x, int y) {
  if (!clip_enabled) return true;
  return x >= clip_x && x < clip_x + clip_w && y >= clip_y && y < clip_y + clip_h;
}

void LowLevelRenderer::clear_buffer() {
  const int n = (width * height + 7) / 8;
  if (n > 0) std::memset(buffer, 0, static_cast<std::size_t>(n));
}

void LowLevelRenderer::invert_buffer() {
  const int n = (width * height + 7) / 8;
  // A word at a time where the target loads words cheaply (the emulator
  // inverts 15000 bytes every tick of an inverted stretch), then the rest
  // byte by byte.
  int i = 0;
#if RENDERER_WORD_COPY
  for (; i + static_cast<int>(sizeof(Word)) <= n; i += static_cast<int>(sizeof(Word))) {
    store_word(buffer + i, ~load_word(buffer + i));
  }
#endif
  for (; i < n; ++i) buffer[i] = static_cast<unsigned char>(~buffer[i]);
}

void LowLevelRenderer::set_pixel(int x, int y, bool color) {
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  if (!is_point_in_clip_rect(x, y)) return;
  // In the frame the index is never negative, so it is taken unsigned:
  // the byte and the bit are then a plain shift and mask, every pixel.
  const unsigned i = static_cast<unsigned>(y * width + x);
  const unsigned char mask = static_cast<unsigned char>(0x80u >> (i & 7u));
  if (color) {
    buffer[i >> 3] |= mask;
  } else {
    buffer[i >> 3] &= static_cast<unsigned char>(~mask);
  }
}

// ---- Lines and rectangles ----------------------------------------------

void LowLevelRenderer::draw_line(int x0, int y0, int x1, int y1, bool color) {
  Canvas canvas(buffer, width, height, clip_enabled, clip_x, clip_y, clip_w, clip_h);
  // Every pixel of a line lies in the box of its two ends: a line that
  // misses the frame or the clipping rectangle sets nothing. A row or a
  // column covers every pixel between its ends, which the filled shapes'
  // spans rely on; both are written directly.
  const int left = min_int(x0, x1);
  const int top = min_int(y0, y1);
  const int right = x0 < x1 ? x1 : x0;
  const int bottom = y0 < y1 ? y1 : y0;
  if (!canvas.meets(left, top, right, bottom)) return;
  if (y0 == y1) {
    canvas.span(x0, x1, y0, color);
    return;
  }
  if (x0 == x1) {
    canvas.column(x0, y0, y1, color);
    return;
  }
  const int dx = abs_int(x1 - x0);
  const int dy = -abs_int(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int x = x0;
  int y = y0;
  if (canvas.holds(left, top, right, bottom)) {
    // Wholly visible: no pixel needs a test, and the bit index follows the
    // steps instead of being computed for every pixel.
    std::size_t i = canvas.bit_index(x0, y0);
    const std::size_t step_x = static_cast<std::size_t>(sx);
    const std::size_t step_y = sy > 0
                                   ? static_cast<std::size_t>(width)
                                   : static_cast<std::size_t>(0) - static_cast<std::size_t>(width);
    for (;;) {
      canvas.write_bit(i, color);
      if (x == x1 && y == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
        i += step_x;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
        i += step_y;
      }
    }
    return;
  }
  for (;;) {
    canvas.plot(x, y, color);
    if (x == x1 && y == y1) break;
    // Both tests read the same e2, so a step can move diagonally; the ties
    // (e2 == dy, e2 == dx) step, which makes the pixel set direction-dependent.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void LowLevelRenderer::draw_rectangle(int x, int y, int w, int h, bool color) {
  const int right = x + w - 1;
  const int bottom = y + h - 1;
  draw_line(x, y, right, y, color);
  draw_line(x, bottom, right, bottom, color);
  draw_line(x, y, x, bottom, color);
  draw_line(right, y, right, bottom, color);
}

void LowLevelRenderer::draw_filled_rectangle(int x, int y, int w, int h, bool color) {
  // Rows y to y + h - 1, each the span from x to x + w - 1; only the rows
  // inside the frame and the clipping rectangle are visited.
  if (h <= 0) return;
  Canvas canvas(buffer, width, height, clip_enabled, clip_x, clip_y, clip_w, clip_h);
  const long long right = static_cast<long long>(x) + w - 1;
  const long long first = max_ll(y, canvas.top());
  const long long last = min_ll(static_cast<long long>(y) + h - 1, canvas.bottom() - 1);
  for (long long row = first; row <= last; ++row) canvas.span(x, right, row, color);
}

void LowLevelRenderer::draw_rounded_rectangle(int x, int y, int w, int h, int r, bool color) {
  const int half_side = min_int(w, h) / 2;
  if (r > half_side) r = half_side;
  if (r < 0) r = 0;
  if (w > 2 * r) {
    draw_line(x + r, y, x + w - r - 1, y, color);
    draw_line(x + r, y + h - 1, x + w - r - 1, y + h - 1, color);
  }
  if (h > 2 * r) {
    draw_line(x, y + r, x, y + h - r - 1, color);
    draw_line(x + w - 1, y + r, x + w - 1, y + h - r - 1, color);
  }
  if (r >= 1) {
    draw_corner_arc(x + r, y + r, r, 2, color);
    draw_corner_arc(x + w - r - 1, y + r, r, 1, color);
    draw_corner_arc(x + r, y + h - r - 1, r, 3, color);
    draw_corner_arc(x + w - r - 1, y + h - r - 1, r, 0, color);
  }
}

void LowLevelRenderer::draw_corner_arc(int cx, int cy, int r, int quadrant, bool color) {
  // The signs of the x and y offsets of each quadrant, y growing downwards.
  // Any other quadrant would walk the arc and plot nothing.
  static const int kSigns[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
  if (quadrant < 0 || quadrant > 3) return;
  const int sx = kSigns[quadrant][0];
  const int sy = kSigns[quadrant][1];
  Canvas canvas(buffer, width, height, clip_enabled, clip_x, clip_y, clip_w, clip_h);
  if (r < 0 || !canvas.meets(static_cast<long long>(cx) - r, static_cast<long long>(cy) - r,
                             static_cast<long long>(cx) + r, static_cast<long long>(cy) + r)) {
    return;
  }
  int x = r;
  int y = 0;
  int err = 0;
  while (x >= y) {
    canvas.plot(offset_by(cx, sx * x), offset_by(cy, sy * y), color);
    canvas.plot(offset_by(cx, sx * y), offset_by(cy, sy * x), color);
    step_circle_walk(x, y, err);
  }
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
  // frame and the clipping rectangle sets nothing.
  const Canvas canvas(buffer, width, height, clip_enabled, clip_x, clip_y, clip_w, clip_h);
  if (y2 < canvas.top() || y0 >= canvas.bottom()) return;
  if (y1 == y2) {
    fill_bottom_flat_triangle(x0, y0, x1, y1, x2, y2, color);
  } else if (y0 == y1) {
    fill_top_flat_triangle(x0, y0, x1, y1, x2, y2, color);
  } else {
    // Within the triangles' range the product fits an int and is divided
    // as one; beyond it the division is made in 64 bits. The quotient lies
    // between 0 and x2 - x0, so x3 lies between x0 and x2.
    const long long rise = static_cast<long long>(y1) - y0;
    const long long run = static_cast<long long>(x2) - x0;
    const long long fall = static_cast<long long>(y2) - y0;
    const long long product = rise * run;
    const long long quotient = fits_int(product) && fall <= INT_MAX
                                   ? static_cast<int>(product) / static_cast<int>(fall)
                                   : product / fall;
    const int x3 = static_cast<int>(x0 + quotient);
    fill_bottom_flat_triangle(x0, y0, x1, y1, x3, y1, color);
    fill_top_flat_triangle(x1, y1, x3, y1, x2, y2, color);
  }
}

namespace {

// A slope of a filled half: the change of x per row in single precision.
// Each difference is taken of the coordinates as floats: within the
// triangles' range (coordinates exact in single precision) that is exactly
// the integer difference rounded once, and it cannot overflow.
float slope(int xa, int xb, int ya, int yb) {
  return (static_cast<float>(xb) - static_cast<float>(xa)) /
         (static_cast<float>(yb) - static_cast<float>(ya));
}

// Truncates a span end toward zero, after holding it to -1 .. width: an end
// beyond the frame's edge gives the same pixels as any other end beyond it,
// and the conversion stays defined however far off the frame the end lies.
int span_end(float v, int frame_width) {
  if (v < -1.0f) v = -1.0f;
  const float far_right = static_cast<float>(frame_width);
  if (v > far_right) v = far_right;
  return static_cast<int>(v);
}

}  // namespace

// The span ends are carried from row to row by single-precision addition of
// the slope, not recomputed, and that rounding decides the end pixels: the
// edge of slope 7/6 reaches 6.9999995 after six rows and truncates to 6.
// Rows outside the frame or the clipping rectangle still carry the ends on,
// so the visible rows get the same ends as before, but draw nothing.
void LowLevelRenderer::fill_bottom_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2,
                                                 bool color) {
  Canvas canvas(buffer, width, height, clip_enabled, clip_x, clip_y, clip_w, clip_h);
  if (canvas.empty()) return;
  // In the one-row case both divisors are zero; the slopes are then never
  // used for a pixel, so they are not computed.
  float s1 = 0.0f;
  float s2 = 0.0f;
  if (y1 != y0) s1 = slope(x0, x1, y0, y1);
  if (y2 != y0) s2 = slope(x0, x2, y0, y2);
  float a = static_cast<float>(x0);
  float b = a;
  const int last = min_int(y1, canvas.bottom() - 1);
  for (int y = y0; y <= last; ++y) {
    if (y >= canvas.top()) canvas.span(span_end(a, width), span_end(b, width), y, color);
    a += s1;
    b += s2;
  }
}

void LowLevelRenderer::fill_top_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2,
                                              bool color) {
  Canvas canvas(buffer, width, height, clip_enabled, clip_x, clip_y, clip_w, clip_h);
  if (canvas.empty()) return;
  float s1 = 0.0f;
  float s2 = 0.0f;
  if (y2 != y0) s1 = slope(x0, x2, y0, y2);
  if (y2 != y1) s2 = slope(x1, x2, y1, y2);
  float a = static_cast<float>(x2);
  float b = a;
  const int first = y0 < canvas.top() ? canvas.top() - 1 : y0;
  for (int y = y2; y > first; --y) {
    if (y < canvas.bottom()) canvas.span(span_end(a, width), span_end(b, width), y, color);
    a -= s1;
    b -= s2;
  }
}

void LowLevelRenderer::draw_polygon(const PointList& points, bool color) {
  const PointList::size_type n = points.size();
  if (n < 3) return;
  for (PointList::size_type i = 0; i < n; ++i) {
    const std::pair<int, int>& a = points[i];
    const std::pair<int, int>& b = points[(i + 1) % n];
    draw_line(a.first, a.second, b.first, b.second, color);
  }
}

void LowLevelRenderer::draw_filled_polygon(const PointList& points, bool color) {
  const PointList::size_type n = points.size();
  if (n < 3) return;
  const std::pair<int, int>& apex = points[0];
  for (PointList::size_type i = 1; i + 1 < n; ++i) {
    draw_filled_triangle(apex.first, apex.second, points[i].first, points[i].second,
                         points[i + 1].first, points[i + 1].second, color);
  }
}

// ---- Strings and polygons from plain arrays ----------------------------

// The same steps as the standard forms, over the caller's array.
void LowLevelRenderer::draw_string(int x, int y, const char* text, std::size_t length,
                                   int spacing) {
  if (font == nullptr) return;
  const int advance = font->get_bytes_per_char() + spacing;
  for (std::size_t i = 0; i < length; ++i) {
    draw_char_vcol(x + static_cast<int>(i) * advance, y, text[i]);
  }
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
  Canvas canvas(buffer, width, height, clip_enabled, clip_x, clip_y, clip_w, clip_h);
  if (r < 0 || !canvas.meets(static_cast<long long>(cx) - r, static_cast<long long>(cy) - r,
                             static_cast<long long>(cx) + r, static_cast<long long>(cy) + r)) {
    return;
  }
  int x = r;
  int y = 0;
  int err = 0;
  while (x >= y) {
    const Octants o = mirror_eight(x, y);
    for (int k = 0; k < 8; ++k) canvas.plot(offset_by(cx, o.ox[k]), offset_by(cy, o.oy[k]), color);
    step_circle_walk(x, y, err);
  }
}

namespace {

// Largest k >= 0 with k * k <= v, for 0 <= v < 2^62, bit by bit.
long long floor_sqrt(long long v) {
  long long root = 0;
  for (long long bit = 1LL << 30; bit != 0; bit >>= 1) {
    const long long trial = root + bit;
    if (trial * trial <= v) root = trial;
  }
  return root;
}

}  // namespace

void LowLevelRenderer::draw_filled_circle(int cx, int cy, int r, bool color) {
  // The disc's row at offset t from the centre reaches the half-width c,
  // the largest c with c^2 + t^2 <= r^2: exactly the points of that row that
  // pass the test, so each row is one span. Only rows on the frame and in
  // the clipping rectangle are visited; moving away from the centre the
  // half-width only shrinks, so it is found by counting down from the last.
  if (r < 0) return;
  Canvas canvas(buffer, width, height, clip_enabled, clip_x, clip_y, clip_w, clip_h);
  if (canvas.empty()) return;
  const long long rr = static_cast<long long>(r) * r;
  // The offsets 0 <= t <= r for which row cy + t (below) or row cy - t
  // (above) is visible; either range may be empty.
  const long long below_first = max_ll(0, static_cast<long long>(canvas.top()) - cy);
  const long long below_last = min_ll(r, static_cast<long long>(canvas.bottom()) - 1 - cy);
  const long long above_first = max_ll(0, static_cast<long long>(cy) - (canvas.bottom() - 1));
  const long long above_last = min_ll(r, static_cast<long long>(cy) - canvas.top());
  long long t_first = r + 1;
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
  long long c = floor_sqrt(rr - t_first * t_first);
  for (long long t = t_first; t <= t_last; ++t) {
    while (c * c + t * t > rr) --c;
    canvas.span(cx - c, cx + c, cy - t, color);
    if (t != 0) canvas.span(cx - c, cx + c, cy + t, color);
  }
}

void LowLevelRenderer::draw_ellipse(int cx, int cy, int rx, int ry, bool color) {
  // Both radii zero would never leave region 1 (its test holds for ever at
  // x = y = 0): that ellipse is the centre alone.
  if (rx == 0 && ry == 0) {
    set_pixel(cx, cy, color);
    return;
  }
  // Every pixel lies within |rx| of cx and |ry| of cy.
  Canvas canvas(buffer, width, height, clip_enabled, clip_x, clip_y, clip_w, clip_h);
  const long long half_w = rx < 0 ? -static_cast<long long>(rx) : rx;
  const long long half_h = ry < 0 ? -static_cast<long long>(ry) : ry;
  if (!canvas.meets(cx - half_w, cy - half_h, cx + half_w, cy + half_h)) return;
  // The decision values grow with the fourth power of the radii, so they
  // are kept in 64 bits; the squares themselves are 32-bit products.
  const long long rx2 = rx * rx;
  const long long ry2 = ry * ry;

  // The four mirrored pixels of the quadrant point (x, y).
  auto plot_four = [&](int x, int y) {
    canvas.plot(offset_by(cx, x), offset_by(cy, y), color);
    canvas.plot(offset_back(cx, x), offset_by(cy, y), color);
    canvas.plot(offset_by(cx, x), offset_back(cy, y), color);
    canvas.plot(offset_back(cx, x), offset_back(cy, y), color);
  };

  int x = 0;
  int y = ry;
  long long e = 2 * ry2 + rx2 * (1 - 2 * static_cast<long long>(ry));
  while (ry2 * x <= rx2 * y) {
    plot_four(x, y);
    if (e >= 0) {
      e += 4 * rx2 * (1 - static_cast<long long>(y));
      y -= 1;
    }
    e += ry2 * (4 * static_cast<long long>(x) + 6);
    x += 1;
  }

  x = rx;
  y = 0;
  e = 2 * rx2 + ry2 * (1 - 2 * static_cast<long long>(rx));
  while (rx2 * y <= ry2 * x) {
    plot_four(x, y);
    if (e >= 0) {
      e += 4 * ry2 * (1 - static_cast<long long>(x));
      x -= 1;
    }
    e += rx2 * (4 * static_cast<long long>(y) + 6);
    y += 1;
  }
}

void LowLevelRenderer::draw_filled_ellipse(int cx, int cy, int rx, int ry, bool color) {
  Canvas canvas(buffer, width, height, clip_enabled, clip_x, clip_y, clip_w, clip_h);
  // The products are unsigned 64-bit values: every one of them is
  // non-negative, and for every ellipse whose products fit 32 bits they are
  // the same numbers, while larger radii wrap without undefined behaviour.
  const std::uint64_t rx2 = static_cast<std::uint64_t>(static_cast<long long>(rx) * rx);
  const std::uint64_t ry2 = static_cast<std::uint64_t>(static_cast<long long>(ry) * ry);
  const std::uint64_t rxy2 = rx2 * ry2;
  canvas.span(static_cast<long long>(cx) - rx, static_cast<long long>(cx) + rx, cy, color);
  // Each row's half-width is searched downwards from one more than the last
  // row's shrink, which is never below the answer, so the search ends at the
  // widest half-width c with c^2 ry^2 + y^2 rx^2 <= rx^2 ry^2. The search
  // runs for every row, visible or not; it stops once both rows of a pair
  // have left the frame and the clipping rectangle, as all later ones have.
  long long w = rx;
  long long s = 0;
  for (long long y = 1; y <= ry; ++y) {
    if (cy - y < canvas.top() && cy + y >= canvas.bottom()) break;
    long long c = w - s + 1;
    const std::uint64_t yy = static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(y) * rx2;
    while (c > 0 && static_cast<std::uint64_t>(c) * static_cast<std::uint64_t>(c) * ry2 + yy > rxy2)
      c -= 1;
    s = w - c;
    w = c;
    canvas.span(cx - w, cx + w, cy - y, color);
    canvas.span(cx - w, cx + w, cy + y, color);
  }
}

void LowLevelRenderer::draw_arc(int cx, int cy, int r, int start_angle, int end_angle, bool color) {
  const double pi = 3.141592653589793;
  const double full_turn = 6.283185307179586;
  int a0 = start_angle % 360;
  int a1 = end_angle % 360;
  if (a0 < 0) a0 += 360;
  if (a1 < 0) a1 += 360;

  // An arc that runs through 0 degrees is two pieces: a0 to 360 and 0 to a1.
  double lo[2];
  double hi[2];
  int pieces = 0;
  if (a0 > a1) {
    lo[0] = (a0 * pi) / 180;
    hi[0] = (360 * pi) / 180;
    lo[1] = 0.0;
    hi[1] = (a1 * pi) / 180;
    pieces = 2;
  } else {
    lo[0] = (a0 * pi) / 180;
    hi[0] = (a1 * pi) / 180;
    pieces = 1;
  }

  Canvas canvas(buffer, width, height, clip_enabled, clip_x, clip_y, clip_w, clip_h);
  if (r < 0 || !canvas.meets(static_cast<long long>(cx) - r, static_cast<long long>(cy) - r,
                             static_cast<long long>(cx) + r, static_cast<long long>(cy) + r)) {
    return;
  }
  int x = r;
  int y = 0;
  int err = 0;
  while (x >= y) {
    const Octants o = mirror_eight(x, y);
    double angle[8];
    for (int k = 0; k < 8; ++k) {
      angle[k] = std::atan2(static_cast<double>(o.oy[k]), static_cast<double>(o.ox[k]));
      if (angle[k] < 0) angle[k] += full_turn;
    }
    for (int p = 0; p < pieces; ++p) {
      for (int k = 0; k < 8; ++k) {
        if (lo[p] <= angle[k] && angle[k] <= hi[p]) {
          canvas.plot(offset_by(cx, o.ox[k]), offset_by(cy, o.oy[k]), color);
        }
      }
    }
    step_circle_walk(x, y, err);
  }
}

// ---- Bitmaps and text --------------------------------------------------

void LowLevelRenderer::set_font(const Font* new_font) { font = new_font; }

void LowLevelRenderer::set_text_color(bool color) { text_color = color; }

void LowLevelRenderer::draw_bitmap(const unsigned char* bitmap, int x, int y, int w, int h,
                                   bool invert) {
  // Only the rows and columns that land on the frame and in the clipping
  // rectangle are read, and each visible row is copied as a run of bits:
  // whole bytes where it can, shifted when the bitmap's row and the frame's
  // row start at different bits of a byte.
  if (w <= 0 || h <= 0) return;
  Canvas canvas(buffer, width, height, clip_enabled, clip_x, clip_y, clip_w, clip_h);
  const long long col_first = max_ll(0, static_cast<long long>(canvas.left()) - x);
  const long long col_end = min_ll(w, static_cast<long long>(canvas.right()) - x);
  const long long row_first = max_ll(0, static_cast<long long>(canvas.top()) - y);
  const long long row_end = min_ll(h, static_cast<long long>(canvas.bottom()) - y);
  if (col_first >= col_end || row_first >= row_end) return;
  const std::size_t count = static_cast<std::size_t>(col_end - col_first);
  for (long long row = row_first; row < row_end; ++row) {
    const std::size_t from = static_cast<std::size_t>(row * w + col_first);
    canvas.blit(bitmap, from, count, static_cast<int>(x + col_first), static_cast<int>(y + row),
                invert, text_color);
  }
}

void LowLevelRenderer::draw_char_vcol(int x, int y, char ch) { draw_char_scaled(x, y, ch, 1); }

void LowLevelRenderer::draw_string(int x, int y, const std::string& text, int spacing) {
  if (font == nullptr) return;
  const int advance = font->get_bytes_per_char() + spacing;
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    draw_char_vcol(x + static_cast<int>(i) * advance, y, text[i]);
  }
}

void LowLevelRenderer::draw_char_scaled(int x, int y, char ch, int scale) {
  if (font == nullptr) return;
  const int index = glyph_index(static_cast<signed char>(ch));
  if (index < 0) return;
  if (scale < 1) scale = 1;
  const unsigned char* glyph = font->get_char_data(index);
  if (glyph == nullptr) return;
  const int columns = font->get_bytes_per_char();
  // A column byte holds eight rows; a taller cell has nothing below them.
  const int rows = min_int(font->get_char_height(), 8);
  if (columns <= 0 || rows <= 0) return;
  // A cell that misses the frame or the clipping rectangle draws nothing,
  // so a string running past the right edge costs little. Otherwise only
  // the glyph columns and rows whose pixels reach into the window are
  // visited.
  Canvas canvas(buffer, width, height, clip_enabled, clip_x, clip_y, clip_w, clip_h);
  const long long step = scale;
  if (!canvas.meets(static_cast<long long>(x), static_cast<long long>(y), x + columns * step - 1,
                    y + rows * step - 1)) {
    return;
  }
  if (scale == 1) {
    const int col_first = static_cast<int>(max_ll(0, static_cast<long long>(canvas.left()) - x));
    const int col_last =
        static_cast<int>(min_ll(columns - 1, static_cast<long long>(canvas.right()) - 1 - x));
    const int row_first = static_cast<int>(max_ll(0, static_cast<long long>(canvas.top()) - y));
    const int row_last =
        static_cast<int>(min_ll(rows - 1, static_cast<long long>(canvas.bottom()) - 1 - y));
    // The rows of a column byte that fall into the window.
    const unsigned visible = (0xFFu >> (7 - row_last)) & ~((1u << row_first) - 1u);
    for (int col = col_first; col <= col_last; ++col) {
      const unsigned bits = glyph[col] & visible;
      if (bits != 0) canvas.column_bits(bits, x + col, y, text_color);
    }
    return;
  }
  // Each inked pixel is a scale x scale block: the block's rows inside the
  // window, each one span of its columns inside the window. A row of
  // blocks that misses the window gets an empty range of rows.
  int block_top[8];
  int block_bottom[8];
  long long py = y;
  for (int row = 0; row < rows; ++row, py += step) {
    block_top[row] = static_cast<int>(max_ll(py, canvas.top()));
    block_bottom[row] = static_cast<int>(min_ll(py + step - 1, canvas.bottom() - 1));
  }
  long long px = x;
  for (int col = 0; col < columns; ++col, px += step) {
    if (px >= canvas.right()) break;
    const unsigned bits = glyph[col];
    if (bits == 0 || px + step - 1 < canvas.left()) continue;
    const int left = static_cast<int>(max_ll(px, canvas.left()));
    const int right = static_cast<int>(min_ll(px + step - 1, canvas.right() - 1));
    for (int row = 0; row < rows; ++row) {
      if (((bits >> row) & 1u) == 0) continue;
      for (int block_y = block_top[row]; block_y <= block_bottom[row]; ++block_y) {
        canvas.fill_inside(left, right, block_y, text_color);
      }
    }
  }
}

void LowLevelRenderer::draw_string_scaled(int x, int y, const char* text, int scale, int spacing) {
  if (font == nullptr) return;
  const int s = scale < 1 ? 1 : scale;
  const int advance = (font->get_bytes_per_char() + spacing) * s;
  for (int i = 0; text[i] != '\0'; ++i) draw_char_scaled(x + i * advance, y, text[i], scale);
}

int LowLevelRenderer::string_width(const char* text, int scale, int spacing) const {
  if (font == nullptr || text == nullptr || text[0] == '\0') return 0;
  const int s = scale < 1 ? 1 : scale;
  int count = 0;
  while (text[count] != '\0') ++count;
  const int cells = (count * font->get_bytes_per_char() + (count - 1) * spacing) * s;
  return cells > 0 ? cells : 0;
}

bool LowLevelRenderer::get_pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  const int i = y * width + x;
  return ((buffer[i / 8] >> (7 - i % 8)) & 1) != 0;
}
