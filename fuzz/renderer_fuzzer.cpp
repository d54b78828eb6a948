// Fuzzes every public operation of the renderer. The input chooses a small
// frame (any width up to 80, odd ones included) inside a larger allocation
// with guard bytes on both sides, its contents, a clipping state, a text
// color, a font (built-in or made up) and a sequence of calls. About half
// of the arguments are ordinary values of a few hundred; the rest are
// extreme: the int limits, values near +-2^30, large values up to 10^9,
// huge scales, radii and sizes. After every call it checks that
// - the guard bytes are untouched (no write outside the buffer);
// - a call drawing in color true only set bits and one in false only
//   cleared them, and no drawing touched the spare bits of the last byte;
// - the same call without the clipping rectangle, masked by the rectangle
//   and the frame, gives exactly the clipped result;
// - the plain per-pixel forms of tests/reference_renderer.h, given the same
//   call with the same clipping, leave exactly the same bytes as the
//   renderer's fast paths, whenever the per-pixel forms can afford the call
//   (they walk every pixel of a shape, on the frame or not);
// - the same calls drawn at a rotation the input chooses, into bands of
//   native rows of a height it chooses (each band in a guarded buffer of
//   its own), give the frame turned, and leave the bits past the frame's
//   last row as only the whole-buffer calls change them.
// AddressSanitizer, run with it, catches any read outside a bitmap, a glyph
// array or a point list; UndefinedBehaviorSanitizer any overflow.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "fonts/builtin_fonts.h"
#include "renderer/low_level_render.h"
#include "testing/panel_test_frame.h"
#include "tests/reference_renderer.h"

namespace {

constexpr int kMaxCalls = 12;
// The most pixels a call may make the per-pixel forms visit.
constexpr double kAffordable = 3e5;

[[noreturn]] void fault(const char* what, int op) {
  std::fprintf(stderr, "renderer fault after operation %d: %s\n", op, what);
  std::abort();
}

// An argument: mostly an ordinary value, often an extreme one.
int argument(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 11)) {
    case 0:
      return INT_MIN + in.ConsumeIntegralInRange<int>(0, 8);
    case 1:
      return INT_MAX - in.ConsumeIntegralInRange<int>(0, 8);
    case 2:
      return (1 << 30) + in.ConsumeIntegralInRange<int>(-8, 8);
    case 3:
      return -(1 << 30) + in.ConsumeIntegralInRange<int>(-8, 8);
    case 4:
      return in.ConsumeIntegralInRange<int>(-1000000000, 1000000000);
    case 5:
      return in.ConsumeIntegral<int>();
    default:
      return in.ConsumeIntegralInRange<int>(-200, 200);
  }
}

// Everything one call needs, drawn from the input before the call is made,
// so that every renderer receives the same call.
struct Call {
  int op = 0;
  int a[8] = {};
  bool color = false;
  std::string text;
  LowLevelRenderer::PointList points;
};

constexpr int kOperations = 27;

Call draw_call(FuzzedDataProvider& in) {
  Call c;
  c.op = in.ConsumeIntegralInRange<int>(0, kOperations - 1);
  for (int& v : c.a) v = argument(in);
  c.color = in.ConsumeBool();
  c.text = in.ConsumeRandomLengthString(40);
  const int points = in.ConsumeIntegralInRange<int>(0, 12);
  for (int i = 0; i < points; ++i) {
    const int x = argument(in);
    const int y = argument(in);
    c.points.push_back({x, y});
  }
  return c;
}

// The rows of a fill from row a to row b, and the like: |b - a| + 1.
double extent(long long a, long long b) { return static_cast<double>(a < b ? b - a : a - b) + 1; }

double line_cost(long long x0, long long y0, long long x1, long long y1) {
  return std::max(extent(x0, x1), extent(y0, y1));
}

double triangle_cost(long long x0, long long y0, long long x1, long long y1, long long x2,
                     long long y2) {
  const long long left = std::min({x0, x1, x2});
  const long long right = std::max({x0, x1, x2});
  const long long top = std::min({y0, y1, y2});
  const long long bottom = std::max({y0, y1, y2});
  return extent(top, bottom) * (extent(left, right) + 2);
}

// Roughly how many pixels the per-pixel forms visit for the call.
double reference_cost(const Call& c, const Font* font, int bitmap_w, int bitmap_h) {
  const long long a0 = c.a[0], a1 = c.a[1], a2 = c.a[2], a3 = c.a[3], a4 = c.a[4], a5 = c.a[5];
  const double r = static_cast<double>(a2 < 0 ? -a2 : a2) + 1;
  const double columns = font != nullptr ? std::max(font->get_bytes_per_char(), 1) : 1;
  const double cell = columns * 8;
  auto scaled_cell = [&](long long scale) {
    const double s = static_cast<double>(scale < 1 ? 1 : scale);
    return cell * s * s;
  };
  switch (c.op) {
    case 1:
      return line_cost(a0, a1, a2, a3);
    case 2:
      return 2 * (extent(0, a2) + extent(0, a3));
    case 3:
      return a3 <= 0 ? 1 : static_cast<double>(a3) * extent(0, a2);
    case 4:
      return 4 * (extent(0, a2) + extent(0, a3)) + 16 * std::min(extent(0, a4), extent(0, a2));
    case 5:
    case 10:
      return 8 * r;
    case 6:
      return line_cost(a0, a1, a2, a3) + line_cost(a2, a3, a4, a5) + line_cost(a4, a5, a0, a1);
    case 7:
      return triangle_cost(a0, a1, a2, a3, a4, a5);
    case 8:
    case 9: {
      const auto& p = c.points;
      double sum = 1;
      for (std::size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
        const auto& q = p[(i + 1) % p.size()];
        sum += c.op == 8 ? line_cost(p[i].first, p[i].second, q.first, q.second)
                         : triangle_cost(p[0].first, p[0].second, p[i].first, p[i].second, q.first,
                                         q.second);
      }
      return sum;
    }
    case 11:
      return r * r * 4;
    case 12:
      return 4 * (extent(0, a2) + extent(0, a3));
    case 13: {
      // Rows times their widest span, and for a negative rx the rows that
      // grow before they meet the ellipse.
      const double rows = a3 < 1 ? 1 : static_cast<double>(a3);
      const double grown = a2 < 0 ? rows * rows : 0;
      return rows * (2 * extent(0, a2) + grown + rows);
    }
    case 14:
    case 26:
      return 40 * r;
    case 15:
      return static_cast<double>(std::max(bitmap_w, 0)) * std::max(bitmap_h, 0);
    case 16:
      return cell;
    case 17:
      return cell * static_cast<double>(c.text.size());
    case 18:
      return scaled_cell(a2);
    case 19:
      return scaled_cell(a2) * static_cast<double>(c.text.size());
    case 20:
      return triangle_cost(a0, a1, a2, a3, a4, a3);
    case 21:
      return triangle_cost(a0, a1, a2, a1, a4, a3);
    default:
      return 1;
  }
}

template <typename Renderer>
void apply(Renderer& r, const Call& c, const Font* font, const unsigned char* bitmap, int bitmap_w,
           int bitmap_h) {
  const int* a = c.a;
  switch (c.op) {
    case 0:
      r.set_pixel(a[0], a[1], c.color);
      break;
    case 1:
      r.draw_line(a[0], a[1], a[2], a[3], c.color);
      break;
    case 2:
      r.draw_rectangle(a[0], a[1], a[2], a[3], c.color);
      break;
    case 3:
      r.draw_filled_rectangle(a[0], a[1], a[2], a[3], c.color);
      break;
    case 4:
      r.draw_rounded_rectangle(a[0], a[1], a[2], a[3], a[4], c.color);
      break;
    case 5:
      r.draw_corner_arc(a[0], a[1], a[2], a[3] % 6 - 1, c.color);
      break;
    case 6:
      r.draw_triangle(a[0], a[1], a[2], a[3], a[4], a[5], c.color);
      break;
    case 7:
      r.draw_filled_triangle(a[0], a[1], a[2], a[3], a[4], a[5], c.color);
      break;
    case 8:
      r.draw_polygon(c.points, c.color);
      break;
    case 9:
      r.draw_filled_polygon(c.points, c.color);
      break;
    case 10:
      r.draw_circle(a[0], a[1], a[2], c.color);
      break;
    case 11:
      r.draw_filled_circle(a[0], a[1], a[2], c.color);
      break;
    case 12:
      r.draw_ellipse(a[0], a[1], a[2], a[3], c.color);
      break;
    case 13:
      r.draw_filled_ellipse(a[0], a[1], a[2], a[3], c.color);
      break;
    case 14:
      r.draw_arc(a[0], a[1], a[2], a[3], a[4], c.color);
      break;
    case 15:
      r.draw_bitmap(bitmap, a[0], a[1], bitmap_w, bitmap_h, c.color);
      break;
    case 16:
      r.draw_char_vcol(a[0], a[1], c.text.empty() ? 'A' : c.text[0]);
      break;
    case 17:
      r.draw_string(a[0], a[1], c.text, a[2]);
      break;
    case 18:
      r.draw_char_scaled(a[0], a[1], c.text.empty() ? 'A' : c.text[0], a[2]);
      break;
    case 19:
      r.draw_string_scaled(a[0], a[1], c.text.c_str(), a[2], a[3]);
      break;
    case 20:
      // The fills are meant for a base row below the apex (above it for the
      // flat-top one); other rows fill nothing, or with a slope of zero.
      r.fill_bottom_flat_triangle(a[0], a[1], a[2], a[3], a[4], a[3], c.color);
      break;
    case 21:
      r.fill_top_flat_triangle(a[0], a[1], a[2], a[1], a[4], a[3], c.color);
      break;
    case 22:
      r.set_text_color(c.color);
      break;
    case 23:
      r.clear_buffer();
      break;
    case 24:
      r.invert_buffer();
      break;
    case 25:
      // Takes the font away or gives it back, so later text runs either way.
      r.set_font(c.color ? nullptr : font);
      break;
    default:
      break;
  }
}

// Whether the call draws, and if so in which color.
bool draws(const Call& c, bool text_color, bool& color) {
  switch (c.op) {
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
      color = text_color;
      return true;
    case 22:
    case 23:
    case 24:
    case 25:
      return false;
    default:
      color = c.color;
      return true;
  }
}

// A font: one of the 25, or one made up here of exactly the size it claims
// (its glyph array lives in its own allocation, so a read past it is
// caught), or none.
const Font* read_font(FuzzedDataProvider& in, std::vector<unsigned char>& glyphs, Font& custom) {
  const int choice = in.ConsumeIntegralInRange<int>(0, 26);
  if (choice < 25) return builtin_fonts[choice].font;
  if (choice == 26) return nullptr;
  const int count = in.ConsumeIntegralInRange<int>(0, 96);
  const int width = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(1, 8)
                                     : in.ConsumeIntegralInRange<int>(1, 64);
  const int height = in.ConsumeIntegralInRange<int>(0, 12);
  glyphs = in.ConsumeBytes<unsigned char>(static_cast<std::size_t>(count * width));
  glyphs.resize(static_cast<std::size_t>(count * width));
  custom = Font(glyphs.empty() ? nullptr : glyphs.data(), count, width, height);
  return &custom;
}

// The clipping rectangle, when the input turns clipping on.
struct Clip {
  bool on = false;
  int x = 0, y = 0, w = 0, h = 0;

  bool admits(int px, int py) const {
    return !on || (px >= x && px < static_cast<long long>(x) + w && py >= y &&
                   py < static_cast<long long>(y) + h);
  }
};

Clip read_clip(FuzzedDataProvider& in) {
  Clip c;
  c.on = in.ConsumeBool();
  const bool extreme = in.ConsumeIntegralInRange<int>(0, 3) == 0;
  c.x = extreme ? argument(in) : in.ConsumeIntegralInRange<int>(-100, 120);
  c.y = extreme ? argument(in) : in.ConsumeIntegralInRange<int>(-100, 120);
  c.w = extreme ? argument(in) : in.ConsumeIntegralInRange<int>(-20, 120);
  c.h = extreme ? argument(in) : in.ConsumeIntegralInRange<int>(-20, 120);
  return c;
}

// The checks of one call that draws, on the frame before it (`before`),
// drawn with clipping (`clipped`) and without (`plain`).
void check_drawing(const std::vector<unsigned char>& before, PanelTestFrame& clipped,
                   PanelTestFrame& plain, const Clip& clip, bool color, int op) {
  const int bytes = PanelTestFrame::byte_count(clipped.width, clipped.height);
  for (int i = 0; i < bytes; ++i) {
    const unsigned char now = clipped.bytes()[i];
    if (color ? (now & before[i]) != before[i] : (now | before[i]) != before[i]) {
      fault(color ? "drawing in color true cleared a bit" : "drawing in color false set a bit", op);
    }
  }
  const int pixels = clipped.width * clipped.height;
  const unsigned char spare =
      pixels % 8 == 0 ? 0 : static_cast<unsigned char>(0xFF >> (pixels % 8));
  if (bytes > 0 && ((clipped.bytes()[bytes - 1] ^ before.back()) & spare) != 0) {
    fault("a drawing touched the spare bits", op);
  }
  for (int i = 0; i < pixels; ++i) {
    const unsigned char bit = static_cast<unsigned char>(0x80 >> (i % 8));
    const bool admitted = clip.admits(i % clipped.width, i / clipped.width);
    const bool got = (clipped.bytes()[i / 8] & bit) != 0;
    const bool expect = admitted ? (plain.bytes()[i / 8] & bit) != 0 : (before[i / 8] & bit) != 0;
    if (got != expect) fault("the clipped drawing differs from the masked unclipped one", op);
  }
}

bool bit_of(const unsigned char* bytes, int i) { return ((bytes[i / 8] >> (7 - i % 8)) & 1) != 0; }

void put_bit(unsigned char* bytes, int i, bool on) {
  const unsigned char mask = static_cast<unsigned char>(0x80 >> (i % 8));
  bytes[i / 8] = static_cast<unsigned char>(on ? (bytes[i / 8] | mask) : (bytes[i / 8] & ~mask));
}

// Pixel (x, y) of a w x h frame turned `turns` quarter turns clockwise, one
// turn at a time: a turn takes (x, y) of a w x h frame to (h - 1 - y, x) of
// the h x w one. Returns the pixel's bit index in the turned frame.
int turned_index(int x, int y, int w, int h, int turns) {
  for (int i = 0; i < turns; ++i) {
    const int nx = h - 1 - y;
    y = x;
    x = nx;
    const int t = w;
    w = h;
    h = t;
  }
  return y * w + x;
}

// The calls drawn again into bands of `rows` native rows of the logical
// frame w x h turned `turns` times: a renderer and a guarded buffer per
// band, with patterned bits past the frame's last row.
class TurnedBands {
 public:
  TurnedBands(const unsigned char* logical, int w, int h, int turns, int rows)
      : w_(w),
        h_(h),
        turns_(turns),
        rows_(rows),
        native_w_(turns % 2 == 0 ? w : h),
        native_h_(turns % 2 == 0 ? h : w) {
    for (int top = 0; top < native_h_; top += rows) {
      bands_.emplace_back(native_w_, rows);
      PanelTestFrame& band = bands_.back();
      for (int i = 0; i < band_bytes(); ++i)
        band.bytes()[i] = static_cast<unsigned char>(i * 37 + top);
      renderers_.emplace_back(band.bytes(), native_w_, native_h_, top, rows);
      renderers_.back().set_rotation(turns);
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        set_native(turned_index(x, y, w, h, turns), bit_of(logical, y * w + x));
    for (std::size_t b = 0; b < bands_.size(); ++b) {
      outside_.emplace_back(bands_[b].bytes(), bands_[b].bytes() + band_bytes());
    }
  }

  std::vector<LowLevelRenderer>& renderers() { return renderers_; }

  // A whole-buffer call: what it does to the bits past the frame.
  void note(int op) {
    for (std::vector<unsigned char>& bits : outside_) {
      for (unsigned char& b : bits) b = static_cast<unsigned char>(op == 23 ? 0 : ~b);
    }
  }

  // What is wrong, or null: the bands against the logical frame turned.
  const char* check(const unsigned char* logical) const {
    for (const PanelTestFrame& band : bands_) {
      if (!band.guards_intact()) return "a guard byte of a band changed";
    }
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        if (native(turned_index(x, y, w_, h_, turns_)) != bit_of(logical, y * w_ + x)) {
          return "the bands of the turned frame differ from the frame";
        }
      }
    }
    for (std::size_t b = 0; b < bands_.size(); ++b) {
      const int top = static_cast<int>(b) * rows_;
      for (int i = 0; i < band_bytes() * 8; ++i) {
        if (i < native_w_ * rows_ && top + i / native_w_ < native_h_) continue;
        if (bit_of(bands_[b].bytes(), i) != bit_of(outside_[b].data(), i)) {
          return "a band changed a bit past the frame";
        }
      }
    }
    return nullptr;
  }

 private:
  int band_bytes() const { return PanelTestFrame::byte_count(native_w_, rows_); }
  bool native(int i) const {
    const int row = i / native_w_;
    return bit_of(bands_[row / rows_].bytes(), (row % rows_) * native_w_ + i % native_w_);
  }
  void set_native(int i, bool on) {
    const int row = i / native_w_;
    put_bit(bands_[row / rows_].bytes(), (row % rows_) * native_w_ + i % native_w_, on);
  }

  int w_, h_, turns_, rows_, native_w_, native_h_;
  std::deque<PanelTestFrame> bands_;  // a deque: a test frame is not moved
  std::vector<LowLevelRenderer> renderers_;
  std::vector<std::vector<unsigned char>> outside_;  // what the bits past the frame must hold
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int w = in.ConsumeIntegralInRange<int>(0, 80);
  const int h = in.ConsumeIntegralInRange<int>(0, 80);
  PanelTestFrame clipped(w, h);
  PanelTestFrame plain(w, h);
  PanelTestFrame per_pixel(w, h);
  const int bytes = PanelTestFrame::byte_count(w, h);
  for (int i = 0; i < bytes; ++i) clipped.bytes()[i] = in.ConsumeIntegral<unsigned char>();

  std::vector<unsigned char> glyphs;
  Font custom(nullptr, 0, 1, 8);
  const Font* font = read_font(in, glyphs, custom);

  // A bitmap of exactly (w * h + 7) / 8 bytes of its own.
  const int bitmap_w = in.ConsumeIntegralInRange<int>(-2, 40);
  const int bitmap_h = in.ConsumeIntegralInRange<int>(-2, 40);
  const int bitmap_bytes = bitmap_w > 0 && bitmap_h > 0 ? (bitmap_w * bitmap_h + 7) / 8 : 0;
  std::vector<unsigned char> bitmap = in.ConsumeBytes<unsigned char>(bitmap_bytes);
  bitmap.resize(static_cast<std::size_t>(bitmap_bytes));
  const unsigned char* bitmap_data = bitmap.empty() ? nullptr : bitmap.data();

  LowLevelRenderer& with_clip = clipped.renderer;
  LowLevelRenderer& without_clip = plain.renderer;
  ReferenceRenderer reference(per_pixel.bytes(), w, h);
  const Clip clip = read_clip(in);
  if (clip.on) {
    with_clip.set_clip_rect(clip.x, clip.y, clip.w, clip.h);
    reference.set_clip_rect(clip.x, clip.y, clip.w, clip.h);
  }
  bool text_color = in.ConsumeBool();
  const int turns = in.ConsumeIntegralInRange<int>(0, 3);
  const int band_rows = in.ConsumeIntegralInRange<int>(1, 81);
  TurnedBands bands(clipped.bytes(), w, h, turns, band_rows);
  std::vector<LowLevelRenderer*> renderers = {&with_clip, &without_clip};
  for (LowLevelRenderer& r : bands.renderers()) {
    if (clip.on) r.set_clip_rect(clip.x, clip.y, clip.w, clip.h);
    renderers.push_back(&r);
  }
  for (LowLevelRenderer* r : renderers) {
    r->set_font(font);
    r->set_text_color(text_color);
  }
  reference.set_font(font);
  reference.set_text_color(text_color);
  const Font* current_font = font;

  std::vector<unsigned char> before;
  for (int op = 0; op < kMaxCalls && in.remaining_bytes() > 0; ++op) {
    const Call call = draw_call(in);
    before.assign(clipped.bytes(), clipped.bytes() + bytes);
    std::copy(before.begin(), before.end(), plain.bytes());
    std::copy(before.begin(), before.end(), per_pixel.bytes());
    apply(with_clip, call, font, bitmap_data, bitmap_w, bitmap_h);
    apply(without_clip, call, font, bitmap_data, bitmap_w, bitmap_h);
    for (LowLevelRenderer& r : bands.renderers()) {
      apply(r, call, font, bitmap_data, bitmap_w, bitmap_h);
    }
    if (call.op == 23 || call.op == 24) bands.note(call.op);
    if (!clipped.guards_intact() || !plain.guards_intact()) fault("a guard byte changed", op);
    if (const char* wrong = bands.check(clipped.bytes())) fault(wrong, op);
    // The per-pixel forms get every call, so that they keep the font and
    // the color, but draw only those they can afford.
    const bool affordable = reference_cost(call, current_font, bitmap_w, bitmap_h) <= kAffordable;
    if (affordable) {
      apply(reference, call, font, bitmap_data, bitmap_w, bitmap_h);
      if (!std::equal(clipped.bytes(), clipped.bytes() + bytes, per_pixel.bytes())) {
        fault("the fast paths differ from the per-pixel forms", op);
      }
    } else if (call.op == 22 || call.op == 25) {
      apply(reference, call, font, bitmap_data, bitmap_w, bitmap_h);
    }
    if (call.op == 25) current_font = call.color ? nullptr : font;

    bool color = false;
    const bool drawing = draws(call, text_color, color);
    if (call.op == 22) text_color = call.color;
    if (!drawing) {
      if (!std::equal(clipped.bytes(), clipped.bytes() + bytes, plain.bytes())) {
        fault("a whole-buffer call depended on the clipping rectangle", op);
      }
      continue;
    }
    check_drawing(before, clipped, plain, clip, color, op);
  }
  return 0;
}
