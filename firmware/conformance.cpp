// The same drawing on every core: a broad, seeded set of calls of every
// operation, one group of calls per kind, and a checksum of the frame after
// each call folded into one line per group. Built for the host and for the
// Cortex-M cores; the lines must be identical everywhere, which holds the
// cores' integer, single-precision and double-precision arithmetic (filled
// triangles, arcs) to the host's.
//
// Each group is drawn again on the frame turned by each quarter turn, and
// band by band in bands of native rows of several heights: the same calls
// for every band, each band's bytes folded after each call. A line for each
// of those too; and the bands, joined, must hold the frame drawn whole at
// the same turn, or the program says so and fails.
//
// Each random value is drawn in a statement of its own: the order in which
// a call's arguments are evaluated is unspecified, and two compilers may
// well pick different orders.
#include <cstddef>
#include <cstdint>

#include "board/board.h"
#include "fonts/builtin_fonts.h"
#include "renderer/low_level_render.h"
#if PANEL_FIRMWARE_TEXT_FONTS
#include "dejavu_sans_24_runs.h"
#include "text_fonts/dejavu_sans_16.h"
#endif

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

// "PREFIX NAME 0123abcd": a group's name and its checksum in hexadecimal.
void write_line(const char* prefix, const char* name, std::uint32_t value) {
  static const char kDigits[] = "0123456789abcdef";
  char hex[12];
  hex[0] = ' ';
  for (int i = 0; i < 8; ++i) hex[1 + i] = kDigits[(value >> (28 - 4 * i)) & 15u];
  hex[9] = '\n';
  hex[10] = '\0';
  board_write(prefix);
  board_write(name);
  board_write(hex);
}

// Two frames: one whose rows are whole bytes, and one whose width is not a
// multiple of 8, so that rows start mid-byte.
constexpr int kWideWidth = 96;
constexpr int kWideHeight = 64;
constexpr int kOddWidth = 61;
constexpr int kOddHeight = 37;
constexpr int kWideBytes = (kWideWidth * kWideHeight + 7) / 8;
constexpr int kOddBytes = (kOddWidth * kOddHeight + 7) / 8;
unsigned char wide_bytes[kWideBytes];
unsigned char odd_bytes[kOddBytes];
// A band's buffer, and the bands joined into a whole frame.
unsigned char band_bytes[kWideBytes];
unsigned char joined_bytes[kWideBytes];

// How a group is drawn: on the frame turned `quarter_turns` times, whole
// (band_rows 0) or in bands of band_rows native rows. The bands of a turn
// come after the whole frame of that turn, which they are checked against.
struct Layout {
  const char* prefix;
  int quarter_turns;
  int band_rows;
};

const Layout kLayouts[] = {
    {"", 0, 0},
    {"bands 5 ", 0, 5},
    {"bands 16 ", 0, 16},
    {"turned 1 ", 1, 0},
    {"turned 1 bands 7 ", 1, 7},
    {"turned 2 ", 2, 0},
    {"turned 2 bands 40 ", 2, 40},
    {"turned 3 ", 3, 0},
    {"turned 3 bands 1 ", 3, 1},
};

bool bit_of(const unsigned char* bytes, int i) { return ((bytes[i / 8] >> (7 - i % 8)) & 1) != 0; }

// FNV-1a of a frame's pixels, spare bits left out.
std::uint32_t pixels_hash(const unsigned char* bytes, int pixels) {
  std::uint32_t hash = 2166136261u;
  for (int i = 0; i < pixels; i += 8) {
    const int n = pixels - i < 8 ? pixels - i : 8;
    hash ^= bytes[i / 8] & (0xFF00u >> n);
    hash *= 16777619u;
  }
  return hash;
}

// Set when a band layout's joined frame differs from the whole frame.
bool bands_differ = false;

// One group: `calls` drawing calls on each frame, each preceded by a random
// clipping state and followed by folding the frame (or the band) into the
// checksum; once for each layout, each time from the group's seed.
class Group {
 public:
  Group(const char* group_name, std::uint32_t seed, const char* name_prefix = "")
      : prefix(name_prefix), name(group_name), seed_(seed) {}

  template <typename Draw>
  void run(int calls, Draw draw) {
    for (const Layout& layout : kLayouts) {
      Random random(seed_);
      std::uint32_t hash = 2166136261u;
      run_on(wide_bytes, kWideWidth, kWideHeight, layout, random, hash, whole_wide_, calls, draw);
      run_on(odd_bytes, kOddWidth, kOddHeight, layout, random, hash, whole_odd_, calls, draw);
      board_write(layout.prefix);
      write_line(prefix, name, hash);
    }
  }

 private:
  // The calls on one frame, whole or band by band. `whole` holds the pixels'
  // hash of the whole frame last drawn at this turn.
  template <typename Draw>
  void run_on(unsigned char* bytes, int width, int height, const Layout& layout, Random& random,
              std::uint32_t& hash, std::uint32_t& whole, int calls, Draw draw) {
    if (layout.band_rows == 0) {
      LowLevelRenderer r(bytes, width, height);
      r.set_rotation(layout.quarter_turns);
      r.clear_buffer();
      draw_calls(r, random, hash, bytes, (width * height + 7) / 8, calls, draw);
      whole = pixels_hash(bytes, width * height);
      return;
    }
    // Every band draws the same calls: from the same point of the sequence.
    const Random start = random;
    const int rows = layout.band_rows;
    const int band_size = (width * rows + 7) / 8;
    for (int top = 0; top < height; top += rows) {
      random = start;
      LowLevelRenderer r(band_bytes, width, height, top, rows);
      r.set_rotation(layout.quarter_turns);
      r.clear_buffer();
      draw_calls(r, random, hash, band_bytes, band_size, calls, draw);
      for (int i = 0; i < width * rows && top + i / width < height; ++i) {
        const int at = top * width + i;
        const unsigned char mask = static_cast<unsigned char>(0x80u >> (at % 8));
        if (bit_of(band_bytes, i)) {
          joined_bytes[at / 8] |= mask;
        } else {
          joined_bytes[at / 8] &= static_cast<unsigned char>(~mask);
        }
      }
    }
    if (pixels_hash(joined_bytes, width * height) != whole) {
      board_write(layout.prefix);
      board_write(prefix);
      board_write(name);
      board_write(": the bands differ from the whole frame\n");
      bands_differ = true;
    }
  }

  template <typename Draw>
  void draw_calls(LowLevelRenderer& r, Random& random, std::uint32_t& hash,
                  const unsigned char* bytes, int count, int calls, Draw draw) {
    // The logical frame's size, so that each call can reach past every edge.
    const int width = r.logical_width();
    const int height = r.logical_height();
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
      draw(r, random, width, height);
      hash = fold(hash, bytes, count);
    }
  }

  const char* prefix;
  const char* name;
  std::uint32_t seed_;
  std::uint32_t whole_wide_ = 0;
  std::uint32_t whole_odd_ = 0;
};

// A coordinate from well outside the frame on one side to well outside on
// the other.
int coordinate(Random& random, int size) { return random.in(-size / 2, size + size / 2); }

// ---- The calls of each group ---------------------------------------------
//
// Each takes the renderer, the group's random sequence and the frame's size.

// Single pixels, and now and then the whole frame inverted.
void draw_pixels(LowLevelRenderer& r, Random& rnd, int w, int h) {
  const int x = coordinate(rnd, w);
  const int y = coordinate(rnd, h);
  const bool color = rnd.coin();
  r.set_pixel(x, y, color);
  if (rnd.in(0, 40) == 0) r.invert_buffer();
}

void draw_lines(LowLevelRenderer& r, Random& rnd, int w, int h) {
  const int x0 = coordinate(rnd, w);
  const int y0 = coordinate(rnd, h);
  const int x1 = coordinate(rnd, w);
  const int y1 = coordinate(rnd, h);
  const bool color = rnd.coin();
  r.draw_line(x0, y0, x1, y1, color);
}

// Outlined, filled and rounded, of every size down to negative ones.
void draw_rectangles(LowLevelRenderer& r, Random& rnd, int w, int h) {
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
}

// Every quadrant, and the numbers that are none.
void draw_corner_arcs(LowLevelRenderer& r, Random& rnd, int w, int h) {
  const int cx = coordinate(rnd, w);
  const int cy = coordinate(rnd, h);
  const int radius = rnd.in(-2, 40);
  const int quadrant = rnd.in(-1, 4);
  const bool color = rnd.coin();
  r.draw_corner_arc(cx, cy, radius, quadrant, color);
}

void draw_triangles(LowLevelRenderer& r, Random& rnd, int w, int h) {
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
}

// The two halves a filled triangle is made of, called directly.
void draw_flat_triangles(LowLevelRenderer& r, Random& rnd, int w, int h) {
  const int apex_x = coordinate(rnd, w);
  const int apex_y = coordinate(rnd, h);
  const int left = coordinate(rnd, w);
  const int right = coordinate(rnd, w);
  const int depth = rnd.in(1, h);
  const bool color = rnd.coin();
  if (rnd.coin()) {
    r.fill_bottom_flat_triangle(apex_x, apex_y, left, apex_y + depth, right, apex_y + depth, color);
  } else {
    r.fill_top_flat_triangle(left, apex_y - depth, right, apex_y - depth, apex_x, apex_y, color);
  }
}

// From no point up to nine.
void draw_polygons(LowLevelRenderer& r, Random& rnd, int w, int h) {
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
}

void draw_circles(LowLevelRenderer& r, Random& rnd, int w, int h) {
  const int cx = coordinate(rnd, w);
  const int cy = coordinate(rnd, h);
  const int radius = rnd.in(-2, 45);
  const bool color = rnd.coin();
  if (rnd.coin()) {
    r.draw_filled_circle(cx, cy, radius, color);
  } else {
    r.draw_circle(cx, cy, radius, color);
  }
}

void draw_ellipses(LowLevelRenderer& r, Random& rnd, int w, int h) {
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
}

void draw_arcs(LowLevelRenderer& r, Random& rnd, int w, int h) {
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
}

void draw_bitmaps(LowLevelRenderer& r, Random& rnd, int w, int h) {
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
}

// Text: each byte value from 0 to 255 occurs, NUL bytes inside
// pointer-and-length strings among them, at scale 1 and magnified.
void draw_text(LowLevelRenderer& r, Random& rnd, int w, int h, const Font& font) {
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
  r.set_font(&font);
  if (kind == 0) r.draw_string(x, y, text, static_cast<std::size_t>(length), spacing);
  if (kind == 1) r.draw_string(x, y, text, spacing);
  if (kind == 2) r.draw_string_scaled(x, y, text, scale, spacing);
  if (kind == 3) r.draw_char_scaled(x, y, text[0], scale);
  if (kind == 4) r.draw_char_vcol(x, y, text[0]);
}

// Without a font, text draws nothing.
void draw_without_a_font(LowLevelRenderer& r, Random& rnd, int w, int h) {
  const int x = rnd.in(0, w);
  const int y = rnd.in(0, h);
  r.set_font(nullptr);
  r.draw_string(x, y, "nothing to see", 1);
  r.draw_string_scaled(x, y, "nothing", 2, 1);
  r.set_pixel(x, y, true);
}

#if PANEL_FIRMWARE_TEXT_FONTS
// Text at any size: UTF-8 made of ASCII, two- and three-byte code points and
// stray bytes (so ill-formed sequences and code points the font lacks come
// up), drawn, drawn opaque, or laid out in a box.
void draw_utf8_text(LowLevelRenderer& r, Random& rnd, int w, int h, const BitmapFont& font) {
  char text[40];
  int length = 0;
  const int pieces = rnd.in(0, 12);
  for (int i = 0; i < pieces && length < 36; ++i) {
    const int kind = rnd.in(0, 5);
    if (kind <= 2) {
      text[length++] = static_cast<char>(rnd.in(32, 126));
    } else if (kind == 3) {
      const int c = rnd.in(0xA0, 0xFF);
      text[length++] = static_cast<char>(0xC0 | (c >> 6));
      text[length++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (kind == 4) {
      text[length++] = '\xE2';  // U+20AC, the euro sign, or cut short
      text[length++] = '\x82';
      if (rnd.coin()) text[length++] = '\xAC';
    } else {
      text[length++] = static_cast<char>(rnd.next() & 0xFFu);
    }
  }
  text[length] = '\0';
  const std::size_t n = static_cast<std::size_t>(length);
  const int x = rnd.in(-30, w);
  const int y = rnd.in(-10, h + 20);
  const int bw = rnd.in(-4, w);
  const int bh = rnd.in(-4, h);
  const int kind = rnd.in(0, 3);
  const int align = rnd.in(0, 2);
  const bool color = rnd.coin();
  r.set_text_color(color);
  if (kind == 0) r.draw_text(x, y, text, n, font);
  if (kind == 1) r.draw_text_opaque(x, y, text, n, font);
  if (kind >= 2) {
    TextBoxStyle style;
    style.align = static_cast<TextAlign>(align);
    style.ellipsis = kind == 2;
    style.opaque = color;
    r.draw_text_box(x, y, bw, bh, text, n, font, style);
  }
}
#endif

using Calls = void (*)(LowLevelRenderer& r, Random& rnd, int w, int h);

struct ShapeGroup {
  const char* name;
  std::uint32_t seed;
  int calls;  // on each of the two frames
  Calls draw;
};

const ShapeGroup kShapeGroups[] = {
    {"pixels", 0x1001, 400, draw_pixels},
    {"lines", 0x1002, 300, draw_lines},
    {"rectangles", 0x1003, 300, draw_rectangles},
    {"corner_arcs", 0x1004, 200, draw_corner_arcs},
    {"triangles", 0x1005, 300, draw_triangles},
    {"flat_triangles", 0x1006, 200, draw_flat_triangles},
    {"polygons", 0x1007, 200, draw_polygons},
    {"circles", 0x1008, 250, draw_circles},
    {"ellipses", 0x1009, 250, draw_ellipses},
    {"arcs", 0x100A, 200, draw_arcs},
    {"bitmaps", 0x100B, 200, draw_bitmaps},
};

}  // namespace

// One line per group: every shape, then text in each built-in font in the
// order of their table, then text without a font, then text at any size
// where the build has its fonts.
int main() {
  for (const ShapeGroup& group : kShapeGroups) {
    Group(group.name, group.seed).run(group.calls, group.draw);
  }
  std::uint32_t seed = 0x2000;
  for (const NamedFont& named : builtin_fonts) {
    const Font& font = *named.font;
    Group(named.name, seed++, "text ")
        .run(40, [&font](LowLevelRenderer& r, Random& rnd, int w, int h) {
          draw_text(r, rnd, w, h, font);
        });
  }
  Group("no_font", 0x3000).run(20, draw_without_a_font);
#if PANEL_FIRMWARE_TEXT_FONTS
  // An imported font stored plain, and one stored as runs.
  const BitmapFont* const text_fonts[] = {&dejavu_sans_16, &dejavu_sans_24_runs};
  const char* const text_font_names[] = {"dejavu_sans_16", "dejavu_sans_24_runs"};
  for (int i = 0; i < 2; ++i) {
    const BitmapFont& font = *text_fonts[i];
    Group(text_font_names[i], 0x4000u + static_cast<std::uint32_t>(i), "text at any size ")
        .run(60, [&font](LowLevelRenderer& r, Random& rnd, int w, int h) {
          draw_utf8_text(r, rnd, w, h, font);
        });
  }
#endif
  if (bands_differ) return 1;
  board_write("done\n");
  return 0;
}
