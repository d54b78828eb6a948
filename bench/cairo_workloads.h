// The same workloads as workloads.h drawn with cairo on its one-bit (A1)
// image surface of 400 x 300, antialiasing off, for a side-by-side figure.
// The pixels are close to ours, not equal: cairo fills by pixel centres and
// strokes with a pen one pixel wide. The text is drawn as cairo has no
// fonts of ours: one A1 mask per glyph, made once, and one mask call per
// character.
#ifndef BENCH_CAIRO_WORKLOADS_H
#define BENCH_CAIRO_WORKLOADS_H

#include <cairo.h>

#include <cstdint>
#include <string>

#include "assets/girl_at_desk.h"
#include "bench/workloads.h"
#include "renderer/low_level_render.h"

namespace cairo_workloads {

// Sets pixel (x, y) of an A1 surface's data: cairo keeps A1 pixels in
// native 32-bit words, the first pixel of a word in its low bit on a
// little-endian machine and in its high bit on a big-endian one.
inline void set_a1_pixel(unsigned char* data, int stride, int x, int y) {
  auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  row[x / 32] |= std::uint32_t{1} << (x % 32);
#else
  row[x / 32] |= std::uint32_t{1} << (31 - x % 32);
#endif
}

// An A1 surface holding a bitmap in our packing (1 bits inked).
inline cairo_surface_t* a1_from_bitmap(const unsigned char* bits, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A1, w, h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int k = y * w + x;
      if ((bits[k / 8] >> (7 - k % 8)) & 1) set_a1_pixel(data, stride, x, y);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// The frame, its drawing context, and what the workloads draw from.
struct Surface {
  Surface() {
    target = cairo_image_surface_create(CAIRO_FORMAT_A1, workloads::kWidth, workloads::kHeight);
    cr = cairo_create(target);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 1.0);
    picture = a1_from_bitmap(girl_at_desk, kGirlAtDeskWidth, kGirlAtDeskHeight);
    const Font& font = font_SUPERDIG_obj;
    const int columns = font.get_bytes_per_char();
    for (int g = 0; g < 96; ++g) {
      glyphs[g] = cairo_image_surface_create(CAIRO_FORMAT_A1, columns, 8);
      cairo_surface_flush(glyphs[g]);
      unsigned char* data = cairo_image_surface_get_data(glyphs[g]);
      const int stride = cairo_image_surface_get_stride(glyphs[g]);
      const unsigned char* glyph = font.get_char_data(g);
      for (int c = 0; c < columns; ++c)
        for (int row = 0; row < 8; ++row)
          if ((glyph[c] >> row) & 1) set_a1_pixel(data, stride, c, row);
      cairo_surface_mark_dirty(glyphs[g]);
    }
  }
  ~Surface() {
    for (cairo_surface_t* g : glyphs) cairo_surface_destroy(g);
    cairo_surface_destroy(picture);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  cairo_surface_t* target;
  cairo_t* cr;
  cairo_surface_t* picture;
  cairo_surface_t* glyphs[96];
};

constexpr double kTurn = 6.283185307179586;

inline void bitmap_at_origin(Surface& s) { cairo_mask_surface(s.cr, s.picture, 0, 0); }

inline void random_lines_1000(Surface& s) {
  for (const workloads::Line& l : workloads::random_lines()) {
    cairo_move_to(s.cr, l.x0 + 0.5, l.y0 + 0.5);
    cairo_line_to(s.cr, l.x1 + 0.5, l.y1 + 0.5);
    cairo_stroke(s.cr);
  }
}

inline void filled_circle_centre(Surface& s) {
  cairo_arc(s.cr, 200.5, 150.5, 100.5, 0, kTurn);
  cairo_fill(s.cr);
}

inline void circle_r140(Surface& s) {
  cairo_arc(s.cr, 200.5, 150.5, 140, 0, kTurn);
  cairo_stroke(s.cr);
}

inline void filled_triangle_half(Surface& s) {
  cairo_move_to(s.cr, 0, 0);
  cairo_line_to(s.cr, 400, 0);
  cairo_line_to(s.cr, 0, 300);
  cairo_close_path(s.cr);
  cairo_fill(s.cr);
}

inline void text_5x54(Surface& s) {
  int y = 20;
  for (const std::string& line : workloads::text_lines()) {
    int x = 10;
    for (char ch : line) {
      cairo_mask_surface(s.cr, s.glyphs[ch - 32], x, y);
      x += 7;
    }
    y += 10;
  }
}

inline void filled_circle_corner(Surface& s) {
  cairo_arc(s.cr, 0.5, 0.5, 100.5, 0, kTurn);
  cairo_fill(s.cr);
}

struct Workload {
  const char* name;
  void (*draw)(Surface&);
};

inline const Workload kWorkloads[] = {
    {"W1", bitmap_at_origin},     {"W2", random_lines_1000},    {"W3", filled_circle_centre},
    {"W4", circle_r140},          {"W5", filled_triangle_half}, {"W6", text_5x54},
    {"W7", filled_circle_corner},
};

}  // namespace cairo_workloads

#endif  // BENCH_CAIRO_WORKLOADS_H
