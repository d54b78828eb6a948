#include "renderer/low_level_render.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "fonts/font_data.h"

// The built-in fonts, in the order of their table. Constant-initialised, so
// they are usable from any other start-up code.
const Font font_5x5_obj(font_5x5, 96, 6, 8);
const Font font_7linedigital_obj(font_7linedigital, 96, 4, 8);
const Font font_acme_5_outlines_obj(font_acme_5_outlines, 96, 6, 8);
const Font font_aztech_obj(font_aztech, 96, 6, 8);
const Font font_BMplain_obj(font_BMplain, 96, 6, 8);
const Font font_BMSPA_obj(font_BMSPA, 96, 8, 8);
const Font font_Blokus_obj(font_Blokus, 96, 6, 8);
const Font font_bubblesstandard_obj(font_bubblesstandard, 96, 7, 8);
const Font font_Commo_Monospaced_obj(font_Commo_Monospaced, 96, 8, 8);
const Font font_crackers_obj(font_crackers, 96, 6, 8);
const Font font_formplex12_obj(font_formplex12, 96, 8, 8);
const Font font_haiku_obj(font_haiku, 96, 6, 8);
const Font font_HISKYF21_obj(font_HISKYF21, 96, 6, 8);
const Font font_homespun_obj(font_homespun, 96, 7, 8);
const Font font_HUNTER_obj(font_HUNTER, 96, 8, 8);
const Font font_m38_obj(font_m38, 96, 8, 8);
const Font font_Minimum_obj(font_Minimum, 96, 6, 8);
const Font font_Minimum_1_obj(font_Minimum_1, 96, 7, 8);
const Font font_pzim3x5_obj(font_pzim3x5, 96, 3, 8);
const Font font_Raumsond_obj(font_Raumsond, 96, 5, 8);
const Font font_renew_obj(font_renew, 96, 7, 8);
const Font font_sloth_obj(font_sloth, 96, 6, 8);
const Font font_SUPERDIG_obj(font_SUPERDIG, 96, 6, 8);
const Font font_tama_mini02_obj(font_tama_mini02, 96, 5, 8);
const Font font_zxpix_obj(font_zxpix, 96, 6, 8);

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
  // Eight bytes at a time (the emulator inverts 15000 bytes every tick of
  // an inverted stretch), then the rest byte by byte.
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, buffer + i, sizeof word);
    word = ~word;
    std::memcpy(buffer + i, &word, sizeof word);
  }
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
  const int dx = abs_int(x1 - x0);
  const int dy = -abs_int(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int x = x0;
  int y = y0;
  for (;;) {
    set_pixel(x, y, color);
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
  for (int i = 0; i < h; ++i) draw_line(x, y + i, x + w - 1, y + i, color);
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
  int x = r;
  int y = 0;
  int err = 0;
  while (x >= y) {
    set_pixel(cx + sx * x, cy + sy * y, color);
    set_pixel(cx + sx * y, cy + sy * x, color);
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
  if (y1 == y2) {
    fill_bottom_flat_triangle(x0, y0, x1, y1, x2, y2, color);
  } else if (y0 == y1) {
    fill_top_flat_triangle(x0, y0, x1, y1, x2, y2, color);
  } else {
    const int x3 = x0 + ((y1 - y0) * (x2 - x0)) / (y2 - y0);
    fill_bottom_flat_triangle(x0, y0, x1, y1, x3, y1, color);
    fill_top_flat_triangle(x1, y1, x3, y1, x2, y2, color);
  }
}

// The span ends are carried from row to row by single-precision addition of
// the slope, not recomputed, and that rounding decides the end pixels: the
// edge of slope 7/6 reaches 6.9999995 after six rows and truncates to 6.
void LowLevelRenderer::fill_bottom_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2,
                                                 bool color) {
  // In the one-row case both divisors are zero; the slopes are then never
  // used for a pixel, so they are not computed.
  float s1 = 0.0f;
  float s2 = 0.0f;
  if (y1 != y0) s1 = static_cast<float>(x1 - x0) / static_cast<float>(y1 - y0);
  if (y2 != y0) s2 = static_cast<float>(x2 - x0) / static_cast<float>(y2 - y0);
  float a = static_cast<float>(x0);
  float b = a;
  for (int y = y0; y <= y1; ++y) {
    draw_line(static_cast<int>(a), y, static_cast<int>(b), y, color);
    a += s1;
    b += s2;
  }
}

void LowLevelRenderer::fill_top_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2,
                                              bool color) {
  float s1 = 0.0f;
  float s2 = 0.0f;
  if (y2 != y0) s1 = static_cast<float>(x2 - x0) / static_cast<float>(y2 - y0);
  if (y2 != y1) s2 = static_cast<float>(x2 - x1) / static_cast<float>(y2 - y1);
  float a = static_cast<float>(x2);
  float b = a;
  for (int y = y2; y > y0; --y) {
    draw_line(static_cast<int>(a), y, static_cast<int>(b), y, color);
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

// ---- Circles, ellipses and arcs ----------------------------------------

void LowLevelRenderer::draw_circle(int cx, int cy, int r, bool color) {
  int x = r;
  int y = 0;
  int err = 0;
  while (x >= y) {
    const Octants o = mirror_eight(x, y);
    for (int k = 0; k < 8; ++k) set_pixel(cx + o.ox[k], cy + o.oy[k], color);
    step_circle_walk(x, y, err);
  }
}

void LowLevelRenderer::draw_filled_circle(int cx, int cy, int r, bool color) {
  const int rr = r * r;
  for (int oy = -r; oy <= r; ++oy) {
    for (int ox = -r; ox <= r; ++ox) {
      if (ox * ox + oy * oy <= rr) set_pixel(cx + ox, cy + oy, color);
    }
  }
}

void LowLevelRenderer::draw_ellipse(int cx, int cy, int rx, int ry, bool color) {
  // Both radii zero would never leave region 1 (its test holds for ever at
  // x = y = 0): that ellipse is the centre alone.
  if (rx == 0 && ry == 0) {
    set_pixel(cx, cy, color);
    return;
  }
  // The decision values grow with the fourth power of the radii, so they
  // are kept in 64 bits; the squares themselves are 32-bit products.
  const long long rx2 = rx * rx;
  const long long ry2 = ry * ry;

  // The four mirrored pixels of the quadrant point (x, y).
  auto plot_four = [&](int x, int y) {
    set_pixel(cx + x, cy + y, color);
    set_pixel(cx - x, cy + y, color);
    set_pixel(cx + x, cy - y, color);
    set_pixel(cx - x, cy - y, color);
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
  const int rx2 = rx * rx;
  const int ry2 = ry * ry;
  const int rxy2 = rx2 * ry2;
  draw_line(cx - rx, cy, cx + rx, cy, color);
  // Each row's half-width is searched downwards from one more than the last
  // row's shrink, which is never below the answer, so the search ends at the
  // widest half-width c with c^2 ry^2 + y^2 rx^2 <= rx^2 ry^2.
  int w = rx;
  int s = 0;
  for (int y = 1; y <= ry; ++y) {
    int c = w - s + 1;
    while (c > 0 && c * c * ry2 + y * y * rx2 > rxy2) c -= 1;
    s = w - c;
    w = c;
    draw_line(cx - w, cy - y, cx + w, cy - y, color);
    draw_line(cx - w, cy + y, cx + w, cy + y, color);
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
        if (lo[p] <= angle[k] && angle[k] <= hi[p]) set_pixel(cx + o.ox[k], cy + o.oy[k], color);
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
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const int k = row * w + col;
      bool bit = ((bitmap[k / 8] >> (7 - k % 8)) & 1) != 0;
      if (invert) bit = !bit;
      if (bit) set_pixel(x + col, y + row, text_color);
    }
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
  for (int col = 0; col < columns; ++col) {
    const unsigned char bits = glyph[col];
    for (int row = 0; row < rows; ++row) {
      if (((bits >> row) & 1) == 0) continue;
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          set_pixel(x + col * scale + dx, y + row * scale + dy, text_color);
        }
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
