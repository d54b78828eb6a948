// Drawing calls as data, for the tests that draw the same calls in several
// ways and compare the results: every public drawing call of the renderer,
// the calls that change its state (clipping, font, text color) and the
// whole-buffer calls, each with its arguments in an array. A scene is a list
// of calls, drawn in order by apply().
#ifndef TESTS_DRAWING_CALLS_H
#define TESTS_DRAWING_CALLS_H

#include <initializer_list>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "renderer/low_level_render.h"
#include "tests/reference_renderer.h"

namespace drawing_calls {

enum class Kind {
  kPixel,
  kLine,
  kRectangle,
  kFilledRectangle,
  kRoundedRectangle,
  kCornerArc,
  kTriangle,
  kFilledTriangle,
  kBottomFlat,
  kTopFlat,
  kPolygon,
  kFilledPolygon,
  kCircle,
  kFilledCircle,
  kEllipse,
  kFilledEllipse,
  kArc,
  kBitmap,
  kChar,
  kString,
  kCharScaled,
  kStringScaled,
  // Text at any size, in a BitmapFont: only the renderer has these.
  kText,
  kTextOpaque,
  kTextBox,
  // State and the whole buffer.
  kClip,
  kResetClip,
  kClear,
  kInvert,
};
constexpr int kShapeKinds = static_cast<int>(Kind::kStringScaled) + 1;
constexpr int kKinds = static_cast<int>(Kind::kInvert) + 1;

// Glyphs of a made-up font: 96 glyphs of up to 8 columns, varied bits.
inline const std::vector<unsigned char>& odd_glyphs() {
  static const std::vector<unsigned char> glyphs = [] {
    std::vector<unsigned char> g(96 * 8);
    std::mt19937 random(77);
    for (unsigned char& b : g) b = static_cast<unsigned char>(random());
    return g;
  }();
  return glyphs;
}

// One call with everything it needs. a[] holds the integer arguments in the
// order of the operation's parameters.
struct Call {
  Kind kind = Kind::kLine;
  int a[7] = {};
  bool color = true;
  std::vector<std::pair<int, int>> points;
  std::vector<unsigned char> bitmap;  // exactly (w * h + 7) / 8 bytes
  bool invert = false;
  std::string text;
  // The font of the built-in kinds: a built-in one, or the made-up glyphs
  // with this geometry when null.
  const Font* builtin = &font_5x5_obj;
  int glyph_count = 0;
  int glyph_width = 0;
  int glyph_height = 0;
  // The font of text at any size.
  const BitmapFont* text_font = nullptr;
};

using Scene = std::vector<Call>;

// Whether only the renderer can make the call.
inline bool needs_renderer(const Call& c) {
  return c.kind == Kind::kText || c.kind == Kind::kTextOpaque || c.kind == Kind::kTextBox ||
         c.kind == Kind::kResetClip;
}

inline Call make(Kind kind, std::initializer_list<int> args, bool color = true) {
  Call c;
  c.kind = kind;
  c.color = color;
  int i = 0;
  for (int v : args) c.a[i++] = v;
  return c;
}

inline Call polygon(Kind kind, std::vector<std::pair<int, int>> points) {
  Call c;
  c.kind = kind;
  c.points = std::move(points);
  return c;
}

inline Call bitmap(int x, int y, int w, int h, bool invert, unsigned seed) {
  Call c = make(Kind::kBitmap, {x, y, w, h});
  c.invert = invert;
  const int bytes = w > 0 && h > 0 ? (w * h + 7) / 8 : 0;
  std::mt19937 random(seed);
  for (int i = 0; i < bytes; ++i) c.bitmap.push_back(static_cast<unsigned char>(random()));
  return c;
}

inline Call text(Kind kind, std::initializer_list<int> args, std::string s, const Font* font) {
  Call c = make(kind, args);
  c.text = std::move(s);
  c.builtin = font;
  return c;
}

inline Call odd_text(Kind kind, std::initializer_list<int> args, std::string s, int count,
                     int width, int height) {
  Call c = make(kind, args);
  c.text = std::move(s);
  c.builtin = nullptr;
  c.glyph_count = count;
  c.glyph_width = width;
  c.glyph_height = height;
  return c;
}

// draw_text (kText, kTextOpaque: x, baseline) and draw_text_box (kTextBox:
// x, y, w, h, align, ellipsis).
inline Call font_text(Kind kind, std::initializer_list<int> args, std::string s,
                      const BitmapFont& font) {
  Call c = make(kind, args);
  c.text = std::move(s);
  c.text_font = &font;
  return c;
}

// Makes the call on `r`, a LowLevelRenderer or a ReferenceRenderer. The
// reference knows neither text at any size nor reset_clip_rect: a scene
// with those is drawn by the renderer alone (needs_renderer).
template <typename Renderer>
void apply(Renderer& r, const Call& c) {
  const int* a = c.a;
  const bool color = c.color;
  const Font odd(odd_glyphs().data(), c.glyph_count, c.glyph_width, c.glyph_height);
  const Font* font = c.builtin != nullptr ? c.builtin : &odd;
  switch (c.kind) {
    case Kind::kPixel:
      r.set_pixel(a[0], a[1], color);
      break;
    case Kind::kLine:
      r.draw_line(a[0], a[1], a[2], a[3], color);
      break;
    case Kind::kRectangle:
      r.draw_rectangle(a[0], a[1], a[2], a[3], color);
      break;
    case Kind::kFilledRectangle:
      r.draw_filled_rectangle(a[0], a[1], a[2], a[3], color);
      break;
    case Kind::kRoundedRectangle:
      r.draw_rounded_rectangle(a[0], a[1], a[2], a[3], a[4], color);
      break;
    case Kind::kCornerArc:
      r.draw_corner_arc(a[0], a[1], a[2], a[3], color);
      break;
    case Kind::kTriangle:
      r.draw_triangle(a[0], a[1], a[2], a[3], a[4], a[5], color);
      break;
    case Kind::kFilledTriangle:
      r.draw_filled_triangle(a[0], a[1], a[2], a[3], a[4], a[5], color);
      break;
    case Kind::kBottomFlat:
      // Vertices 1 and 2 share the bottom row a[3], the apex row a[1] above.
      r.fill_bottom_flat_triangle(a[0], a[1], a[2], a[3], a[4], a[3], color);
      break;
    case Kind::kTopFlat:
      // Vertices 0 and 1 share the top row a[1], the apex row a[3] below.
      r.fill_top_flat_triangle(a[0], a[1], a[2], a[1], a[4], a[3], color);
      break;
    case Kind::kPolygon:
      r.draw_polygon(c.points, color);
      break;
    case Kind::kFilledPolygon:
      r.draw_filled_polygon(c.points, color);
      break;
    case Kind::kCircle:
      r.draw_circle(a[0], a[1], a[2], color);
      break;
    case Kind::kFilledCircle:
      r.draw_filled_circle(a[0], a[1], a[2], color);
      break;
    case Kind::kEllipse:
      r.draw_ellipse(a[0], a[1], a[2], a[3], color);
      break;
    case Kind::kFilledEllipse:
      r.draw_filled_ellipse(a[0], a[1], a[2], a[3], color);
      break;
    case Kind::kArc:
      r.draw_arc(a[0], a[1], a[2], a[3], a[4], color);
      break;
    case Kind::kBitmap:
      r.set_text_color(color);
      r.draw_bitmap(c.bitmap.empty() ? nullptr : c.bitmap.data(), a[0], a[1], a[2], a[3], c.invert);
      break;
    case Kind::kChar:
      r.set_text_color(color);
      r.set_font(font);
      r.draw_char_vcol(a[0], a[1], c.text.empty() ? 'A' : c.text[0]);
      break;
    case Kind::kString:
      r.set_text_color(color);
      r.set_font(font);
      r.draw_string(a[0], a[1], c.text, a[2]);
      break;
    case Kind::kCharScaled:
      r.set_text_color(color);
      r.set_font(font);
      r.draw_char_scaled(a[0], a[1], c.text.empty() ? 'A' : c.text[0], a[2]);
      break;
    case Kind::kStringScaled:
      r.set_text_color(color);
      r.set_font(font);
      r.draw_string_scaled(a[0], a[1], c.text.c_str(), a[2], a[3]);
      break;
    case Kind::kClip:
      r.set_clip_rect(a[0], a[1], a[2], a[3]);
      break;
    case Kind::kClear:
      r.clear_buffer();
      break;
    case Kind::kInvert:
      r.invert_buffer();
      break;
    case Kind::kText:
    case Kind::kTextOpaque:
    case Kind::kTextBox:
    case Kind::kResetClip:
      if constexpr (std::is_same_v<Renderer, LowLevelRenderer>) {
        r.set_text_color(color);
        if (c.kind == Kind::kText)
          r.draw_text(a[0], a[1], c.text.data(), c.text.size(), *c.text_font);
        if (c.kind == Kind::kTextOpaque) {
          r.draw_text_opaque(a[0], a[1], c.text.data(), c.text.size(), *c.text_font);
        }
        if (c.kind == Kind::kTextBox) {
          TextBoxStyle style;
          style.align = static_cast<TextAlign>(a[4] % 3);
          style.ellipsis = a[5] % 2 != 0;
          style.opaque = a[5] % 3 == 0;
          r.draw_text_box(a[0], a[1], a[2], a[3], c.text.data(), c.text.size(), *c.text_font,
                          style);
        }
        if (c.kind == Kind::kResetClip) r.reset_clip_rect();
      }
      break;
  }
}

template <typename Renderer>
void apply(Renderer& r, const Scene& scene) {
  for (const Call& c : scene) apply(r, c);
}

inline bool needs_renderer(const Scene& scene) {
  for (const Call& c : scene) {
    if (needs_renderer(c)) return true;
  }
  return false;
}

// A random call of any kind, its coordinates around a frame of up to about
// w x h pixels: most cross an edge, some lie far off. `text_fonts` are the
// BitmapFonts that text at any size picks from (none: no such calls).
inline Call random_call(std::mt19937& random, int w, int h,
                        const std::vector<const BitmapFont*>& text_fonts) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  auto x_at = [&] { return pick(-w / 2 - 4, w + w / 2 + 4); };
  auto y_at = [&] { return pick(-h / 2 - 4, h + h / 2 + 4); };
  int kind_number = pick(0, kKinds - 1);
  if (text_fonts.empty() && kind_number >= static_cast<int>(Kind::kText) &&
      kind_number <= static_cast<int>(Kind::kTextBox)) {
    kind_number = static_cast<int>(Kind::kLine);
  }
  const Kind kind = static_cast<Kind>(kind_number);
  Call c;
  c.kind = kind;
  c.color = pick(0, 1) == 1;
  c.a[0] = x_at();
  c.a[1] = y_at();
  c.a[2] = x_at();
  c.a[3] = y_at();
  c.a[4] = x_at();
  c.a[5] = y_at();
  switch (kind) {
    case Kind::kRectangle:
    case Kind::kFilledRectangle:
      c.a[2] = pick(-6, w + 6);
      c.a[3] = pick(-6, h + 6);
      break;
    case Kind::kRoundedRectangle:
      c.a[2] = pick(-6, w + 6);
      c.a[3] = pick(-6, h + 6);
      c.a[4] = pick(-3, 20);
      break;
    case Kind::kCornerArc:
      c.a[2] = pick(-2, 30);
      c.a[3] = pick(-1, 4);
      break;
    case Kind::kBottomFlat:
    case Kind::kTopFlat:
      // The fills are specified for a row below the apex (above it for the
      // flat-bottom one): the divisor is then never zero.
      c.a[3] = c.a[1] + pick(1, h + 10);
      break;
    case Kind::kFilledTriangle:
      // Shared rows have rules of their own; make them common.
      if (pick(0, 3) == 0) c.a[3] = c.a[1];
      if (pick(0, 3) == 0) c.a[5] = c.a[3];
      break;
    case Kind::kPolygon:
    case Kind::kFilledPolygon:
      for (int i = pick(0, 9); i > 0; --i) c.points.push_back({x_at(), y_at()});
      break;
    case Kind::kCircle:
    case Kind::kFilledCircle:
    case Kind::kArc:
      c.a[2] = pick(-2, 45);
      c.a[3] = pick(0, 3) == 0 ? pick(-8, 16) * 45 : pick(-800, 800);
      c.a[4] = pick(0, 3) == 0 ? pick(-8, 16) * 45 : pick(-800, 800);
      break;
    case Kind::kEllipse:
    case Kind::kFilledEllipse:
      c.a[2] = pick(-25, 40);
      c.a[3] = pick(-25, 40);
      break;
    case Kind::kBitmap: {
      const int bw = pick(-2, 2 * w + 20);
      const int bh = pick(-2, h + 10);
      const bool invert = pick(0, 1) == 1;
      const bool color = c.color;
      c = bitmap(x_at(), y_at(), bw, bh, invert, random());
      c.color = color;
      break;
    }
    case Kind::kChar:
    case Kind::kString:
    case Kind::kCharScaled:
    case Kind::kStringScaled: {
      for (int i = pick(0, 12); i > 0; --i) c.text += static_cast<char>(pick(1, 255));
      c.a[2] = kind == Kind::kString ? pick(-9, 9) : pick(-1, 5);
      c.a[3] = pick(-9, 9);
      if (pick(0, 3) == 0) {
        c.builtin = nullptr;
        c.glyph_count = pick(0, 96);
        c.glyph_width = pick(1, 8);
        c.glyph_height = pick(0, 40);
      } else {
        const Font* fonts[] = {&font_5x5_obj, &font_pzim3x5_obj, &font_m38_obj, &font_SUPERDIG_obj,
                               &font_7linedigital_obj};
        c.builtin = fonts[pick(0, 4)];
      }
      break;
    }
    case Kind::kText:
    case Kind::kTextOpaque:
    case Kind::kTextBox: {
      // Letters the fonts have and some they lack, spaces and line feeds
      // for the boxes, and now and then a stray byte.
      static const char kLetters[] = "ATogj. \n\xC2\xB0";
      for (int i = pick(0, 16); i > 0; --i) {
        c.text += pick(0, 9) == 0 ? static_cast<char>(pick(1, 255))
                                  : kLetters[pick(0, static_cast<int>(sizeof kLetters) - 2)];
      }
      c.text_font =
          text_fonts[static_cast<std::size_t>(pick(0, static_cast<int>(text_fonts.size()) - 1))];
      c.a[2] = pick(-4, w + 4);
      c.a[3] = pick(-4, h + 4);
      c.a[4] = pick(0, 2);
      c.a[5] = pick(0, 5);
      break;
    }
    case Kind::kClip:
      c.a[2] = pick(-5, w + 5);
      c.a[3] = pick(-5, h + 5);
      break;
    default:
      break;
  }
  return c;
}

inline Scene random_scene(std::mt19937& random, int w, int h, int calls,
                          const std::vector<const BitmapFont*>& text_fonts) {
  Scene scene;
  for (int i = 0; i < calls; ++i) scene.push_back(random_call(random, w, h, text_fonts));
  return scene;
}

}  // namespace drawing_calls

#endif  // TESTS_DRAWING_CALLS_H
