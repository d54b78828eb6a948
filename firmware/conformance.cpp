// The same drawing on every core: a broad, seeded set of calls of every
// operation, one group of calls per kind, and a checksum of the frame after
// each call folded into one line per group. Built for the host and for the
// Cortex-M cores; the lines must be identical everywhere, which holds the
// cores' integer, single-precision and double-precision arithmetic (filled
// triangles, arcs) to the host's.
//
// Each random value is drawn in a statement of its own: the order in which
// a call's arguments are evaluated is unspecified, and two compilers may
// well pick different orders.
#include <cstddef>
#include <cstdint>

#include "board/board.h"
#include "renderer/low_level_render.h"

namespace {

// xorshift32: small, fast, and the same sequence on every core.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state(seed) {}

  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }

  // A value from lo to hi, both included.
  int in(int lo, int hi) {
    const std::uint32_t span = static_cast<std::uint32_t>(hi - lo) + 1u;
    return lo + static_cast<int>(next() % span);
  }

  bool coin() { return (next() & 1u) != 0; }

 private:
  std::uint32_t state;
};

// FNV-1a over the frame's bytes, folded into the group's running value.
std::uint32_t fold(std::uint32_t hash, const unsigned char* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= 16777619u;
  }
  return hash;
}

void write_line(const char* name, std::uint32_t value) {
  static const char kDigits[] = "0123456789abcdef";
  char hex[12];
  hex[0] = ' ';
  for (int i = 0; i < 8; ++i) hex[1 + i] = kDigits[(value >> (28 - 4 * i)) & 15u];
  hex[9] = '\n';
  hex[10] = '\0';
  board_write(name);
  board_write(hex);
}

// Two frames: one whose rows are whole bytes, and one whose width is not a
// multiple of 8, so that rows start mid-byte.
constexpr int kWideWidth = 96;
constexpr int kWideHeight = 64;
constexpr int kOddWidth = 61;
constexpr int kOddHeight = 37;
unsigned char wide_bytes[(kWideWidth * kWideHeight + 7) / 8];
unsigned char odd_bytes[(kOddWidth * kOddHeight + 7) / 8];

// One group: `calls` drawing calls on each frame, each preceded by a random
// clipping state and followed by folding the frame into the checksum.
class Group {
 public:
  Group(const char* group_name, std::uint32_t seed) : name(group_name), random(seed) {}

  template <typename Draw>
  void run(int calls, Draw draw) {
    run_on(wide_bytes, kWideWidth, kWideHeight, calls, draw);
    run_on(odd_bytes, kOddWidth, kOddHeight, calls, draw);
    write_line(name, hash);
  }

 private:
  template <typename Draw>
  void run_on(unsigned char* bytes, int width, int height, int calls, Draw draw) {
    LowLevelRenderer r(bytes, width, height);
    r.clear_buffer();
    for (int i = 0; i < calls; ++i) {
      const int clip = random.in(0, 3);
      if (clip == 0) {
        const int cx = random.in(-8, width);
        const int cy = random.in(-8, height);
        const int cw = random.in(-4, width);
        const int ch = random.in(-4, height);
        r.set_clip_rect(cx, cy, cw, ch);
      } else if (clip == 1) {
        r.reset_clip_rect();
      }
      // The frame's own size, so that each call can reach past every edge.
      draw(r, random, width, height);
      hash = fold(hash, bytes, (width * height + 7) / 8);
    }
  }

  const char* name;
  Random random;
  std::uint32_t hash = 2166136261u;
};

// A coordinate from well outside the frame on one side to well outside on
// the other.
int coordinate(Random& random, int size) { return random.in(-size / 2, size + size / 2); }

struct NamedFont {
  const char* name;
  const Font* font;
};

const NamedFont kFonts[] = {
    {"text 5x5", &font_5x5_obj},
    {"text 7linedigital", &font_7linedigital_obj},
    {"text acme_5_outlines", &font_acme_5_outlines_obj},
    {"text aztech", &font_aztech_obj},
    {"text BMplain", &font_BMplain_obj},
    {"text BMSPA", &font_BMSPA_obj},
    {"text Blokus", &font_Blokus_obj},
    {"text bubblesstandard", &font_bubblesstandard_obj},
    {"text Commo_Monospaced", &font_Commo_Monospaced_obj},
    {"text crackers", &font_crackers_obj},
    {"text formplex12", &font_formplex12_obj},
    {"text haiku", &font_haiku_obj},
    {"text HISKYF21", &font_HISKYF21_obj},
    {"text homespun", &font_homespun_obj},
    {"text HUNTER", &font_HUNTER_obj},
    {"text m38", &font_m38_obj},
    {"text Minimum", &font_Minimum_obj},
    {"text Minimum_1", &font_Minimum_1_obj},
    {"text pzim3x5", &font_pzim3x5_obj},
    {"text Raumsond", &font_Raumsond_obj},
    {"text renew", &font_renew_obj},
    {"text sloth", &font_sloth_obj},
    {"text SUPERDIG", &font_SUPERDIG_obj},
    {"text tama_mini02", &font_tama_mini02_obj},
    {"text zxpix", &font_zxpix_obj},
};
constexpr int kFontCount = sizeof kFonts / sizeof kFonts[0];

}  // namespace

int main() {
  Group("pixels", 0x1001).run(400, [](LowLevelRenderer& r, Random& rnd, int w, int h) {
    const int x = coordinate(rnd, w);
    const int y = coordinate(rnd, h);
    const bool color = rnd.coin();
    r.set_pixel(x, y, color);
    if (rnd.in(0, 40) == 0) r.invert_buffer();
  });

  Group("lines", 0x1002).run(300, [](LowLevelRenderer& r, Random& rnd, int w, int h) {
    const int x0 = coordinate(rnd, w);
    const int y0 = coordinate(rnd, h);
    const int x1 = coordinate(rnd, w);
    const int y1 = coordinate(rnd, h);
    const bool color = rnd.coin();
    r.draw_line(x0, y0, x1, y1, color);
  });

  Group("rectangles", 0x1003).run(300, [](LowLevelRenderer& r, Random& rnd, int w, int h) {
    const int kind = rnd.in(0, 2);
    const int x = coordinate(rnd, w);
    const int y = coordinate(rnd, h);
    const int rw = rnd.in(-6, w);
    const int rh = rnd.in(-6, h);
    const int radius = rnd.in(-3, 20);
    const bool color = rnd.coin();
    if (kind == 0) r.draw_rectangle(x, y, rw, rh, color);
    if (kind == 1) r.draw_filled_rectangle(x, y, rw, rh, color);
    if (kind == 2) r.draw_rounded_rectangle(x, y, rw, rh, radius, color);
  });

  Group("corner_arcs", 0x1004).run(200, [](LowLevelRenderer& r, Random& rnd, int w, int h) {
    const int cx = coordinate(rnd, w);
    const int cy = coordinate(rnd, h);
    const int radius = rnd.in(-2, 40);
    const int quadrant = rnd.in(-1, 4);
    const bool color = rnd.coin();
    r.draw_corner_arc(cx, cy, radius, quadrant, color);
  });

  Group("triangles", 0x1005).run(300, [](LowLevelRenderer& r, Random& rnd, int w, int h) {
    const int x0 = coordinate(rnd, w);
    const int y0 = coordinate(rnd, h);
    const int x1 = coordinate(rnd, w);
    int y1 = coordinate(rnd, h);
    const int x2 = coordinate(rnd, w);
    int y2 = coordinate(rnd, h);
    // Shared rows are the cases with their own rules; make them common.
    const int shape = rnd.in(0, 5);
    if (shape == 0) y1 = y0;
    if (shape == 1) y2 = y1;
    if (shape == 2) y2 = y0;
    const bool color = rnd.coin();
    if (rnd.coin()) {
      r.draw_filled_triangle(x0, y0, x1, y1, x2, y2, color);
    } else {
      r.draw_triangle(x0, y0, x1, y1, x2, y2, color);
    }
  });

  Group("flat_triangles", 0x1006).run(200, [](LowLevelRenderer& r, Random& rnd, int w, int h) {
    const int apex_x = coordinate(rnd, w);
    const int apex_y = coordinate(rnd, h);
    const int left = coordinate(rnd, w);
    const int right = coordinate(rnd, w);
    const int depth = rnd.in(1, h);
    const bool color = rnd.coin();
    if (rnd.coin()) {
      r.fill_bottom_flat_triangle(apex_x, apex_y, left, apex_y + depth, right, apex_y + depth,
                                  color);
    } else {
      r.fill_top_flat_triangle(left, apex_y - depth, right, apex_y - depth, apex_x, apex_y, color);
    }
  });

  Group("polygons", 0x1007).run(200, [](LowLevelRenderer& r, Random& rnd, int w, int h) {
    LowLevelRenderer::Point points[9];
    const int count = rnd.in(0, 9);
    for (int i = 0; i < count; ++i) {
      const int x = coordinate(rnd, w);
      const int y = coordinate(rnd, h);
      points[i] = LowLevelRenderer::Point(x, y);
    }
    const bool color = rnd.coin();
    const std::size_t n = static_cast<std::size_t>(count);
    if (rnd.coin()) {
      r.draw_filled_polygon(points, n, color);
    } else {
      r.draw_polygon(points, n, color);
    }
  });

  Group("circles", 0x1008).run(250, [](LowLevelRenderer& r, Random& rnd, int w, int h) {
    const int cx = coordinate(rnd, w);
    const int cy = coordinate(rnd, h);
    const int radius = rnd.in(-2, 45);
    const bool color = rnd.coin();
    if (rnd.coin()) {
      r.draw_filled_circle(cx, cy, radius, color);
    } else {
      r.draw_circle(cx, cy, radius, color);
    }
  });

  Group("ellipses", 0x1009).run(250, [](LowLevelRenderer& r, Random& rnd, int w, int h) {
    const int cx = coordinate(rnd, w);
    const int cy = coordinate(rnd, h);
    const int rx = rnd.in(-3, 50);
    const int ry = rnd.in(-3, 40);
    const bool color = rnd.coin();
    if (rnd.coin()) {
      r.draw_filled_ellipse(cx, cy, rx, ry, color);
    } else {
      r.draw_ellipse(cx, cy, rx, ry, color);
    }
  });

  Group("arcs", 0x100A).run(200, [](LowLevelRenderer& r, Random& rnd, int w, int h) {
    const int cx = coordinate(rnd, w);
    const int cy = coordinate(rnd, h);
    const int radius = rnd.in(-1, 45);
    // Whole turns and negative angles as well as the plain range; every
    // multiple of 45 degrees from time to time, where pixels lie exactly on
    // the ends of an arc.
    int start = rnd.in(-400, 760);
    int end = rnd.in(-400, 760);
    if (rnd.in(0, 2) == 0) start = rnd.in(-8, 16) * 45;
    if (rnd.in(0, 2) == 0) end = rnd.in(-8, 16) * 45;
    const bool color = rnd.coin();
    r.draw_arc(cx, cy, radius, start, end, color);
  });

  Group("bitmaps", 0x100B).run(200, [](LowLevelRenderer& r, Random& rnd, int w, int h) {
    unsigned char bitmap[64];
    for (unsigned char& b : bitmap) b = static_cast<unsigned char>(rnd.next() & 0xFFu);
    const int x = coordinate(rnd, w);
    const int y = coordinate(rnd, h);
    const int bw = rnd.in(-2, 23);
    const int bh = rnd.in(-2, 22);
    const bool invert = rnd.coin();
    const bool color = rnd.coin();
    r.set_text_color(color);
    // Never read past the 64 bytes: (w * h + 7) / 8 must fit.
    if (bw * bh <= 64 * 8) r.draw_bitmap(bitmap, x, y, bw, bh, invert);
  });

  // Text in every font: each byte value from 0 to 255 occurs, NUL bytes
  // inside pointer-and-length strings among them, at scale 1 and magnified.
  for (int f = 0; f < kFontCount; ++f) {
    Group(kFonts[f].name, 0x2000u + static_cast<std::uint32_t>(f))
        .run(40, [f](LowLevelRenderer& r, Random& rnd, int w, int h) {
          char text[24];
          const int length = rnd.in(0, 23);
          // Half the bytes printable, so that most cells draw a glyph.
          for (int i = 0; i < length; ++i) {
            const bool printable = rnd.coin();
            if (printable) {
              text[i] = static_cast<char>(rnd.in(32, 127));
            } else {
              text[i] = static_cast<char>(rnd.next() & 0xFFu);
            }
          }
          text[length] = '\0';
          const int x = rnd.in(-20, w);
          const int y = rnd.in(-10, h);
          const int spacing = rnd.in(-3, 4);
          const int scale = rnd.in(-1, 4);
          const int kind = rnd.in(0, 4);
          const bool color = rnd.coin();
          r.set_text_color(color);
          r.set_font(kFonts[f].font);
          if (kind == 0) r.draw_string(x, y, text, static_cast<std::size_t>(length), spacing);
          if (kind == 1) r.draw_string(x, y, text, spacing);
          if (kind == 2) r.draw_string_scaled(x, y, text, scale, spacing);
          if (kind == 3) r.draw_char_scaled(x, y, text[0], scale);
          if (kind == 4) r.draw_char_vcol(x, y, text[0]);
        });
  }

  // Without a font, text draws nothing.
  Group("no_font", 0x3000).run(20, [](LowLevelRenderer& r, Random& rnd, int w, int h) {
    const int x = rnd.in(0, w);
    const int y = rnd.in(0, h);
    r.set_font(nullptr);
    r.draw_string(x, y, "nothing to see", 1);
    r.draw_string_scaled(x, y, "nothing", 2, 1);
    r.set_pixel(x, y, true);
  });

  board_write("done\n");
  return 0;
}
