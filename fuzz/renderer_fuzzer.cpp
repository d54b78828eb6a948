// Fuzzes every public operation of the renderer. The input chooses a small
// frame inside a larger allocation with guard bytes on both sides, its
// contents, a clipping state, a text color, a font (built-in or made up) and
// a sequence of calls with arguments within the renderer's documented
// limits. After every call it checks that
// - the guard bytes are untouched (no write outside the buffer);
// - a call drawing in color true only set bits and one in false only
//   cleared them, and no drawing touched the spare bits of the last byte;
// - the same call without the clipping rectangle, masked by the rectangle
//   and the frame, gives exactly the clipped result;
// - the plain per-pixel forms of tests/reference_renderer.h, given the same
//   call with the same clipping, leave exactly the same bytes as the
//   renderer's fast paths;
// - the same calls drawn at a rotation the input chooses, into bands of
//   native rows of a height it chooses (each band in a guarded buffer of
//   its own), give the frame turned, and leave the bits past the frame's
//   last row as only the whole-buffer calls change them.
// AddressSanitizer, run with it, catches any read outside a bitmap, a glyph
// array or a point list.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fonts/builtin_fonts.h"
#include "renderer/low_level_render.h"
#include "tests/reference_renderer.h"

namespace {

constexpr int kGuardBytes = 64;
constexpr unsigned char kGuard = 0x5A;
constexpr int kMaxCalls = 12;

[[noreturn]] void fault(const char* what, int op) {
  std::fprintf(stderr, "renderer fault after operation %d: %s\n", op, what);
  std::abort();
}

// A frame buffer in the middle of a guarded allocation.
struct GuardedFrame {
  GuardedFrame(int w, int h)
      : width(w),
        height(h),
        bytes((w * h + 7) / 8),
        storage(static_cast<std::size_t>(kGuardBytes * 2 + bytes), kGuard) {}

  unsigned char* data() { return storage.data() + kGuardBytes; }
  const unsigned char* data() const { return storage.data() + kGuardBytes; }

  bool guards_intact() const {
    for (int i = 0; i < kGuardBytes; ++i) {
      if (storage[i] != kGuard || storage[kGuardBytes + bytes + i] != kGuard) return false;
    }
    return true;
  }

  int width;
  int height;
  int bytes;
  std::vector<unsigned char> storage;
};

// Everything one call needs, drawn from the input before the call is made,
// so that the clipped and the unclipped renderer receive the same call.
struct Call {
  int op = 0;
  int a[8] = {};
  bool color = false;
  std::string text;
  std::vector<unsigned char> bitmap;
  LowLevelRenderer::PointList points;
};

constexpr int kOperations = 27;

Call draw_call(FuzzedDataProvider& in) {
  Call c;
  c.op = in.ConsumeIntegralInRange<int>(0, kOperations - 1);
  // Coordinates and sizes of a few hundred, so every intermediate value
  // stays well inside 32 bits.
  for (int& v : c.a) v = in.ConsumeIntegralInRange<int>(-200, 200);
  c.color = in.ConsumeBool();
  c.text = in.ConsumeRandomLengthString(40);
  const int points = in.ConsumeIntegralInRange<int>(0, 12);
  for (int i = 0; i < points; ++i) {
    const int x = in.ConsumeIntegralInRange<int>(-120, 200);
    const int y = in.ConsumeIntegralInRange<int>(-120, 200);
    c.points.push_back({x, y});
  }
  return c;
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
      r.draw_arc(a[0], a[1], a[2], a[3] * 997, a[4] * 1009, c.color);
      break;
    case 15:
      r.draw_bitmap(bitmap, a[0], a[1], bitmap_w, bitmap_h, c.color);
      break;
    case 16:
      r.draw_char_vcol(a[0], a[1], c.text.empty() ? 'A' : c.text[0]);
      break;
    case 17:
      r.draw_string(a[0], a[1], c.text, a[2] % 12);
      break;
    case 18:
      r.draw_char_scaled(a[0], a[1], c.text.empty() ? 'A' : c.text[0], a[2] % 6 + 2);
      break;
    case 19:
      r.draw_string_scaled(a[0], a[1], c.text.c_str(), a[2] % 6 + 2, a[3] % 12);
      break;
    case 20:
      r.fill_bottom_flat_triangle(a[0], a[1], a[2], a[1] + 1 + (a[3] & 63), a[4],
                                  a[1] + 1 + (a[3] & 63), c.color);
      break;
    case 21:
      r.fill_top_flat_triangle(a[0], a[1], a[2], a[1], a[4], a[1] + 1 + (a[3] & 63), c.color);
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
    case 26:
      r.draw_arc(a[0], a[1], a[2], a[3], a[4], c.color);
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
      GuardedFrame& band = bands_.back();
      for (int i = 0; i < band.bytes; ++i)
        band.data()[i] = static_cast<unsigned char>(i * 37 + top);
      renderers_.emplace_back(band.data(), native_w_, native_h_, top, rows);
      renderers_.back().set_rotation(turns);
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        set_native(turned_index(x, y, w, h, turns), bit_of(logical, y * w + x));
    for (std::size_t b = 0; b < bands_.size(); ++b) {
      outside_.emplace_back(bands_[b].data(), bands_[b].data() + bands_[b].bytes);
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
    for (const GuardedFrame& band : bands_) {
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
      for (int i = 0; i < bands_[b].bytes * 8; ++i) {
        if (i < native_w_ * rows_ && top + i / native_w_ < native_h_) continue;
        if (bit_of(bands_[b].data(), i) != bit_of(outside_[b].data(), i)) {
          return "a band changed a bit past the frame";
        }
      }
    }
    return nullptr;
  }

 private:
  bool native(int i) const {
    const int row = i / native_w_;
    return bit_of(bands_[row / rows_].data(), (row % rows_) * native_w_ + i % native_w_);
  }
  void set_native(int i, bool on) {
    const int row = i / native_w_;
    put_bit(bands_[row / rows_].data(), (row % rows_) * native_w_ + i % native_w_, on);
  }

  int w_, h_, turns_, rows_, native_w_, native_h_;
  std::vector<GuardedFrame> bands_;
  std::vector<LowLevelRenderer> renderers_;
  std::vector<std::vector<unsigned char>> outside_;  // what the bits past the frame must hold
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int w = in.ConsumeIntegralInRange<int>(0, 80);
  const int h = in.ConsumeIntegralInRange<int>(0, 80);
  GuardedFrame clipped(w, h);
  GuardedFrame plain(w, h);
  GuardedFrame per_pixel(w, h);
  for (int i = 0; i < clipped.bytes; ++i) clipped.data()[i] = in.ConsumeIntegral<unsigned char>();

  // A font: one of the 25, or one made up here of exactly the size it
  // claims (its glyph array lives in its own allocation, so a read past it
  // is caught).
  std::vector<unsigned char> custom_glyphs;
  const Font* font = nullptr;
  Font custom(nullptr, 0, 1, 8);
  const int font_choice = in.ConsumeIntegralInRange<int>(0, 26);
  if (font_choice < 25) {
    font = builtin_fonts[font_choice].font;
  } else if (font_choice == 25) {
    const int glyphs = in.ConsumeIntegralInRange<int>(0, 96);
    const int glyph_width = in.ConsumeIntegralInRange<int>(1, 8);
    const int glyph_height = in.ConsumeIntegralInRange<int>(0, 12);
    custom_glyphs = in.ConsumeBytes<unsigned char>(static_cast<std::size_t>(glyphs * glyph_width));
    custom_glyphs.resize(static_cast<std::size_t>(glyphs * glyph_width));
    custom = Font(custom_glyphs.empty() ? nullptr : custom_glyphs.data(), glyphs, glyph_width,
                  glyph_height);
    font = &custom;
  }

  // A bitmap of exactly (w * h + 7) / 8 bytes of its own.
  const int bitmap_w = in.ConsumeIntegralInRange<int>(-2, 40);
  const int bitmap_h = in.ConsumeIntegralInRange<int>(-2, 40);
  const int bitmap_bytes = bitmap_w > 0 && bitmap_h > 0 ? (bitmap_w * bitmap_h + 7) / 8 : 0;
  std::vector<unsigned char> bitmap = in.ConsumeBytes<unsigned char>(bitmap_bytes);
  bitmap.resize(static_cast<std::size_t>(bitmap_bytes));
  const unsigned char* bitmap_data = bitmap.empty() ? nullptr : bitmap.data();

  LowLevelRenderer with_clip(clipped.data(), w, h);
  LowLevelRenderer without_clip(plain.data(), w, h);
  ReferenceRenderer reference(per_pixel.data(), w, h);
  const bool clip_on = in.ConsumeBool();
  const int cx = in.ConsumeIntegralInRange<int>(-100, 120);
  const int cy = in.ConsumeIntegralInRange<int>(-100, 120);
  const int cw = in.ConsumeIntegralInRange<int>(-20, 120);
  const int ch = in.ConsumeIntegralInRange<int>(-20, 120);
  if (clip_on) {
    with_clip.set_clip_rect(cx, cy, cw, ch);
    reference.set_clip_rect(cx, cy, cw, ch);
  }
  const bool text_color = in.ConsumeBool();
  const int turns = in.ConsumeIntegralInRange<int>(0, 3);
  const int band_rows = in.ConsumeIntegralInRange<int>(1, 81);
  TurnedBands bands(clipped.data(), w, h, turns, band_rows);
  std::vector<LowLevelRenderer*> renderers = {&with_clip, &without_clip};
  for (LowLevelRenderer& r : bands.renderers()) {
    if (clip_on) r.set_clip_rect(cx, cy, cw, ch);
    renderers.push_back(&r);
  }
  for (LowLevelRenderer* r : renderers) {
    r->set_font(font);
    r->set_text_color(text_color);
  }
  reference.set_font(font);
  reference.set_text_color(text_color);
  bool current_text_color = text_color;

  // Where the clipped renderer may draw: inside both the frame and the
  // rectangle.
  std::vector<bool> admitted(static_cast<std::size_t>(w) * h, true);
  if (clip_on) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        admitted[static_cast<std::size_t>(y) * w + x] =
            x >= cx && x < cx + cw && y >= cy && y < cy + ch;
  }
  const int pixels = w * h;
  const unsigned char spare_mask =
      pixels % 8 == 0 ? 0 : static_cast<unsigned char>(0xFF >> (pixels % 8));

  std::vector<unsigned char> before;
  for (int op = 0; op < kMaxCalls && in.remaining_bytes() > 0; ++op) {
    const Call call = draw_call(in);
    before.assign(clipped.data(), clipped.data() + clipped.bytes);
    std::copy(before.begin(), before.end(), plain.data());
    std::copy(before.begin(), before.end(), per_pixel.data());
    apply(with_clip, call, font, bitmap_data, bitmap_w, bitmap_h);
    apply(without_clip, call, font, bitmap_data, bitmap_w, bitmap_h);
    apply(reference, call, font, bitmap_data, bitmap_w, bitmap_h);
    for (LowLevelRenderer& r : bands.renderers()) {
      apply(r, call, font, bitmap_data, bitmap_w, bitmap_h);
    }
    if (call.op == 23 || call.op == 24) bands.note(call.op);
    if (!clipped.guards_intact() || !plain.guards_intact()) fault("a guard byte changed", op);
    if (const char* wrong = bands.check(clipped.data())) fault(wrong, op);
    if (!std::equal(clipped.data(), clipped.data() + clipped.bytes, per_pixel.data())) {
      fault("the fast paths differ from the per-pixel forms", op);
    }

    bool color = false;
    const bool drawing = draws(call, current_text_color, color);
    if (call.op == 22) current_text_color = call.color;
    if (!drawing) {
      if (!std::equal(clipped.data(), clipped.data() + clipped.bytes, plain.data())) {
        fault("a whole-buffer call depended on the clipping rectangle", op);
      }
      continue;
    }
    for (int i = 0; i < clipped.bytes; ++i) {
      const unsigned char now = clipped.data()[i];
      if (color ? (now & before[i]) != before[i] : (now | before[i]) != before[i]) {
        fault(color ? "drawing in color true cleared a bit" : "drawing in color false set a bit",
              op);
      }
    }
    if (clipped.bytes > 0 &&
        ((clipped.data()[clipped.bytes - 1] ^ before.back()) & spare_mask) != 0) {
      fault("a drawing touched the spare bits", op);
    }
    for (int i = 0; i < pixels; ++i) {
      const unsigned char bit = static_cast<unsigned char>(0x80 >> (i % 8));
      const bool got = (clipped.data()[i / 8] & bit) != 0;
      const bool expect = admitted[static_cast<std::size_t>(i)] ? (plain.data()[i / 8] & bit) != 0
                                                                : (before[i / 8] & bit) != 0;
      if (got != expect) fault("the clipped drawing differs from the masked unclipped one", op);
    }
  }
  return 0;
}
