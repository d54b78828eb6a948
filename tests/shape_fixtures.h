// The checks every shape test program makes the same way: exact pixel sets
// in both colors (ShapePixels), and frame edges, clipping and moving
// (ShapeEdges). The header defines the tests themselves, so include it from
// exactly one source file of a test program.
#ifndef TESTS_SHAPE_FIXTURES_H
#define TESTS_SHAPE_FIXTURES_H

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "testing/panel_test_frame.h"
#include "tests/text_art.h"

// One call of a drawing operation and the picture it must leave on a clear
// frame; with color false on a set frame the same pixels must be cleared.
// A test file lists its cases as PixelCase values and instantiates
// ShapePixels with them.
using Draw = std::function<void(LowLevelRenderer&, bool color)>;

struct PixelCase {
  const char* name;
  int width;
  int height;
  Draw draw;
  std::string expected;  // '#' set, '.' clear, one line per row
};

inline void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

inline std::string case_name(const ::testing::TestParamInfo<PixelCase>& info) {
  return info.param.name;
}

class ShapePixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(ShapePixels, SetsExactlyThesePixels) {
  const PixelCase& c = GetParam();
  PanelTestFrame frame(c.width, c.height);
  c.draw(frame.renderer, true);
  EXPECT_EQ(frame.picture(), c.expected);
  EXPECT_TRUE(frame.guards_intact());
}

TEST_P(ShapePixels, ColorFalseClearsExactlyThesePixels) {
  const PixelCase& c = GetParam();
  PanelTestFrame frame(c.width, c.height, /*filled=*/true);
  c.draw(frame.renderer, false);
  EXPECT_EQ(frame.picture(), inverse_picture(c.expected));
  EXPECT_TRUE(frame.guards_intact());
}

// Each shape drawn moved by (dx, dy). Positions are chosen on a 13 x 9 frame
// (rows start mid-byte) and most shapes cross one or more of its edges.
using MovableDraw = std::function<void(LowLevelRenderer&, int dx, int dy, bool color)>;

struct MovableShape {
  const char* name;
  MovableDraw draw;
  // Filled spans carry their ends in single precision and truncate them
  // toward zero, so a filled triangle or polygon moved sideways can round
  // differently; moved up or down it is the same picture. Such a shape sets
  // this false: its edge test keeps x as it is, with room above, below and
  // to the right only, and it is moved only vertically. A test of its own
  // may still move it sideways, with slopes that single precision holds
  // exactly.
  bool moves_sideways = true;
};

inline void PrintTo(const MovableShape& s, std::ostream* os) { *os << s.name; }

inline std::string shape_name(const ::testing::TestParamInfo<MovableShape>& info) {
  return info.param.name;
}

constexpr int kHomeWidth = 13;
constexpr int kHomeHeight = 9;
// Room around the home frame on a larger frame that holds every shape whole.
constexpr int kMargin = 40;

// Room left of the home frame on the larger frame: none for a shape that
// keeps its x.
inline int left_margin(const MovableShape& s) { return s.moves_sideways ? kMargin : 0; }

class ShapeEdges : public ::testing::TestWithParam<MovableShape> {};

// The shape on the small frame equals the middle of the same shape drawn on
// a frame with room around it (no room on the left for a shape that keeps
// its x): the edges cut it pixel by pixel, nothing wraps into another row,
// and no byte around the buffer is written.
TEST_P(ShapeEdges, FrameEdgesCutTheShape) {
  const MovableShape& s = GetParam();
  const int left = left_margin(s);
  for (bool color : {true, false}) {
    PanelTestFrame big(kHomeWidth + left + kMargin, kHomeHeight + 2 * kMargin, !color);
    s.draw(big.renderer, left, kMargin, color);
    PanelTestFrame small(kHomeWidth, kHomeHeight, !color);
    s.draw(small.renderer, 0, 0, color);
    std::string middle;
    for (int y = 0; y < kHomeHeight; ++y) {
      for (int x = 0; x < kHomeWidth; ++x) middle += big.pixel(x + left, y + kMargin) ? '#' : '.';
      middle += '\n';
    }
    EXPECT_EQ(small.picture(), middle) << "color " << color;
    EXPECT_TRUE(small.guards_intact());
    EXPECT_TRUE(big.guards_intact());
    // 13 x 9 = 117 pixels: the three low bits of the last byte are spare.
    EXPECT_EQ(small.bytes()[14] & 0x07, color ? 0x00 : 0x07);
  }
}

struct ClipRect {
  int x, y, w, h;
};

// Drawn under a clipping rectangle, the shape is the unclipped shape inside
// the rectangle and untouched background outside it.
TEST_P(ShapeEdges, ClippingMasksTheShape) {
  const MovableShape& s = GetParam();
  const ClipRect clips[] = {{2, 1, 7, 5}, {-3, -2, 8, 6}, {5, 4, 30, 30}, {0, 0, 13, 9},
                            {0, 0, 0, 9}, {4, 2, -2, 3},  {20, 0, 5, 5},  {6, 0, 1, 9}};
  for (bool color : {true, false}) {
    PanelTestFrame whole(kHomeWidth, kHomeHeight, !color);
    s.draw(whole.renderer, 0, 0, color);
    for (const ClipRect& c : clips) {
      PanelTestFrame clipped(kHomeWidth, kHomeHeight, !color);
      clipped.renderer.set_clip_rect(c.x, c.y, c.w, c.h);
      s.draw(clipped.renderer, 0, 0, color);
      std::string expected;
      for (int y = 0; y < kHomeHeight; ++y) {
        for (int x = 0; x < kHomeWidth; ++x) {
          const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
          expected += (inside ? whole.pixel(x, y) : !color) ? '#' : '.';
        }
        expected += '\n';
      }
      EXPECT_EQ(clipped.picture(), expected)
          << "clip " << c.x << ", " << c.y << ", " << c.w << ", " << c.h << ", color " << color;
    }
  }
}

// Moving a shape by (dx, dy) moves its picture by (dx, dy); a shape that
// keeps its x is moved down and up only, by dy.
TEST_P(ShapeEdges, MovingTheShapeMovesItsPicture) {
  const MovableShape& s = GetParam();
  const int left = left_margin(s);
  const int w = kHomeWidth + left + kMargin;
  const int h = kHomeHeight + 2 * kMargin;
  PanelTestFrame base(w, h);
  s.draw(base.renderer, left, kMargin, true);
  const std::vector<std::pair<int, int>> moves =
      s.moves_sideways
          ? std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {-3, 2}, {7, -5}, {-1, -1}}
          : std::vector<std::pair<int, int>>{{0, 1}, {0, -1}, {0, 5}, {0, -13}, {0, 22}};
  for (const auto& m : moves) {
    PanelTestFrame moved(w, h);
    s.draw(moved.renderer, left + m.first, kMargin + m.second, true);
    std::string expected;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int ox = x - m.first;
        const int oy = y - m.second;
        const bool set = ox >= 0 && ox < w && oy >= 0 && oy < h && base.pixel(ox, oy);
        expected += set ? '#' : '.';
      }
      expected += '\n';
    }
    EXPECT_EQ(moved.picture(), expected) << "moved by " << m.first << ", " << m.second;
  }
}

#endif  // TESTS_SHAPE_FIXTURES_H
