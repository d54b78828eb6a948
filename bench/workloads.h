// The seven drawing workloads and the refresh tick on a 400 x 300 frame,
// shared by the timing benchmark and the instruction counter so that both
// measure exactly the same calls. Each workload is one draw (or, for the
// lines and the text, one batch of calls) into a frame cleared beforehand.
#ifndef BENCH_WORKLOADS_H
#define BENCH_WORKLOADS_H

#include <random>
#include <string>
#include <vector>

#include "assets/girl_at_desk.h"
#include "emulator/demo_scene.h"
#include "emulator/frame.h"
#include "emulator/rgba.h"
#include "emulator/terminal.h"
#include "renderer/low_level_render.h"

namespace workloads {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kFrameBytes = kWidth * kHeight / 8;
// The RGBA staging array the emulator fills every tick.
constexpr int kRgbaBytes = kWidth * kHeight * 4;

struct Line {
  int x0, y0, x1, y1;
};

// 1000 lines between points spread over the whole frame, the same every run.
inline const std::vector<Line>& random_lines() {
  static const std::vector<Line> lines = [] {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> xs(0, kWidth - 1);
    std::uniform_int_distribution<int> ys(0, kHeight - 1);
    std::vector<Line> out;
    for (int i = 0; i < 1000; ++i) out.push_back({xs(random), ys(random), xs(random), ys(random)});
    return out;
  }();
  return lines;
}

// Five lines of 54 characters: 54 cells of 6 + 1 columns fill 378 of the 400.
inline const std::vector<std::string>& text_lines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    for (int line = 0; line < 5; ++line) {
      std::string s;
      for (int i = 0; i < 54; ++i) s += static_cast<char>(33 + (line * 54 + i) % 94);
      out.push_back(s);
    }
    return out;
  }();
  return lines;
}

inline void bitmap_at_origin(LowLevelRenderer& r) {
  r.draw_bitmap(girl_at_desk, 0, 0, kGirlAtDeskWidth, kGirlAtDeskHeight, false);
}
// The other ways a bitmap can meet the frame: rows that start three bits
// into a byte, the picture half off the left and top, drawn inverted, and
// cut by a clipping rectangle whose edges fall inside bytes.
inline void bitmap_unaligned(LowLevelRenderer& r) {
  r.draw_bitmap(girl_at_desk, 3, 0, kGirlAtDeskWidth, kGirlAtDeskHeight, false);
}
inline void bitmap_half_off(LowLevelRenderer& r) {
  r.draw_bitmap(girl_at_desk, -197, -150, kGirlAtDeskWidth, kGirlAtDeskHeight, false);
}
inline void bitmap_inverted(LowLevelRenderer& r) {
  r.draw_bitmap(girl_at_desk, 0, 0, kGirlAtDeskWidth, kGirlAtDeskHeight, true);
}
inline void bitmap_clipped(LowLevelRenderer& r) {
  r.set_clip_rect(37, 21, 301, 250);
  r.draw_bitmap(girl_at_desk, 0, 0, kGirlAtDeskWidth, kGirlAtDeskHeight, false);
  r.reset_clip_rect();
}

inline void random_lines_1000(LowLevelRenderer& r) {
  for (const Line& l : random_lines()) r.draw_line(l.x0, l.y0, l.x1, l.y1, true);
}

inline void filled_circle_centre(LowLevelRenderer& r) { r.draw_filled_circle(200, 150, 100, true); }

inline void circle_r140(LowLevelRenderer& r) { r.draw_circle(200, 150, 140, true); }

inline void filled_triangle_half(LowLevelRenderer& r) {
  r.draw_filled_triangle(0, 0, 399, 0, 0, 299, true);
}

inline void text_5x54(LowLevelRenderer& r) {
  r.set_font(&font_SUPERDIG_obj);
  int y = 20;
  for (const std::string& line : text_lines()) {
    r.draw_string(10, y, line, 1);
    y += 10;
  }
}

inline void filled_circle_corner(LowLevelRenderer& r) { r.draw_filled_circle(0, 0, 100, true); }

// Three quarters of a circle, clockwise on the display from the right of
// the centre to above it.
inline void arc_r50_three_quarters(LowLevelRenderer& r) { r.draw_arc(200, 150, 50, 0, 270, true); }

// An outlined ellipse of radii 180 and 120 about the centre, wholly on the
// frame.
inline void ellipse_180_by_120(LowLevelRenderer& r) { r.draw_ellipse(200, 150, 180, 120, true); }

// Shapes far larger than the frame, of which only a sliver is visible: the
// cost of each is meant to follow that sliver, not the whole shape.
// A circle of radius 10^6 whose top crosses the frame along row 150.
inline void circle_far_crossing(LowLevelRenderer& r) { r.draw_circle(200, 1000150, 1000000, true); }
// The same circle as an arc from 0 to 360 degrees, and from 0 to 359.
inline void arc_far_0_to_360(LowLevelRenderer& r) {
  r.draw_arc(200, 1000150, 1000000, 0, 360, true);
}
inline void arc_far_0_to_359(LowLevelRenderer& r) {
  r.draw_arc(200, 1000150, 1000000, 0, 359, true);
}
// A circle of radius 10^6 that misses the frame, its centre beside it.
inline void circle_far_missing(LowLevelRenderer& r) { r.draw_circle(200, 150, 1000000, true); }
// A line of 2 * 10^6 + 1 pixels across the middle row.
inline void line_far_across(LowLevelRenderer& r) { r.draw_line(-1000000, 150, 1000000, 151, true); }
// An ellipse 10^5 wide and 20 high, centred on the frame.
inline void ellipse_flat_wide(LowLevelRenderer& r) { r.draw_ellipse(200, 150, 50000, 10, true); }
// A filled triangle 10^6 rows tall whose base lies on the frame: its edges
// are carried row by row from the apex far above.
inline void triangle_far_tall(LowLevelRenderer& r) {
  r.draw_filled_triangle(200, -1000000, -100, 250, 500, 250, true);
}

struct Workload {
  const char* name;
  const char* label;
  void (*draw)(LowLevelRenderer&);
};

inline const Workload kWorkloads[] = {
    {"W1", "full-frame bitmap at (0, 0)", bitmap_at_origin},
    {"W1u", "full-frame bitmap at (3, 0)", bitmap_unaligned},
    {"W1h", "full-frame bitmap at (-197, -150)", bitmap_half_off},
    {"W1i", "full-frame bitmap at (0, 0), inverted", bitmap_inverted},
    {"W1c", "full-frame bitmap, clipped to (37, 21, 301, 250)", bitmap_clipped},
    {"W2", "1000 random lines", random_lines_1000},
    {"W3", "filled circle r 100 at the centre", filled_circle_centre},
    {"W4", "circle r 140", circle_r140},
    {"W5", "filled triangle (0,0) (399,0) (0,299)", filled_triangle_half},
    {"W6", "text, 5 lines of 54 characters", text_5x54},
    {"W7", "filled circle r 100 at (0, 0)", filled_circle_corner},
    {"W8", "arc r 50, 0 to 270 degrees", arc_r50_three_quarters},
    {"W9", "ellipse 180 x 120 at the centre", ellipse_180_by_120},
    {"F1", "circle r 10^6 crossing the frame", circle_far_crossing},
    {"F2", "arc 0 to 360 of that circle", arc_far_0_to_360},
    {"F3", "arc 0 to 359 of that circle", arc_far_0_to_359},
    {"F4", "circle r 10^6 missing the frame", circle_far_missing},
    {"F5", "line (-10^6, 150) to (10^6, 151)", line_far_across},
    {"F6", "ellipse 50000 x 10 at the centre", ellipse_flat_wide},
    {"F7", "filled triangle 10^6 rows tall, its base on the frame", triangle_far_tall},
};

// ---- Bands and rotation ------------------------------------------------------

// A screen like a weather station's: the full-frame picture as its
// background, a place name and a reading in scaled text, the bars of a
// chart, 20 lines across the frame, a sun of a disc and a ring, the arc of
// a gauge and a rounded border.
inline void weather_like_scene(LowLevelRenderer& r) {
  r.set_text_color(true);
  r.draw_bitmap(girl_at_desk, 0, 0, kGirlAtDeskWidth, kGirlAtDeskHeight, true);
  r.set_font(&font_HISKYF21_obj);
  r.draw_string_scaled(12, 12, "Harbour Town", 3, 1);
  r.set_font(&font_SUPERDIG_obj);
  r.draw_string_scaled(12, 50, "21.5 C", 6, 1);
  for (int i = 0; i < 12; ++i) {
    const int bar = 20 + (i * 37) % 90;
    r.draw_filled_rectangle(16 + 31 * i, 286 - bar, 22, bar, i % 2 == 0);
  }
  for (int i = 0; i < 20; ++i) r.draw_line(0, 15 * i, 399, 299 - 15 * i, i % 2 == 0);
  r.draw_filled_circle(330, 70, 36, true);
  r.draw_circle(330, 70, 48, true);
  r.draw_arc(330, 70, 58, 135, 405, false);
  r.draw_rounded_rectangle(0, 0, 400, 300, 16, true);
}

// The emulator's demo scene, as the window draws it on a cleared frame.
inline void demo_scene(LowLevelRenderer& r) { draw_demo_scene(r); }

// Draws a scene on the 400 x 300 logical frame, in bands of `rows` rows of
// the native frame (the whole frame when rows is its height), each band
// cleared first, with the frame turned `turns` quarter turns: the native
// frame is 300 x 400 at an odd count.
inline void draw_in_bands(void (*scene)(LowLevelRenderer&), int rows, int turns) {
  static unsigned char buffer[kFrameBytes];
  const int w = turns % 2 == 0 ? kWidth : kHeight;
  const int h = turns % 2 == 0 ? kHeight : kWidth;
  for (int top = 0; top < h; top += rows) {
    const int count = h - top < rows ? h - top : rows;
    LowLevelRenderer r(buffer, w, h, top, count);
    r.set_rotation(turns);
    r.clear_buffer();
    scene(r);
  }
}

struct BandWorkload {
  const char* name;
  const char* label;
  void (*draw)();
};

inline const BandWorkload kBandWorkloads[] = {
    {"S", "weather-like scene, whole", [] { draw_in_bands(weather_like_scene, 300, 0); }},
    {"S30", "in ten 30-row bands", [] { draw_in_bands(weather_like_scene, 30, 0); }},
    {"S40", "in 40-row bands", [] { draw_in_bands(weather_like_scene, 40, 0); }},
    {"S8", "in 8-row bands", [] { draw_in_bands(weather_like_scene, 8, 0); }},
    {"S1", "turned 1, whole", [] { draw_in_bands(weather_like_scene, 400, 1); }},
    {"S2", "turned 2, whole", [] { draw_in_bands(weather_like_scene, 300, 2); }},
    {"S3", "turned 3, whole", [] { draw_in_bands(weather_like_scene, 400, 3); }},
    {"S1b", "turned 1, in 40-row bands", [] { draw_in_bands(weather_like_scene, 40, 1); }},
    {"D", "demo scene, whole", [] { draw_in_bands(demo_scene, 300, 0); }},
    {"D40", "in 40-row bands", [] { draw_in_bands(demo_scene, 40, 0); }},
    {"D1", "turned 1, whole", [] { draw_in_bands(demo_scene, 400, 1); }},
};

// The refresh tick as the emulator's window runs it, with a command line of
// 56 characters, the most the frame shows: the tick of emulator/tick.h
// (clear, demo scene, and on ticks 8 to 15 of every 16 the whole frame
// inverted) and the conversion to RGBA in the window's default colours.
class DemoTick {
 public:
  DemoTick() {
    handle_command_char('\n');
    for (int i = 0; i < 56; ++i) handle_command_char('W');
  }

  void run() {
    panel.tick(true, command_buffer);
    converter.convert(panel.frame(), kWidth * kHeight, rgba.data());
  }

  const unsigned char* pixels() const { return rgba.data(); }

 private:
  PanelTick panel{kPanelWidth, kPanelHeight, bit_buffer, demo_tick_draw()};
  RgbaConverter converter{{255, 255, 255}, {0, 0, 0}};
  std::vector<unsigned char> rgba = std::vector<unsigned char>(kRgbaBytes);
};

}  // namespace workloads

#endif  // BENCH_WORKLOADS_H
