// The renderer's drawing operations in their plainest form, each pixel of a
// shape computed whole and offered to set_pixel one at a time, every span
// drawn through draw_line, nothing cut to the frame beforehand. It is the
// yardstick for the renderer's fast paths: for every input both must leave
// exactly the same bytes. Slow on purpose; used by the comparison tests and
// the fuzzer only, on inputs whose walks it can afford.
//
// The arithmetic is exact: 64-bit integers for every coordinate and error
// term, 128-bit ones for the ellipse's products and the triangle's split,
// so the forms also define each shape where its values leave the int
// range. Within the int range they are the plain 32-bit steps.
//
// Two operations are written in a form of their own rather than as the
// steps the renderer takes: the outlined ellipse by the decision values of
// its walk, and the rounded rectangle as the union of its edges and corner
// sets, tested pixel by pixel.
#ifndef TESTS_REFERENCE_RENDERER_H
#define TESTS_REFERENCE_RENDERER_H

#include <climits>
#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "renderer/low_level_render.h"

class ReferenceRenderer {
 public:
  using PointList = std::vector<std::pair<int, int>>;
  using Wide = __int128;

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

  bool is_point_in_clip_rect(long long x, long long y) const {
    if (!clip_enabled) return true;
    return x >= clip_x && x < static_cast<long long>(clip_x) + clip_w && y >= clip_y &&
           y < static_cast<long long>(clip_y) + clip_h;
  }

  void set_pixel(long long x, long long y, bool color) {
    if (x < 0 || x >= width || y < 0 || y >= height) return;
    if (!is_point_in_clip_rect(x, y)) return;
    const long long i = y * width + x;
    const unsigned char mask = static_cast<unsigned char>(1 << (7 - i % 8));
    if (color) {
      buffer[i / 8] = static_cast<unsigned char>(buffer[i / 8] | mask);
    } else {
      buffer[i / 8] = static_cast<unsigned char>(buffer[i / 8] & ~mask);
    }
  }

  void clear_buffer() {
    for (long long i = 0; i < byte_count(); ++i) buffer[i] = 0;
  }
  void invert_buffer() {
    for (long long i = 0; i < byte_count(); ++i) buffer[i] = static_cast<unsigned char>(~buffer[i]);
  }

  // ---- Lines and rectangles ----

  void draw_line(long long x0, long long y0, long long x1, long long y1, bool color) {
    const long long dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const long long dy = -(y1 > y0 ? y1 - y0 : y0 - y1);
    const long long sx = x0 < x1 ? 1 : -1;
    const long long sy = y0 < y1 ? 1 : -1;
    long long err = dx + dy;
    long long x = x0;
    long long y = y0;
    while (true) {
      set_pixel(x, y, color);
      if (x == x1 && y == y1) return;
      const long long e2 = 2 * err;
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

  void draw_rectangle(long long x, long long y, long long w, long long h, bool color) {
    draw_line(x, y, x + w - 1, y, color);
    draw_line(x, y + h - 1, x + w - 1, y + h - 1, color);
    draw_line(x, y, x, y + h - 1, color);
    draw_line(x + w - 1, y, x + w - 1, y + h - 1, color);
  }

  void draw_filled_rectangle(long long x, long long y, long long w, long long h, bool color) {
    for (long long i = 0; i < h; ++i) draw_line(x, y + i, x + w - 1, y + i, color);
  }

  // The union of the straight edges between the corners and the four
  // corner sets, each the quarter of the circle walk of radius r that faces
  // away from the rectangle: every step (x, y) of the walk and its
  // transpose (y, x), their signs those of the corner.
  void draw_rounded_rectangle(long long x, long long y, long long w, long long h, long long r,
                              bool color) {
    const long long smaller = w < h ? w : h;
    if (r > smaller / 2) r = smaller / 2;
    if (r < 0) r = 0;
    const long long right = x + w - 1;
    const long long bottom = y + h - 1;
    std::set<std::pair<long long, long long>> outline;
    auto run = [&](long long x0, long long y0, long long x1, long long y1) {
      const long long sx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0;
      const long long sy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
      for (long long px = x0, py = y0;; px += sx, py += sy) {
        outline.insert({px, py});
        if (px == x1 && py == y1) break;
      }
    };
    if (w > 2 * r) {
      run(x + r, y, right - r, y);
      run(x + r, bottom, right - r, bottom);
    }
    if (h > 2 * r) {
      run(x, y + r, x, bottom - r);
      run(right, y + r, right, bottom - r);
    }
    if (r >= 1) {
      struct Corner {
        long long cx, cy;
        int sx, sy;
      };
      const Corner corners[4] = {{x + r, y + r, -1, -1},
                                 {right - r, y + r, 1, -1},
                                 {x + r, bottom - r, -1, 1},
                                 {right - r, bottom - r, 1, 1}};
      for (const auto& step : octant_walk(r)) {
        for (const Corner& c : corners) {
          outline.insert({c.cx + c.sx * step.first, c.cy + c.sy * step.second});
          outline.insert({c.cx + c.sx * step.second, c.cy + c.sy * step.first});
        }
      }
    }
    for (const auto& p : outline) set_pixel(p.first, p.second, color);
  }

  void draw_corner_arc(long long cx, long long cy, long long r, int quadrant, bool color) {
    long long x = r;
    long long y = 0;
    long long err = 0;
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
      const Wide product =
          static_cast<Wide>(static_cast<long long>(y1) - y0) * (static_cast<long long>(x2) - x0);
      const int x3 = static_cast<int>(x0 + product / (static_cast<long long>(y2) - y0));
      fill_bottom_flat_triangle(x0, y0, x1, y1, x3, y1, color);
      fill_top_flat_triangle(x1, y1, x3, y1, x2, y2, color);
    }
  }

  void fill_bottom_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool color) {
    float s1 = 0;
    float s2 = 0;
    if (y1 != y0) s1 = slope(static_cast<long long>(x1) - x0, static_cast<long long>(y1) - y0);
    if (y2 != y0) s2 = slope(static_cast<long long>(x2) - x0, static_cast<long long>(y2) - y0);
    float a = static_cast<float>(x0);
    float b = static_cast<float>(x0);
    for (long long y = y0; y <= y1; ++y) {
      draw_line(truncated(a), y, truncated(b), y, color);
      a += s1;
      b += s2;
    }
  }

  void fill_top_flat_triangle(int x0, int y0, int x1, int y1, int x2, int y2, bool color) {
    float s1 = 0;
    float s2 = 0;
    if (y2 != y0) s1 = slope(static_cast<long long>(x2) - x0, static_cast<long long>(y2) - y0);
    if (y2 != y1) s2 = slope(static_cast<long long>(x2) - x1, static_cast<long long>(y2) - y1);
    float a = static_cast<float>(x2);
    float b = static_cast<float>(x2);
    for (long long y = y2; y > y0; --y) {
      draw_line(truncated(a), y, truncated(b), y, color);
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

  void draw_circle(long long cx, long long cy, long long r, bool color) {
    long long x = r;
    long long y = 0;
    long long err = 0;
    while (x >= y) {
      const long long ox[8] = {x, y, -y, -x, -x, -y, y, x};
      const long long oy[8] = {y, x, x, y, -y, -x, -x, -y};
      for (int k = 0; k < 8; ++k) set_pixel(cx + ox[k], cy + oy[k], color);
      walk_step(x, y, err);
    }
  }

  void draw_filled_circle(long long cx, long long cy, long long r, bool color) {
    const long long rr = r * r;
    for (long long oy = -r; oy <= r; ++oy)
      for (long long ox = -r; ox <= r; ++ox)
        if (ox * ox + oy * oy <= rr) set_pixel(cx + ox, cy + oy, color);
  }

  // Each region by the decision values of its walk (see region_pixels):
  // the flat region's points (x, y) and the steep region's (y, x) as
  // (u, v), mirrored four ways.
  void draw_ellipse(long long cx, long long cy, long long rx, long long ry, bool color) {
    // Both radii zero would loop for ever; the renderer's choice is the centre.
    if (rx == 0 && ry == 0) {
      set_pixel(cx, cy, color);
      return;
    }
    for (const auto& p : region_pixels(ry, rx)) plot_four(cx, cy, p.first, p.second, color);
    for (const auto& p : region_pixels(rx, ry)) plot_four(cx, cy, p.second, p.first, color);
  }

  void draw_filled_ellipse(long long cx, long long cy, long long rx, long long ry, bool color) {
    const Wide rx2 = static_cast<Wide>(rx) * rx;
    const Wide ry2 = static_cast<Wide>(ry) * ry;
    const Wide rxy2 = rx2 * ry2;
    const long long half = rx < 0 ? -rx : rx;
    draw_line(cx - rx, cy, cx + rx, cy, color);
    long long w = rx;
    long long s = 0;
    for (long long y = 1; y <= ry; ++y) {
      long long c = w - s + 1;
      // A c beyond |rx| lies outside whatever the rest; the test is
      // written so, as its products would not fit otherwise.
      while (c > 0 &&
             (c > half || static_cast<Wide>(c) * c * ry2 + static_cast<Wide>(y) * y * rx2 > rxy2)) {
        c -= 1;
      }
      s = w - c;
      w = c;
      draw_line(cx - w, cy - y, cx + w, cy - y, color);
      draw_line(cx - w, cy + y, cx + w, cy + y, color);
    }
  }

  void draw_arc(long long cx, long long cy, long long r, int start_angle, int end_angle,
                bool color) {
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

  void draw_bitmap(const unsigned char* bitmap, long long x, long long y, long long w, long long h,
                   bool invert) {
    for (long long row = 0; row < h; ++row) {
      for (long long col = 0; col < w; ++col) {
        const long long k = row * w + col;
        bool bit = ((bitmap[k / 8] >> (7 - k % 8)) & 1) != 0;
        if (invert) bit = !bit;
        if (bit) set_pixel(x + col, y + row, text_color);
      }
    }
  }

  void draw_char_vcol(long long x, long long y, char ch) {
    const unsigned char* glyph = accept(ch);
    if (glyph == nullptr) return;
    for (int i = 0; i < font->get_bytes_per_char(); ++i)
      for (int j = 0; j < font->get_char_height() && j < 8; ++j)
        if ((glyph[i] >> j) & 1) set_pixel(x + i, y + j, text_color);
  }

  void draw_string(long long x, long long y, const std::string& text, int spacing) {
    if (font == nullptr) return;
    const long long advance = static_cast<long long>(font->get_bytes_per_char()) + spacing;
    for (std::size_t i = 0; i < text.size(); ++i)
      draw_char_vcol(x + static_cast<long long>(i) * advance, y, text[i]);
  }

  void draw_char_scaled(long long x, long long y, char ch, long long scale) {
    if (scale < 1) scale = 1;
    const unsigned char* glyph = accept(ch);
    if (glyph == nullptr) return;
    for (int col = 0; col < font->get_bytes_per_char(); ++col)
      for (int row = 0; row < font->get_char_height() && row < 8; ++row)
        if ((glyph[col] >> row) & 1)
          for (long long dy = 0; dy < scale; ++dy)
            for (long long dx = 0; dx < scale; ++dx)
              set_pixel(x + col * scale + dx, y + row * scale + dy, text_color);
  }

  void draw_string_scaled(long long x, long long y, const char* text, int scale, int spacing) {
    if (font == nullptr || text == nullptr) return;
    const long long s = scale < 1 ? 1 : scale;
    const long long advance = (static_cast<long long>(font->get_bytes_per_char()) + spacing) * s;
    for (long long i = 0; text[i] != '\0'; ++i)
      draw_char_scaled(x + i * advance, y, text[i], scale);
  }

 private:
  long long byte_count() const {
    if (width <= 0 || height <= 0) return 0;
    return (static_cast<long long>(width) * height + 7) / 8;
  }

  static void walk_step(long long& x, long long& y, long long& err) {
    if (err <= 0) {
      y += 1;
      err += 2 * y + 1;
    }
    if (err > 0) {
      x -= 1;
      err -= 2 * x + 1;
    }
  }

  // The steps (x, y) of the octant walk of radius r.
  static std::set<std::pair<long long, long long>> octant_walk(long long r) {
    std::set<std::pair<long long, long long>> steps;
    long long x = r;
    long long y = 0;
    long long err = 0;
    while (x >= y) {
      steps.insert({x, y});
      walk_step(x, y, err);
    }
    return steps;
  }

  void plot_four(long long cx, long long cy, long long x, long long y, bool color) {
    set_pixel(cx + x, cy + y, color);
    set_pixel(cx - x, cy + y, color);
    set_pixel(cx + x, cy - y, color);
    set_pixel(cx - x, cy - y, color);
  }

  // The points (u, v) of one region of the outlined ellipse, whose walk
  // starts at (0, b) and runs while b^2 u <= a^2 v, taken from its decision
  // values instead of its steps. With P = b^2, Q = a^2 the walk's decision
  // value at (u, v) is e(u, v) = 2P(u + 1)^2 + Q(2v^2 - 2v + 1) - 2PQ, and
  // it steps down from v exactly when e(u, v) >= 0. Let M(k) be the largest
  // v >= 1 with e(k, v) < 0 (0 when there is none), M(-1) = b. The walk
  // can fall by one a step at most, so at step u it stands at the highest
  // of M(k - 1) - (u - k) over k <= u: where M falls faster than one a step
  // it lags behind by one a step.
  static std::vector<std::pair<long long, long long>> region_pixels(long long b, long long a) {
    std::vector<std::pair<long long, long long>> points;
    const Wide p = static_cast<Wide>(b) * b;
    const Wide q = static_cast<Wide>(a) * a;
    // A radius of zero or below gives at most the walk's first step, which
    // its loop test may refuse.
    if (b < 1 || a == 0) {
      if (q * b >= 0) points.push_back({0, b});
      return points;
    }
    auto e = [&](long long u, long long v) {
      return 2 * p * (static_cast<Wide>(u) + 1) * (u + 1) +
             q * (2 * static_cast<Wide>(v) * v - 2 * v + 1) - 2 * p * q;
    };
    long long m = b;                // M(u - 1)
    long long highest = LLONG_MIN;  // the highest M(k - 1) + k so far
    for (long long u = 0;; ++u) {
      if (u > 0) {
        while (m > 0 && e(u - 1, m) >= 0) --m;
      }
      if (m + u > highest) highest = m + u;
      const long long v = highest - u;
      if (p * u > q * v) break;
      points.push_back({u, v});
    }
    return points;
  }

  void arc_piece(long long cx, long long cy, long long r, double lo, double hi, bool color) {
    long long x = r;
    long long y = 0;
    long long err = 0;
    while (x >= y) {
      const long long ox[8] = {x, y, -y, -x, -x, -y, y, x};
      const long long oy[8] = {y, x, x, y, -y, -x, -x, -y};
      for (int k = 0; k < 8; ++k) {
        double angle = std::atan2(static_cast<double>(oy[k]), static_cast<double>(ox[k]));
        if (angle < 0) angle += 6.283185307179586;
        if (lo <= angle && angle <= hi) set_pixel(cx + ox[k], cy + oy[k], color);
      }
      walk_step(x, y, err);
    }
  }

  static float slope(long long dx, long long dy) {
    return static_cast<float>(dx) / static_cast<float>(dy);
  }

  // A span end truncated toward zero; an end beyond the int range is off
  // every frame, and is held at the range's edge.
  static long long truncated(float v) {
    if (v >= 2147483647.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<long long>(v);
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
