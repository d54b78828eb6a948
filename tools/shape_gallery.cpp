// Writes a PNG of one 400 x 300 panel frame that shows every shape of the
// renderer: outlines, fills, shapes cleared into a set area, shapes cut by a
// clipping rectangle and by the frame's own edges. Everything on the panel is
// drawn by the renderer itself; the PNG magnifies each pixel with a thin grid
// between pixels and tints the clipping rectangle's area, so a person can
// judge single pixels.
//
//   shape_gallery OUT.png
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "frame_files/frame_files.h"
#include "renderer/low_level_render.h"
#include "tools/sheet_picture.h"
#include "tools/tool_support.h"

namespace {

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 300;
// Each panel pixel becomes a block of kScale - 1 pixels with one grid line.
constexpr int kScale = 4;
constexpr int kBorder = 12;

// The point at `degrees` (clockwise on the display, 0 to the right) on the
// circle of radius r about (cx, cy), rounded to the nearest pixel.
std::pair<int, int> on_circle(int cx, int cy, double r, double degrees) {
  const double a = degrees * 3.141592653589793 / 180.0;
  return {cx + static_cast<int>(std::lround(r * std::cos(a))),
          cy + static_cast<int>(std::lround(r * std::sin(a)))};
}

// A label in the narrow capitals font, in the given color.
void label(LowLevelRenderer& r, int x, int y, const char* text, bool color) {
  r.set_font(&font_pzim3x5_obj);
  r.set_text_color(color);
  r.draw_string(x, y, text, 1);
}

// Dotted separators between the cells of the gallery.
void dotted_line(LowLevelRenderer& r, int x0, int y0, int x1, int y1) {
  for (int x = x0; x <= x1; x += 2) {
    for (int y = y0; y <= y1; y += 2) r.set_pixel(x, y, true);
  }
}

void draw_outlines(LowLevelRenderer& r) {
  // Lines in every direction, every 15 degrees, so each octant shows; they
  // start a little way out so that their first pixels stay apart.
  label(r, 3, 3, "LINES", true);
  for (int d = 0; d < 360; d += 15) {
    const auto from = on_circle(40, 56, 5, d);
    const auto to = on_circle(40, 56, 34, d);
    r.draw_line(from.first, from.second, to.first, to.second, true);
  }

  label(r, 83, 3, "RECTANGLES", true);
  r.draw_rectangle(85, 14, 30, 20, true);
  r.draw_rounded_rectangle(121, 14, 34, 20, 5, true);
  r.draw_rounded_rectangle(85, 40, 70, 17, 8, true);
  r.draw_rounded_rectangle(85, 63, 31, 31, 15, true);
  r.draw_rounded_rectangle(122, 63, 33, 31, 3, true);
  r.draw_rounded_rectangle(126, 67, 25, 23, 9, true);

  label(r, 163, 3, "TRIANGLES, POLYGON", true);
  r.draw_triangle(166, 42, 196, 13, 208, 42, true);
  r.draw_triangle(212, 14, 235, 14, 222, 42, true);
  LowLevelRenderer::PointList star;
  for (int i = 0; i < 10; ++i)
    star.push_back(on_circle(200, 71, i % 2 == 0 ? 24 : 10, -90 + 36 * i));
  r.draw_polygon(star, true);

  label(r, 243, 3, "CIRCLES", true);
  for (int radius : {2, 6, 12, 20, 29, 38}) r.draw_circle(280, 58, radius, true);

  label(r, 323, 3, "ELLIPSES + ARCS", true);
  r.draw_ellipse(360, 30, 36, 15, true);
  r.draw_ellipse(360, 30, 20, 8, true);
  // A gauge: the scale runs clockwise from 135 through 270 to 45 degrees,
  // with a tick every 45 degrees.
  r.draw_arc(345, 78, 18, 135, 45, true);
  for (int d = 135; d <= 405; d += 45) {
    const auto inner = on_circle(345, 78, 14, d);
    const auto outer = on_circle(345, 78, 18, d);
    r.draw_line(inner.first, inner.second, outer.first, outer.second, true);
  }
  const auto needle = on_circle(345, 78, 12, 290);
  r.draw_line(345, 78, needle.first, needle.second, true);
  r.draw_filled_circle(345, 78, 2, true);
  // A progress ring, two thirds done, on a thin track, with round caps.
  r.draw_circle(382, 78, 6, true);
  r.draw_arc(382, 78, 12, 270, 150, true);
  for (int d : {270, 150}) {
    const auto cap = on_circle(382, 78, 12, d);
    r.draw_filled_circle(cap.first, cap.second, 1, true);
  }
}

void draw_fills(LowLevelRenderer& r) {
  // A bar chart: filled rectangles on a base line.
  label(r, 3, 103, "FILLED RECTANGLES", true);
  const int heights[] = {22, 40, 31, 58, 47, 70, 52, 64};
  for (int i = 0; i < 8; ++i)
    r.draw_filled_rectangle(6 + 9 * i, 192 - heights[i], 6, heights[i], true);
  r.draw_line(3, 193, 76, 193, true);

  label(r, 83, 103, "FILLED TRIANGLES", true);
  r.draw_filled_triangle(100, 113, 84, 145, 116, 145, true);   // flat bottom
  r.draw_filled_triangle(122, 113, 156, 113, 139, 145, true);  // flat top
  r.draw_filled_triangle(86, 152, 154, 162, 104, 195, true);   // general
  r.draw_filled_triangle(110, 190, 156, 168, 152, 196, true);

  // A star filled as a fan from its centre: the first point is the centre
  // and the last repeats the first tip, so every fan triangle is one wedge.
  label(r, 163, 103, "FILLED POLYGONS", true);
  LowLevelRenderer::PointList star = {{200, 140}};
  for (int i = 0; i <= 10; ++i)
    star.push_back(on_circle(200, 140, i % 2 == 0 ? 26 : 11, -90 + 36 * i));
  r.draw_filled_polygon(star, true);
  LowLevelRenderer::PointList hexagon;
  for (int i = 0; i < 6; ++i) hexagon.push_back(on_circle(200, 184, 12, 60 * i));
  r.draw_filled_polygon(hexagon, true);
  LowLevelRenderer::PointList outer;
  for (int i = 0; i < 6; ++i) outer.push_back(on_circle(200, 184, 15, 60 * i));
  r.draw_polygon(outer, true);

  // Small radii show the disc's exact shape; the ring is a disc with a
  // smaller one cleared out of it.
  label(r, 243, 103, "FILLED CIRCLES", true);
  int x = 247;
  for (int radius = 0; radius <= 5; ++radius) {
    r.draw_filled_circle(x + radius, 118, radius, true);
    x += 2 * radius + 4;
  }
  r.draw_filled_circle(280, 161, 32, true);
  r.draw_filled_circle(280, 161, 22, false);
  r.draw_filled_circle(280, 161, 12, true);

  label(r, 323, 103, "FILLED ELLIPSES", true);
  r.draw_filled_ellipse(352, 130, 28, 13, true);
  r.draw_filled_ellipse(388, 160, 8, 30, true);
  r.draw_filled_ellipse(350, 175, 22, 9, true);
  r.draw_filled_ellipse(350, 175, 14, 4, false);
}

// A set area with every kind of shape cleared into it (color false).
void draw_cleared(LowLevelRenderer& r) {
  r.draw_filled_rectangle(2, 201, 131, 98, true);
  label(r, 5, 204, "DRAWN WITH COLOR FALSE", false);
  r.draw_circle(28, 240, 18, false);
  r.draw_filled_circle(28, 240, 9, false);
  r.draw_rounded_rectangle(52, 218, 34, 24, 6, false);
  r.draw_filled_triangle(100, 216, 126, 246, 92, 242, false);
  r.draw_filled_ellipse(30, 278, 24, 11, false);
  r.draw_ellipse(30, 278, 24, 15, false);
  for (int i = 0; i < 6; ++i) r.draw_line(62 + 5 * i, 252, 70 + 10 * i, 294, false);
  r.draw_arc(112, 272, 16, 180, 360, false);
  r.draw_arc(112, 272, 11, 180, 360, false);
  r.draw_filled_rectangle(100, 280, 26, 10, false);
}

// Shapes drawn under a clipping rectangle: the parts outside it are dropped.
SheetRect draw_clipped(LowLevelRenderer& r) {
  label(r, 138, 204, "CLIPPING RECTANGLE (TINTED)", true);
  const SheetRect clip{146, 216, 104, 76};
  r.set_clip_rect(clip.x, clip.y, clip.w, clip.h);
  r.draw_filled_circle(clip.x, clip.y, 30, true);
  r.draw_filled_circle(clip.x, clip.y, 20, false);
  r.draw_filled_ellipse(212, 216, 26, 11, true);
  r.draw_circle(252, 256, 26, true);
  r.draw_circle(252, 256, 32, true);
  r.draw_filled_triangle(176, 270, 214, 252, 226, 310, true);
  for (int d = 190; d <= 350; d += 16) {
    const auto p = on_circle(160, 306, 74, d);
    r.draw_line(160, 306, p.first, p.second, true);
  }
  r.reset_clip_rect();
  return clip;
}

// Shapes crossing the right and bottom edges of the panel.
void draw_edges(LowLevelRenderer& r) {
  label(r, 272, 204, "FRAME EDGES", true);
  r.draw_filled_circle(399, 299, 30, true);
  r.draw_circle(399, 299, 40, true);
  r.draw_circle(399, 299, 44, true);
  r.draw_ellipse(306, 299, 34, 24, true);
  r.draw_filled_ellipse(306, 299, 20, 12, true);
  r.draw_rounded_rectangle(330, 214, 90, 30, 10, true);
  r.draw_filled_triangle(352, 222, 440, 226, 360, 236, true);
  r.draw_line(270, 262, 470, 238, true);
  LowLevelRenderer::PointList star;
  for (int i = 0; i < 10; ++i)
    star.push_back(on_circle(290, 236, i % 2 == 0 ? 18 : 8, -90 + 36 * i));
  r.draw_polygon(star, true);
}

void draw_gallery(LowLevelRenderer& r) {
  draw_outlines(r);
  draw_fills(r);
  draw_cleared(r);
  draw_edges(r);
  for (int x : {80, 160, 240, 320}) dotted_line(r, x - 1, 0, x - 1, 198);
  dotted_line(r, 0, 99, 399, 99);
  dotted_line(r, 0, 199, 399, 199);
  dotted_line(r, 267, 200, 267, 299);
}

bool pixel_at(const std::vector<unsigned char>& bits, int x, int y) {
  const int i = y * kPanelWidth + x;
  return ((bits[static_cast<std::size_t>(i / 8)] >> (7 - i % 8)) & 1) != 0;
}

// Set pixels light, clear pixels dark, as the panel shows them; inside the
// clipping rectangle both take a blue cast.
std::string gallery_png(const std::vector<unsigned char>& bits, const SheetRect& clip) {
  SheetPicture picture(kPanelWidth * kScale + 2 * kBorder, kPanelHeight * kScale + 2 * kBorder,
                       PanelRgb{128, 132, 140});
  picture.fill(SheetRect{kBorder, kBorder, kPanelWidth * kScale, kPanelHeight * kScale},
               PanelRgb{52, 56, 62});
  for (int y = 0; y < kPanelHeight; ++y) {
    for (int x = 0; x < kPanelWidth; ++x) {
      const bool in_clip = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
      PanelRgb c;
      if (pixel_at(bits, x, y)) {
        c = in_clip ? PanelRgb{196, 222, 255} : PanelRgb{238, 240, 232};
      } else {
        c = in_clip ? PanelRgb{22, 44, 82} : PanelRgb{16, 18, 22};
      }
      picture.fill(SheetRect{kBorder + x * kScale, kBorder + y * kScale, kScale - 1, kScale - 1},
                   c);
    }
  }
  return picture.png();
}

constexpr const char* kUsage = "usage: shape_gallery OUT.png\n";

}  // namespace

int main(int argc, char** argv) {
  if (asks_for_help(argc, argv, kUsage)) return 0;
  if (argc != 2) return usage_error(kUsage);
  std::vector<unsigned char> bits((kPanelWidth * kPanelHeight + 7) / 8, 0);
  LowLevelRenderer renderer(bits.data(), kPanelWidth, kPanelHeight);
  draw_gallery(renderer);
  const SheetRect clip = draw_clipped(renderer);
  std::string error;
  if (!write_file_whole(argv[1], gallery_png(bits, clip), error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}
