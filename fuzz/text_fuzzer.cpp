// Fuzzes the text calls for bitmap fonts of any size. The input chooses a
// small frame inside a guarded allocation, a clipping state, a text color,
// a position and a call (draw_text, its opaque form, a text box), and the
// rest is the text, arbitrary bytes. It checks that
// - the guard bytes are untouched;
// - the tiny test font stored plain and stored as runs set the same bytes;
// - draw_text sets exactly the pixels of a plain per-pixel drawing that
//   offers every inked glyph pixel to set_pixel;
// - draw_text moves the pen by exactly text_width;
// - a text box holds no more bytes than the text has.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "renderer/low_level_render.h"
#include "renderer/utf8.h"
#include "testing/panel_test_frame.h"
#include "tiny.h"
#include "tiny_runs.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "text fault: %s\n", what);
  std::abort();
}

// Whether two frames of one size hold the same bytes, spare bits and all.
bool same_bytes(const PanelTestFrame& a, const PanelTestFrame& b) {
  return std::memcmp(a.bytes(), b.bytes(),
                     static_cast<std::size_t>(PanelTestFrame::byte_count(a.width, a.height))) == 0;
}

// draw_text of a font with plain glyphs, pixel by pixel through set_pixel;
// the missing box through draw_rectangle, whose own pixels are proven
// elsewhere.
int reference_text(LowLevelRenderer& r, int x, int baseline, const std::string& text,
                   const BitmapFont& font, bool color) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const int replacement = font.find_glyph(0xFFFD);
  long long h = static_cast<long long>(font.get_ascent()) + font.get_descent();
  if (h <= 0) h = font.get_line_height();
  const int box_h = static_cast<int>(h);
  const int box_w = box_h / 2 > 3 ? box_h / 2 : 3;
  long long pen = x;
  int previous = -1;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::uint32_t c = next_code_point(bytes, text.size(), pos);
    int index = c == kInvalidUtf8 ? -1 : font.find_glyph(c);
    if (index < 0) index = replacement;
    if (index < 0) {
      r.draw_rectangle(static_cast<int>(pen + 1), baseline - font.get_ascent(), box_w, box_h,
                       color);
      pen += box_w + 2;
      previous = -1;
      continue;
    }
    if (previous >= 0) pen += font.get_kerning(previous, index);
    const BitmapGlyph& g = font.get_glyph(index);
    const unsigned char* bits = font.get_glyph_bitmap(index);
    for (int row = 0; row < g.height; ++row) {
      for (int col = 0; col < g.width; ++col) {
        const int k = row * g.width + col;
        if ((bits[k / 8] >> (7 - k % 8)) & 1) {
          r.set_pixel(static_cast<int>(pen + g.left + col), baseline - g.top + row, color);
        }
      }
    }
    pen += g.advance;
    previous = index;
  }
  return static_cast<int>(pen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int w = in.ConsumeIntegralInRange(1, 40);
  const int h = in.ConsumeIntegralInRange(1, 24);
  const bool clip = in.ConsumeBool();
  const int cx = in.ConsumeIntegralInRange(-8, 40);
  const int cy = in.ConsumeIntegralInRange(-8, 24);
  const int cw = in.ConsumeIntegralInRange(-4, 48);
  const int ch = in.ConsumeIntegralInRange(-4, 32);
  const bool color = in.ConsumeBool();
  const bool filled = in.ConsumeBool();
  const int x = in.ConsumeIntegralInRange(-30, 50);
  const int baseline = in.ConsumeIntegralInRange(-10, 34);
  const int call = in.ConsumeIntegralInRange(0, 2);
  const int box_w = in.ConsumeIntegralInRange(-2, 40);
  const int box_h = in.ConsumeIntegralInRange(-2, 30);
  const std::string text = in.ConsumeRemainingBytesAsString();

  PanelTestFrame plain(w, h, filled);
  PanelTestFrame runs(w, h, filled);
  LowLevelRenderer& a = plain.renderer;
  LowLevelRenderer& b = runs.renderer;
  for (LowLevelRenderer* r : {&a, &b}) {
    if (clip) r->set_clip_rect(cx, cy, cw, ch);
    r->set_text_color(color);
  }
  if (call == 0) {
    const int end = a.draw_text(x, baseline, text.data(), text.size(), tiny);
    b.draw_text(x, baseline, text.data(), text.size(), tiny_runs);
    if (end - x != a.text_width(text.data(), text.size(), tiny))
      fault("the pen moved by another width");
    PanelTestFrame reference(w, h, filled);
    LowLevelRenderer& ref = reference.renderer;
    if (clip) ref.set_clip_rect(cx, cy, cw, ch);
    if (reference_text(ref, x, baseline, text, tiny, color) != end)
      fault("the reference pen differs");
    if (!same_bytes(reference, plain)) fault("draw_text differs from the per-pixel drawing");
  } else if (call == 1) {
    a.draw_text_opaque(x, baseline, text.data(), text.size(), tiny);
    b.draw_text_opaque(x, baseline, text.data(), text.size(), tiny_runs);
  } else {
    TextBoxStyle style;
    style.align = static_cast<TextAlign>(text.size() % 3);
    style.ellipsis = (text.size() & 4) != 0;
    style.opaque = (text.size() & 8) != 0;
    const std::size_t held =
        a.draw_text_box(x, baseline, box_w, box_h, text.data(), text.size(), tiny, style);
    if (held > text.size()) fault("the box holds more than the text");
    if (b.draw_text_box(x, baseline, box_w, box_h, text.data(), text.size(), tiny_runs, style) !=
        held) {
      fault("the font stored as runs holds another length");
    }
  }
  if (!plain.guards_intact() || !runs.guards_intact()) fault("a write outside the frame");
  if (!same_bytes(plain, runs)) fault("glyphs stored as runs draw other pixels");
  return 0;
}
