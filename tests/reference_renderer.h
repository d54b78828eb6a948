// The renderer's drawing operations in their plainest form, each pixel of a
// shape computed whole and offered to set_pixel one at a time, every span
// drawn through draw_line, nothing cut to the frame beforehand. It is the
// yardstick for the renderer's fast paths: for every input both must leave
// exactly the same bytes. Slow on purpose; used by the comparison tests and
// the fuzzer only.
#ifndef TESTS_REFERENCE_RENDERER_H
#define TESTS_REFERENCE_RENDERER_H

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "renderer/low_level_render.h"

class ReferenceRenderer {
 public:
  using PointList = std::vector<std::pair<int, int>>;

  ReferenceRenderer(unsigned char* frame, int frame_width, int frame_height)
      : buffer(frame), width(frame_width), height(frame_height), clip_w(width), clip_h(height) {}

  void set_clip_rect(int x, int y, int w, int h) {
    clip_x = x;
    clip_y = y;
    clip_w = w;
    clip_h = h;
    clip_enabled = true;
  }
  void set_font(const Font* f) { font = f; }
  void set_text_color(bool color) { text_color = color; }

  bool is_point_in_clip_rect(int x, int y) const {
    if (!clip_enabled) return true;
    return x >= clip_x && x < clip_x + clip_w && y >= clip_y && y < clip_y + clip_h;
  }

  void set_pixel(int x, int y, bool color) {
    if (x < 0 || x >= width || y < 0 || y >= height) return;
    if (!is_point_in_clip_rect(x, y)) return;
    const int i = y * width + x;
    const unsigned char mask = static_cast<unsigned char>(1 << (7 - i % 8));
    if (color) {
      buffer[i / 8] = static_cast<unsigned char>(buffer[i / 8] | mask);
    } else {
      buffer[i / 8] = static_cast<unsigned char>(buffer[i / 8] & ~mask);
    }
  }

  void clear_buffer() {
    for (int i = 0; i < (width * height + 7) / 8; ++i) buffer[i] = 0;
  }
  void invert_buffer() {
    for (int i = 0; i < (width * height + 7) / 8; ++i)
      buffer[i] = static_cast<unsigned char>(~buffer[i]);
  }

  // ---- Lines and rectangles ----

  void draw_line(int x0, int y0, int x1, int y1, bool color) {
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int dy = -(y1 > y0 ? y1 - y0 : y0 - y1);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0;
    int y = y0;
    while (true) {
      set_pixel(x, y, color);
      if (x == x1 && y == y1) return;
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

  void draw_rectangle(int x, int y, int w, int h, bool color) {
    draw_line(x, y, x + w - 1, y, color);
    draw_line(x, y + h - 1, x + w - 1, y + h - 1, color);
    draw_line(x, y, x, y + h - 1, color);
    draw_line(x + w - 1, y, x + w - 1, y + h - 1, color);
  }

  void draw_filled_rectangle(int x, int y, int w, int h, bool color) {
    for (int i = 0; i < h; ++i) draw_line(x, y + i, x + w - 1, y + i, color);
  }

  void draw_rounded_rectangle(int x, int y, int w, int h, int r, bool color) {
    const int smaller = w < h ? w : h;
    if (r > smaller / 2) r = smaller / 2;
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

  void draw_corner_arc(int cx, int cy, int r, int quadrant, bool color) {
    int x = r;
    int y = 0;
    int err = 0;
    while (x >= y) {
      switch (quadrant) {
        case 0:
          set_pixel(cx + x, cy + y, color);
          set_pixel(cx + y, cy + x, color);
          break;
        case 1:
          set_pixel(cx + x, cy - y, color);
          set_pixel(cx + y, cy - x, color);
          break;
        case 2:
          set_pixel(cx - x, cy - y, color);
          set_pixel(cx - y, cy - x, color);
          break;
        case 3:
          set_pixel(cx - x, cy + y, color);
          set_pixel(cx - y, cy + x, color);
          break;
        default:
          break;
      }
      walk_step(x, y, err);
    }
  }

  // ---- Triangles and polygons ----

  void draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool color) {
    draw_line(x0, y0, x1, y1, color);
    draw_line(x1, y1, x2, y2, color);
    draw_line(x2, y2, x0, y0, color);
  }

  void draw_filled_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool color) {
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

  void fill_bottom_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool color) {
    float s1 = 0;
    float s2 = 0;
    if (y1 != y0) s1 = static_cast<float>(x1 - x0) / static_cast<float>(y1 - y0);
    if (y2 != y0) s2 = static_cast<float>(x2 - x0) / static_cast<float>(y2 - y0);
    float a = static_cast<float>(x0);
    float b = static_cast<float>(x0);
    for (int y = y0; y <= y1; ++y) {
      draw_line(static_cast<int>(a), y, static_cast<int>(b), y, color);
      a += s1;
      b += s2;
    }
  }

  void fill_top_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool color) {
    float s1 = 0;
    float s2 = 0;
    if (y2 != y0) s1 = static_cast<float>(x2 - x0) / static_cast<float>(y2 - y0);
    if (y2 != y1) s2 = static_cast<float>(x2 - x1) / static_cast<float>(y2 - y1);
    float a = static_cast<float>(x2);
    float b = static_cast<float>(x2);
    for (int y = y2; y > y0; --y) {
      draw_line(static_cast<int>(a), y, static_cast<int>(b), y, color);
      a -= s1;
      b -= s2;
    }
  }

  void draw_polygon(const PointList& points, bool color) {
    if (points.size() < 3) return;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto& a = points[i];
      const auto& b = points[(i + 1) % points.size()];
      draw_line(a.first, a.second, b.first, b.second, color);
    }
  }

  void draw_filled_polygon(const PointList& points, bool color) {
    if (points.size() < 3) return;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
      draw_filled_triangle(points[0].first, points[0].second, points[i].first, points[i].second,
                           points[i + 1].first, points[i + 1].second, color);
    }
  }

  // ---- Circles, ellipses and arcs ----

  void draw_circle(int cx, int cy, int r, bool color) {
    int x = r;
    int y = 0;
    int err = 0;
    while (x >= y) {
      const int ox[8] = {x, y, -y, -x, -x, -y, y, x};
      const int oy[8] = {y, x, x, y, -y, -x, -x, -y};
      for (int k = 0; k < 8; ++k) set_pixel(cx + ox[k], cy + oy[k], color);
      walk_step(x, y, err);
    }
  }

  void draw_filled_circle(int cx, int cy, int r, bool color) {
    const int rr = r * r;
    for (int oy = -r; oy <= r; ++oy)
      for (int ox = -r; ox <= r; ++ox)
        if (ox * ox + oy * oy <= rr) set_pixel(cx + ox, cy + oy, color);
  }

  void draw_ellipse(int cx, int cy, int rx, int ry, bool color) {
    // Both radii zero would loop for ever; the renderer's choice is the centre.
    if (rx == 0 && ry == 0) {
      set_pixel(cx, cy, color);
      return;
    }
    const long long rx2 = rx * rx;
    const long long ry2 = ry * ry;
    int x = 0;
    int y = ry;
    long long e = 2 * ry2 + rx2 * (1 - 2 * static_cast<long long>(ry));
    while (ry2 * x <= rx2 * y) {
      plot_four(cx, cy, x, y, color);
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
      plot_four(cx, cy, x, y, color);
      if (e >= 0) {
        e += 4 * ry2 * (1 - static_cast<long long>(x));
        x -= 1;
      }
      e += rx2 * (4 * static_cast<long long>(y) + 6);
      y += 1;
    }
  }

  void draw_filled_ellipse(int cx, int cy, int rx, int ry, bool color) {
    const int rx2 = rx * rx;
    const int ry2 = ry * ry;
    const int rxy2 = rx2 * ry2;
    draw_line(cx - rx, cy, cx + rx, cy, color);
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

  void draw_arc(int cx, int cy, int r, int start_angle, int end_angle, bool color) {
    const double pi = 3.141592653589793;
    int a0 = start_angle % 360;
    int a1 = end_angle % 360;
    if (a0 < 0) a0 += 360;
    if (a1 < 0) a1 += 360;
    if (a0 > a1) {
      arc_piece(cx, cy, r, (a0 * pi) / 180, (360 * pi) / 180, color);
      arc_piece(cx, cy, r, (0 * pi) / 180, (a1 * pi) / 180, color);
    } else {
      arc_piece(cx, cy, r, (a0 * pi) / 180, (a1 * pi) / 180, color);
    }
  }

  // ---- Bitmaps and text ----

  void draw_bitmap(const unsigned char* bitmap, int x, int y, int w, int h, bool invert) {
    for (int row = 0; row < h; ++row) {
      for (int col = 0; col < w; ++col) {
        const int k = row * w + col;
        bool bit = ((bitmap[k / 8] >> (7 - k % 8)) & 1) != 0;
        if (invert) bit = !bit;
        if (bit) set_pixel(x + col, y + row, text_color);
      }
    }
  }

  void draw_char_vcol(int x, int y, char ch) {
    const unsigned char* glyph = accept(ch);
    if (glyph == nullptr) return;
    for (int i = 0; i < font->get_bytes_per_char(); ++i)
      for (int j = 0; j < font->get_char_height() && j < 8; ++j)
        if ((glyph[i] >> j) & 1) set_pixel(x + i, y + j, text_color);
  }

  void draw_string(int x, int y, const std::string& text, int spacing) {
    if (font == nullptr) return;
    const int advance = font->get_bytes_per_char() + spacing;
    for (std::size_t i = 0; i < text.size(); ++i)
      draw_char_vcol(x + static_cast<int>(i) * advance, y, text[i]);
  }

  void draw_char_scaled(int x, int y, char ch, int scale) {
    if (scale < 1) scale = 1;
    const unsigned char* glyph = accept(ch);
    if (glyph == nullptr) return;
    for (int col = 0; col < font->get_bytes_per_char(); ++col)
      for (int row = 0; row < font->get_char_height() && row < 8; ++row)
        if ((glyph[col] >> row) & 1)
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
              set_pixel(x + col * scale + dx, y + row * scale + dy, text_color);
  }

  void draw_string_scaled(int x, int y, const char* text, int scale, int spacing) {
    if (font == nullptr) return;
    const int s = scale < 1 ? 1 : scale;
    const int advance = (font->get_bytes_per_char() + spacing) * s;
    for (int i = 0; text[i] != '\0'; ++i) draw_char_scaled(x + i * advance, y, text[i], scale);
  }

 private:
  static void walk_step(int& x, int& y, int& err) {
    if (err <= 0) {
      y += 1;
      err += 2 * y + 1;
    }
    if (err > 0) {
      x -= 1;
      err -= 2 * x + 1;
    }
  }

  void plot_four(int cx, int cy, int x, int y, bool color) {
    set_pixel(cx + x, cy + y, color);
    set_pixel(cx - x, cy + y, color);
    set_pixel(cx + x, cy - y, color);
    set_pixel(cx - x, cy - y, color);
  }

  void arc_piece(int cx, int cy, int r, double lo, double hi, bool color) {
    int x = r;
    int y = 0;
    int err = 0;
    while (x >= y) {
      const int ox[8] = {x, y, -y, -x, -x, -y, y, x};
      const int oy[8] = {y, x, x, y, -y, -x, -x, -y};
      for (int k = 0; k < 8; ++k) {
        double angle = std::atan2(static_cast<double>(oy[k]), static_cast<double>(ox[k]));
        if (angle < 0) angle += 6.283185307179586;
        if (lo <= angle && angle <= hi) set_pixel(cx + ox[k], cy + oy[k], color);
      }
      walk_step(x, y, err);
    }
  }

  // The glyph of `ch` under the acceptance rules, or null when nothing is
  // drawn for it.
  const unsigned char* accept(char ch) const {
    if (font == nullptr) return nullptr;
    const int code = static_cast<signed char>(ch);
    if (code < 32 || code > 127) return nullptr;
    return font->get_char_data(code - 32);
  }

  unsigned char* buffer;
  int width;
  int height;
  const Font* font = nullptr;
  bool clip_enabled = false;
  int clip_x = 0;
  int clip_y = 0;
  int clip_w;
  int clip_h;
  bool text_color = true;
};

#endif  // TESTS_REFERENCE_RENDERER_H
