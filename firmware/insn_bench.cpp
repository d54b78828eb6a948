// Instructions per operation on an emulated core, counted exactly by the
// insn_count qemu plugin: each operation runs once between two markers on a
// 400 x 300 frame. The count of a first pair with nothing between them (the
// second marker itself) is taken off every other count. The program prints
// the names, in the order of the pairs, and the plugin the counts.
#include "board/board.h"
#include "emulator/demo_scene.h"
#include "insn_count/insn_mark.h"
#include "renderer/low_level_render.h"
#if PANEL_FIRMWARE_TEXT_FONTS
#include "dejavu_sans_24_runs.h"
#include "text_fonts/dejavu_sans_24.h"
#include "text_fonts/dejavu_sans_bold_48.h"
#endif

char command_buffer[256] = "status --all";
int command_buffer_index = 12;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
unsigned char frame[(kWidth * kHeight + 7) / 8];

const LowLevelRenderer::Point kPentagon[] = {
    {200, 40}, {320, 120}, {270, 260}, {130, 260}, {80, 120}};

// 64 x 64 pixels of a checker pattern of 8-pixel squares.
unsigned char checker[64 * 64 / 8];

template <typename Operation>
void measure(const char* name, LowLevelRenderer& r, Operation operation) {
  board_write(name);
  board_write("\n");
  INSN_MARK();
  operation(r);
  INSN_MARK();
}

#if PANEL_FIRMWARE_TEXT_FONTS
// In a function of its own: main's code stays small enough for the M0+'s
// literal pool, whose reach the assembler would otherwise exceed.
__attribute__((noinline)) void measure_text_at_any_size(LowLevelRenderer& r) {
  // The 30 code points of bench/text_bench.cpp, in lines that fit the frame.
  measure("draw_text 30 glyphs 24 px", r, [](LowLevelRenderer& p) {
    p.draw_text(10, 100, "Harbour Town 21.5 \u00B0C", dejavu_sans_24);
    p.draw_text(10, 130, ", wind 14!", dejavu_sans_24);
  });
  measure("draw_text 30 glyphs 48 px bold", r, [](LowLevelRenderer& p) {
    p.draw_text(10, 60, "Harbour To", dejavu_sans_bold_48);
    p.draw_text(10, 120, "wn 21.5 \u00B0C", dejavu_sans_bold_48);
    p.draw_text(10, 180, ", wind 14!", dejavu_sans_bold_48);
  });
  measure("draw_text 30 glyphs 24 px runs", r, [](LowLevelRenderer& p) {
    p.draw_text(10, 100, "Harbour Town 21.5 \u00B0C", dejavu_sans_24_runs);
    p.draw_text(10, 130, ", wind 14!", dejavu_sans_24_runs);
  });
}
#endif

// The demo scene in 40-row bands: ten bands of 2000 bytes, each cleared and
// drawn (in the frame's first bytes, which a board with 2 KB to spare would
// give the band), and on the frame turned a quarter, as on a panel whose
// controller's rows run down the screen.
__attribute__((noinline)) void measure_bands_and_turns(LowLevelRenderer& r) {
  measure("demo scene in 40-row bands", r, [](LowLevelRenderer&) {
    for (int top = 0; top < kHeight; top += 40) {
      const int rows = kHeight - top < 40 ? kHeight - top : 40;
      LowLevelRenderer band(frame, kWidth, kHeight, top, rows);
      band.clear_buffer();
      draw_demo_scene(band);
    }
  });
  measure("demo scene turned 1", r, [](LowLevelRenderer&) {
    LowLevelRenderer turned(frame, kHeight, kWidth);
    turned.set_rotation(1);
    turned.clear_buffer();
    draw_demo_scene(turned);
  });
}

}  // namespace

int main() {
  for (int i = 0; i < 64 * 64 / 8; ++i) {
    checker[i] = static_cast<unsigned char>(((i / 64) % 2 == 0) ? 0xFF : 0x00);
  }
  LowLevelRenderer r(frame, kWidth, kHeight);
  // Two pairs whose counts are known, 1 and 101, which the report checks:
  // the plugin counts every instruction exactly once.
  measure("(markers alone)", r, [](LowLevelRenderer&) {});
  measure("(100 nop)", r, [](LowLevelRenderer&) { asm volatile(".rept 100\n\tnop\n\t.endr"); });
  measure("clear_buffer", r, [](LowLevelRenderer& p) { p.clear_buffer(); });
  measure("invert_buffer", r, [](LowLevelRenderer& p) { p.invert_buffer(); });
  measure("set_pixel", r, [](LowLevelRenderer& p) { p.set_pixel(200, 150, true); });
  measure("draw_line 400 px across", r,
          [](LowLevelRenderer& p) { p.draw_line(0, 150, 399, 150, true); });
  measure("draw_line 400 px diagonal", r,
          [](LowLevelRenderer& p) { p.draw_line(0, 0, 399, 299, true); });
  measure("draw_rectangle 200x100", r,
          [](LowLevelRenderer& p) { p.draw_rectangle(100, 100, 200, 100, true); });
  measure("draw_filled_rectangle 200x100", r,
          [](LowLevelRenderer& p) { p.draw_filled_rectangle(100, 100, 200, 100, true); });
  measure("draw_rounded_rectangle 200x100 r16", r,
          [](LowLevelRenderer& p) { p.draw_rounded_rectangle(100, 100, 200, 100, 16, true); });
  measure("draw_circle r50", r, [](LowLevelRenderer& p) { p.draw_circle(200, 150, 50, true); });
  measure("draw_filled_circle r50", r,
          [](LowLevelRenderer& p) { p.draw_filled_circle(200, 150, 50, true); });
  measure("draw_ellipse 80x40", r,
          [](LowLevelRenderer& p) { p.draw_ellipse(200, 150, 80, 40, true); });
  measure("draw_filled_ellipse 80x40", r,
          [](LowLevelRenderer& p) { p.draw_filled_ellipse(200, 150, 80, 40, true); });
  measure("draw_arc r50 0-270", r,
          [](LowLevelRenderer& p) { p.draw_arc(200, 150, 50, 0, 270, true); });
  measure("draw_triangle", r,
          [](LowLevelRenderer& p) { p.draw_triangle(200, 40, 330, 250, 60, 200, true); });
  measure("draw_filled_triangle", r,
          [](LowLevelRenderer& p) { p.draw_filled_triangle(200, 40, 330, 250, 60, 200, true); });
  measure("draw_polygon pentagon", r,
          [](LowLevelRenderer& p) { p.draw_polygon(kPentagon, 5, true); });
  measure("draw_filled_polygon pentagon", r,
          [](LowLevelRenderer& p) { p.draw_filled_polygon(kPentagon, 5, true); });
  measure("draw_bitmap 64x64", r,
          [](LowLevelRenderer& p) { p.draw_bitmap(checker, 100, 100, 64, 64, false); });
  r.set_font(&font_5x5_obj);
  measure("draw_string 20 chars", r,
          [](LowLevelRenderer& p) { p.draw_string(10, 10, "The quick brown fox.", 1); });
  measure("draw_string_scaled 20 chars x2", r,
          [](LowLevelRenderer& p) { p.draw_string_scaled(10, 40, "The quick brown fox.", 2, 1); });
#if PANEL_FIRMWARE_TEXT_FONTS
  measure_text_at_any_size(r);
#endif
  measure("demo scene (clear, draw)", r, [](LowLevelRenderer& p) {
    p.clear_buffer();
    draw_demo_scene(p);
  });
  measure_bands_and_turns(r);
  return 0;
}
