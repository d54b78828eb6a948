// Lines, rectangles, rounded rectangles and corner arcs: exact pixel sets for
// small hand-drawn cases, then properties checked over many inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "testing/panel_test_frame.h"
#include "tests/shape_fixtures.h"
#include "tests/text_art.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// The lambda captures by value because it runs after this function has returned; a capture by
// reference would read dead parameters. The colour stays a parameter of the call, so a case fixes
// only the geometry.
Draw line(int x0, int y0, int x1, int y1) {
  return [=](LowLevelRenderer& r, bool color) { r.draw_line(x0, y0, x1, y1, color); };
}
// Takes a corner and a size, unlike `line`, which takes two end points. Sizes pass through
// unchecked, because several cases below depend on what the renderer does with zero and negative
// ones.
Draw rectangle(int x, int y, int w, int h) {
  return [=](LowLevelRenderer& r, bool color) { r.draw_rectangle(x, y, w, h, color); };
}
Draw filled_rectangle(int x, int y, int w, int h) {
  return [=](LowLevelRenderer& r, bool color) { r.draw_filled_rectangle(x, y, w, h, color); };
}
// The radius is handed over as given, so the limiting to half the shorter side seen in the cases
// is the renderer's work and not the helper's.
Draw rounded_rectangle(int x, int y, int w, int h, int radius) {
  return
      [=](LowLevelRenderer& r, bool color) { r.draw_rounded_rectangle(x, y, w, h, radius, color); };
}
// The quadrant is not range-checked here either; the cases with 4 and -1 need it to reach the
// renderer unchanged.
Draw corner_arc(int cx, int cy, int radius, int quadrant) {
  return
      [=](LowLevelRenderer& r, bool color) { r.draw_corner_arc(cx, cy, radius, quadrant, color); };
}

// Reversed cases repeat the picture of their forward twin, which works only where no column or row
// is an exact tie. For (0, 0) to (4, 1) the ideal row at x = 2 is 0.5: drawn forwards the pixel
// lands in row 1, drawn backwards in row 0, so the step is taken towards the end point. In
// StartsLeftOfFrame a plain offset y * 8 + x would turn (-3, 2) into 13, which is column 5 of row
// 1; the blank row 1 rules that out. googletest needs the names within one instantiation to be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Lines, ShapePixels,
    ::testing::Values(PixelCase{"Horizontal", 7, 4, line(1, 2, 5, 2),
                                ".......\n"
                                ".......\n"
                                ".#####.\n"
                                ".......\n"},
                      PixelCase{"HorizontalReversed", 7, 4, line(5, 2, 1, 2),
                                ".......\n"
                                ".......\n"
                                ".#####.\n"
                                ".......\n"},
                      PixelCase{"Vertical", 5, 6, line(3, 1, 3, 4),
                                ".....\n"
                                "...#.\n"
                                "...#.\n"
                                "...#.\n"
                                "...#.\n"
                                ".....\n"},
                      PixelCase{"VerticalReversed", 5, 6, line(3, 4, 3, 1),
                                ".....\n"
                                "...#.\n"
                                "...#.\n"
                                "...#.\n"
                                "...#.\n"
                                ".....\n"},
                      PixelCase{"SinglePoint", 5, 5, line(3, 3, 3, 3),
                                ".....\n"
                                ".....\n"
                                ".....\n"
                                "...#.\n"
                                ".....\n"},
                      PixelCase{"Shallow", 6, 3, line(0, 0, 5, 2),
                                "##....\n"
                                "..##..\n"
                                "....##\n"},
                      PixelCase{"ShallowReversed", 6, 3, line(5, 2, 0, 0),
                                "##....\n"
                                "..##..\n"
                                "....##\n"},
                      PixelCase{"Steep", 3, 6, line(0, 0, 2, 5),
                                "#..\n"
                                "#..\n"
                                ".#.\n"
                                ".#.\n"
                                "..#\n"
                                "..#\n"},
                      PixelCase{"SteepReversed", 3, 6, line(2, 5, 0, 0),
                                "#..\n"
                                "#..\n"
                                ".#.\n"
                                ".#.\n"
                                "..#\n"
                                "..#\n"},
                      PixelCase{"Diagonal", 4, 4, line(0, 0, 3, 3),
                                "#...\n"
                                ".#..\n"
                                "..#.\n"
                                "...#\n"},
                      PixelCase{"AntiDiagonalUpwards", 4, 4, line(0, 3, 3, 0),
                                "...#\n"
                                "..#.\n"
                                ".#..\n"
                                "#...\n"},
                      // At an exact tie the step goes one way, so the two directions of the
                      // same segment differ in the middle pixel.
                      PixelCase{"ShallowTieForwards", 5, 2, line(0, 0, 4, 1),
                                "##...\n"
                                "..###\n"},
                      PixelCase{"ShallowTieBackwards", 5, 2, line(4, 1, 0, 0),
                                "###..\n"
                                "...##\n"},
                      PixelCase{"SteepTieForwards", 2, 5, line(0, 0, 1, 4),
                                "#.\n"
                                "#.\n"
                                ".#\n"
                                ".#\n"
                                ".#\n"},
                      PixelCase{"SteepTieBackwards", 2, 5, line(1, 4, 0, 0),
                                "#.\n"
                                "#.\n"
                                "#.\n"
                                ".#\n"
                                ".#\n"},
                      // A pixel left of column 0 must not wrap into the row above.
                      PixelCase{"StartsLeftOfFrame", 8, 3, line(-3, 2, 3, 2),
                                "........\n"
                                "........\n"
                                "####....\n"},
                      PixelCase{"EndsBelowFrame", 3, 3, line(1, 1, 1, 9),
                                "...\n"
                                ".#.\n"
                                ".#.\n"},
                      PixelCase{"EntirelyOutside", 3, 3, line(-5, -1, 7, -1),
                                "...\n"
                                "...\n"
                                "...\n"}),
    case_name);

// The far edges are x + w - 1 and y + h - 1, and the outline joins them to the near ones even when
// they come first: x = 5, w = -2 gives columns 2 to 5. The fill treats its two sizes differently.
// A height of zero or less draws no rows, while a width of zero or less still fills from x + w - 1
// to x, so x = 5, w = -1 fills columns 3 to 5. Code that rejected all non-positive sizes would
// fail the zero and negative width cases.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, ShapePixels,
    ::testing::Values(PixelCase{"Outline", 6, 5, rectangle(1, 1, 4, 3),
                                "......\n"
                                ".####.\n"
                                ".#..#.\n"
                                ".####.\n"
                                "......\n"},
                      PixelCase{"OnePixel", 3, 3, rectangle(1, 1, 1, 1),
                                "...\n"
                                ".#.\n"
                                "...\n"},
                      PixelCase{"TwoByTwo", 4, 4, rectangle(1, 1, 2, 2),
                                "....\n"
                                ".##.\n"
                                ".##.\n"
                                "....\n"},
                      // Zero sizes put the far edges one before the near ones.
                      PixelCase{"ZeroSize", 7, 7, rectangle(5, 5, 0, 0),
                                ".......\n"
                                ".......\n"
                                ".......\n"
                                ".......\n"
                                "....##.\n"
                                "....##.\n"
                                ".......\n"},
                      PixelCase{"NegativeWidth", 7, 8, rectangle(5, 5, -2, 3),
                                ".......\n"
                                ".......\n"
                                ".......\n"
                                ".......\n"
                                ".......\n"
                                "..####.\n"
                                "..#..#.\n"
                                "..####.\n"},
                      PixelCase{"Filled", 5, 4, filled_rectangle(1, 1, 3, 2),
                                ".....\n"
                                ".###.\n"
                                ".###.\n"
                                ".....\n"},
                      PixelCase{"FilledZeroHeight", 5, 4, filled_rectangle(1, 1, 3, 0),
                                ".....\n"
                                ".....\n"
                                ".....\n"
                                ".....\n"},
                      PixelCase{"FilledNegativeHeight", 5, 4, filled_rectangle(1, 3, 3, -2),
                                ".....\n"
                                ".....\n"
                                ".....\n"
                                ".....\n"},
                      PixelCase{"FilledZeroWidth", 7, 4, filled_rectangle(5, 1, 0, 2),
                                ".......\n"
                                "....##.\n"
                                "....##.\n"
                                ".......\n"},
                      PixelCase{"FilledNegativeWidth", 7, 4, filled_rectangle(5, 1, -1, 2),
                                ".......\n"
                                "...###.\n"
                                "...###.\n"
                                ".......\n"}),
    case_name);

// Arc centres lie r inside the box, at columns x + r and x + w - 1 - r and at the matching rows.
// For 10 x 6 with r = 3 the upper centres are on row 3 and the lower ones on row 2, so the upper
// left arc sets (0, 3) and (1, 2) and the lower left one (0, 2) and (1, 3); together they make the
// two "##" rows. In the 7 x 7 square, radius 9 becomes 3 and all four centres coincide at (3, 3).
INSTANTIATE_TEST_SUITE_P(
    RoundedRectangles, ShapePixels,
    ::testing::Values(
        // r is clamped to min(w, h) / 2 = 3; h == 2r leaves no side edges.
        PixelCase{"RadiusClampedToHalfHeight", 10, 6, rounded_rectangle(0, 0, 10, 6, 5),
                  "...####...\n"
                  "..#....#..\n"
                  "##......##\n"
                  "##......##\n"
                  "..#....#..\n"
                  "...####...\n"},
        PixelCase{"RadiusOfHalfHeight", 10, 6, rounded_rectangle(0, 0, 10, 6, 3),
                  "...####...\n"
                  "..#....#..\n"
                  "##......##\n"
                  "##......##\n"
                  "..#....#..\n"
                  "...####...\n"},
        PixelCase{"AllEdges", 10, 8, rounded_rectangle(0, 0, 10, 8, 2),
                  "..######..\n"
                  ".#......#.\n"
                  "#........#\n"
                  "#........#\n"
                  "#........#\n"
                  "#........#\n"
                  ".#......#.\n"
                  "..######..\n"},
        PixelCase{"OddSquareClamped", 7, 7, rounded_rectangle(0, 0, 7, 7, 9),
                  "...#...\n"
                  "..#.#..\n"
                  ".#...#.\n"
                  "#.....#\n"
                  ".#...#.\n"
                  "..#.#..\n"
                  "...#...\n"},
        // 2r == w == h: the right and lower arcs sit one column and one row
        // before the left and upper ones, and the outline still closes.
        PixelCase{"EvenSquareOfDiameter", 8, 8, rounded_rectangle(0, 0, 8, 8, 4),
                  "...##...\n"
                  "...##...\n"
                  "..#..#..\n"
                  "##....##\n"
                  "##....##\n"
                  "..#..#..\n"
                  "...##...\n"
                  "...##...\n"},
        PixelCase{"ThreeByThreeRadiusOne", 3, 3, rounded_rectangle(0, 0, 3, 3, 1),
                  ".#.\n"
                  "#.#\n"
                  ".#.\n"},
        PixelCase{"NegativeRadiusIsSquareCornered", 6, 5, rounded_rectangle(0, 0, 5, 4, -2),
                  "#####.\n"
                  "#...#.\n"
                  "#...#.\n"
                  "#####.\n"
                  "......\n"},
        PixelCase{"OnePixel", 6, 6, rounded_rectangle(4, 4, 1, 1, 0),
                  "......\n"
                  "......\n"
                  "......\n"
                  "......\n"
                  "....#.\n"
                  "......\n"},
        // min(w, h) / 2 is negative here: r ends at 0, not below it, so only
        // the sides at columns x and x + w - 1 are drawn, over the full height.
        PixelCase{"NegativeWidthDrawsOnlySides", 7, 6, rounded_rectangle(5, 1, -2, 4, 3),
                  ".......\n"
                  "..#..#.\n"
                  "..#..#.\n"
                  "..#..#.\n"
                  "..#..#.\n"
                  ".......\n"},
        // With r = 0 an edge is drawn only where its side is positive: unlike
        // draw_rectangle, zero and negative sizes in both directions draw nothing.
        PixelCase{"ZeroSizeDrawsNothing", 6, 6, rounded_rectangle(3, 3, 0, 0, 0),
                  picture_of(6, 6, {})},
        PixelCase{"NegativeSizeDrawsNothing", 6, 6, rounded_rectangle(4, 4, -2, -1, 0),
                  picture_of(6, 6, {})},
        PixelCase{"ZeroWidthNegativeHeightDrawsNothing", 6, 6, rounded_rectangle(3, 3, 0, -2, 0),
                  picture_of(6, 6, {})},
        // Zero height: the top edge on row y and the bottom one on row y - 1.
        PixelCase{"ZeroHeightDrawsTopAndBottom", 6, 6, rounded_rectangle(1, 3, 3, 0, 0),
                  "......\n"
                  "......\n"
                  ".###..\n"
                  ".###..\n"
                  "......\n"
                  "......\n"},
        PixelCase{"ZeroWidthDrawsOnlySides", 6, 10, rounded_rectangle(4, 4, 0, 5, 2),
                  "......\n"
                  "......\n"
                  "......\n"
                  "......\n"
                  "...##.\n"
                  "...##.\n"
                  "...##.\n"
                  "...##.\n"
                  "...##.\n"
                  "......\n"}),
    case_name);

// Rows grow downwards, and quadrants run from 0 at lower right through upper right and upper left
// to 3 at lower left. Each arc includes both of its axis pixels, so quadrants 0 and 1 both contain
// (6, 3). RadiusFive pins the exact pixel choice: at y = 1 the true x is about 4.9, yet column 4
// is expected, so an arc that rounded to the nearest column would fail. Radius 0 is the centre
// pixel alone, and a negative radius draws nothing.
INSTANTIATE_TEST_SUITE_P(
    CornerArcs, ShapePixels,
    ::testing::Values(
        PixelCase{"LowerRight", 7, 7, corner_arc(3, 3, 3, 0),
                  picture_of(7, 7, {{6, 3}, {5, 4}, {4, 5}, {3, 6}})},
        PixelCase{"UpperRight", 7, 7, corner_arc(3, 3, 3, 1),
                  picture_of(7, 7, {{6, 3}, {5, 2}, {4, 1}, {3, 0}})},
        PixelCase{"UpperLeft", 7, 7, corner_arc(3, 3, 3, 2),
                  picture_of(7, 7, {{0, 3}, {1, 2}, {2, 1}, {3, 0}})},
        PixelCase{"LowerLeft", 7, 7, corner_arc(3, 3, 3, 3),
                  picture_of(7, 7, {{0, 3}, {1, 4}, {2, 5}, {3, 6}})},
        PixelCase{"QuadrantFourDrawsNothing", 7, 7, corner_arc(3, 3, 3, 4), picture_of(7, 7, {})},
        PixelCase{"NegativeQuadrantDrawsNothing", 7, 7, corner_arc(3, 3, 3, -1),
                  picture_of(7, 7, {})},
        PixelCase{"RadiusFive", 6, 6, corner_arc(0, 0, 5, 0),
                  picture_of(6, 6, {{5, 0}, {4, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 4}, {0, 5}})},
        PixelCase{"RadiusOne", 3, 3, corner_arc(1, 1, 1, 0), picture_of(3, 3, {{2, 1}, {1, 2}})},
        PixelCase{"RadiusZero", 3, 3, corner_arc(1, 1, 0, 1), picture_of(3, 3, {{1, 1}})},
        PixelCase{"NegativeRadius", 3, 3, corner_arc(1, 1, -1, 1), picture_of(3, 3, {})}),
    case_name);

// ---- Properties over many inputs ---------------------------------------

// Every line of a 48 x 40 frame from a spread of end points: it sets
// max(|dx|, |dy|) + 1 pixels, one in every column (shallow) or row (steep)
// between its ends, both ends included, and each pixel lies within half a
// pixel of the ideal segment along the minor axis.
TEST(LineProperties, OnePixelPerMajorStepWithinHalfAPixel) {
  const int w = 48;
  const int h = 40;
  // The fixed seed makes runs repeatable with one standard library. The distributions' algorithm
  // is left to the implementation, so another library may produce other end points; the trace
  // below therefore prints the coordinates.
  std::mt19937 random(20240611);
  // Both bounds are inclusive, so end points reach the frame's border but never leave it. The
  // exact pixel count below needs that, since a clipped line would set fewer pixels.
  std::uniform_int_distribution<int> xs(0, w - 1);
  std::uniform_int_distribution<int> ys(0, h - 1);
  for (int trial = 0; trial < 2000; ++trial) {
    const int x0 = xs(random);
    const int y0 = ys(random);
    const int x1 = xs(random);
    const int y1 = ys(random);
    PanelTestFrame frame(w, h);
    frame.renderer.draw_line(x0, y0, x1, y1, true);
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    // When |dx| equals |dy| either axis would do, as a diagonal has one pixel in each column and
    // in each row it crosses; `>=` simply settles on columns.
    const bool shallow = std::abs(dx) >= std::abs(dy);
    const int major = std::max(std::abs(dx), std::abs(dy));
    SCOPED_TRACE(::testing::Message()
                 << "line (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")\n"
                 << frame.picture());
    // For (0, 0) to (5, 2) `major` is 5 and six pixels are expected. Equal end points give `major`
    // 0 and one pixel.
    ASSERT_EQ(frame.set_pixel_count(), major + 1);
    ASSERT_TRUE(frame.pixel(x0, y0));
    ASSERT_TRUE(frame.pixel(x1, y1));
    // One counter per column or row along the major axis, both ends included. A single point still
    // gets one counter, so the checks below need no special case.
    std::vector<int> per_step(static_cast<std::size_t>(major) + 1, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (!frame.pixel(x, y)) continue;
        // Counts steps from the start point whatever the direction, by flipping the sign when the
        // line runs left or up. For (5, 2) to (0, 0) a pixel in column 3 gives (3 - 5) * -1 = 2.
        const int step = shallow ? (x - x0) * (dx < 0 ? -1 : 1) : (y - y0) * (dy < 0 ? -1 : 1);
        // Both range checks must come before the indexing: a negative step cast to size_t would
        // become a huge index. ASSERT leaves the test at once, where EXPECT would carry on into
        // the bad access.
        ASSERT_GE(step, 0);
        ASSERT_LE(step, major);
        per_step[static_cast<std::size_t>(step)] += 1;
        // Distance along the minor axis from the ideal line, times `major`:
        // at most half a pixel.
        const long long cross =
            static_cast<long long>(y - y0) * dx - static_cast<long long>(x - x0) * dy;
        // Dividing `cross` by `major` gives the distance in pixels, so comparing twice its size
        // with `major` tests for half a pixel without any rounding. Equality has to pass because
        // of ties: on (0, 0) to (4, 1) the pixel (2, 0) gives cross = 0 * 4 - 2 * 1 = -2, and 2 *
        // 2 <= 4 holds. The other choice, (2, 1), gives +2 and passes as well.
        ASSERT_LE(2 * std::llabs(cross), static_cast<long long>(major))
            << "pixel " << x << ", " << y;
      }
    }
    // The total count alone would accept a line that hits one column twice and skips another; this
    // check excludes that.
    for (int count : per_step) ASSERT_EQ(count, 1);
  }
}

// The outline and the filled rectangle against the set of pixels of the box
// columns min(x, x + w - 1) to max(...), rows likewise, written out directly.
TEST(RectangleProperties, OutlineAndFillMatchTheirBox) {
  // The frame is large enough that no box is clipped: with x = 4, a width of -3 reaches column 0
  // and a width of 6 reaches column 9, and rows behave the same. Widening the size ranges means
  // moving the corner or enlarging the frame.
  const int fw = 12;
  const int fh = 11;
  for (int w = -3; w <= 6; ++w) {
    for (int h = -3; h <= 6; ++h) {
      const int x = 4;
      const int y = 4;
      // Sorting the two edges lets one pair of loops cover every sign. A width of -3 gives columns
      // 0 to 4, and a width of 0 gives columns 3 to 4, never an empty range.
      const int left = std::min(x, x + w - 1);
      const int right = std::max(x, x + w - 1);
      const int top = std::min(y, y + h - 1);
      const int bottom = std::max(y, y + h - 1);
      Points border;
      Points inside;
      for (int py = top; py <= bottom; ++py) {
        for (int px = left; px <= right; ++px) {
          // Only the height is tested, because the fill draws nothing for h <= 0 but still draws
          // for w <= 0. The border gets no such condition, as the outline appears at every size.
          if (h > 0) inside.emplace_back(px, py);
          if (px == left || px == right || py == top || py == bottom) border.emplace_back(px, py);
        }
      }
      SCOPED_TRACE(::testing::Message() << "w = " << w << ", h = " << h);
      PanelTestFrame outline(fw, fh);
      outline.renderer.draw_rectangle(x, y, w, h, true);
      // EXPECT rather than ASSERT lets the loop go on, so one run reports every failing
      // combination of sizes.
      EXPECT_EQ(outline.picture(), picture_of(fw, fh, border));
      PanelTestFrame filled(fw, fh);
      filled.renderer.draw_filled_rectangle(x, y, w, h, true);
      EXPECT_EQ(filled.picture(), picture_of(fw, fh, inside));
    }
  }
}

// A rounded rectangle keeps to its box, is symmetric left to right and top to
// bottom (a corner arc in the wrong quadrant or at the wrong centre breaks
// that), is closed (no pixel has fewer than two neighbours), and with r = 0
// equals the plain outline.
TEST(RoundedRectangleProperties, SymmetricClosedAndInsideItsBox) {
  const int x = 2;
  const int y = 3;
  for (int w = 1; w <= 14; ++w) {
    for (int h = 1; h <= 12; ++h) {
      // Leaves two empty columns on either side of the box and three empty rows above and below. A
      // pixel just outside the box then shows up in the picture instead of being clipped away.
      const int fw = w + 4;
      const int fh = h + 6;
      PanelTestFrame square(fw, fh);
      square.renderer.draw_rectangle(x, y, w, h, true);
      PanelTestFrame zero(fw, fh);
      // The comparison holds because both sizes start at 1. For zero or negative sizes the two
      // functions draw different things, as the pixel cases above show.
      zero.renderer.draw_rounded_rectangle(x, y, w, h, 0, true);
      EXPECT_EQ(zero.picture(), square.picture()) << "w = " << w << ", h = " << h;
      // The largest possible limit here is min(14, 12) / 2 = 6, so radii 7 and 8 exceed it at
      // every size and small boxes exceed it much sooner. Clamped and unclamped radii are both
      // exercised.
      for (int r = 1; r <= 8; ++r) {
        PanelTestFrame frame(fw, fh);
        frame.renderer.draw_rounded_rectangle(x, y, w, h, r, true);
        const std::string pic = frame.picture();
        SCOPED_TRACE(::testing::Message() << "w = " << w << ", h = " << h << ", r = " << r << "\n"
                                          << pic);
        for (int py = 0; py < fh; ++py) {
          for (int px = 0; px < fw; ++px) {
            if (!frame.pixel(px, py)) continue;
            // Has to come before the mirror and neighbour checks: once the pixel is known to be in
            // the box, its mirror image is in the box too, and the margin keeps all eight
            // neighbours inside the frame.
            ASSERT_TRUE(px >= x && px < x + w && py >= y && py < y + h) << px << ", " << py;
            // Reflects within columns x to x + w - 1. With x = 2 and w = 5, column 3 maps to 2 * 2
            // + 5 - 1 - 3 = 5. Checking each set pixel in one direction is enough, since the
            // reflection is its own inverse.
            ASSERT_TRUE(frame.pixel(2 * x + w - 1 - px, py)) << "mirror of " << px << ", " << py;
            ASSERT_TRUE(frame.pixel(px, 2 * y + h - 1 - py)) << "mirror of " << px << ", " << py;
            // Thinner boxes are left out because an outline one pixel wide ends in pixels with a
            // single neighbour, and a 1 x 1 box has none at all.
            if (w >= 3 && h >= 3) {
              int neighbours = 0;
              // Diagonal neighbours count. The 3 x 3 outline with radius 1 touches only at
              // corners, and each of its four pixels has exactly two neighbours, the least that
              // passes.
              for (int ny = py - 1; ny <= py + 1; ++ny)
                for (int nx = px - 1; nx <= px + 1; ++nx)
                  if ((nx != px || ny != py) && frame.pixel(nx, ny)) ++neighbours;
              ASSERT_GE(neighbours, 2) << "gap next to " << px << ", " << py;
            }
          }
        }
      }
    }
  }
}

// The four corner arcs of one circle together are its whole outline, as the
// circle's own octant walk draws it: two separate walks that must agree.
TEST(CornerArcProperties, FourQuadrantsMakeTheCircle) {
  for (int r = 0; r <= 60; ++r) {
    // The circle spans columns 1 to 2r + 1 of a frame 2r + 3 wide, which leaves a blank border of
    // one pixel. Nothing is clipped, and a pixel one step too far out would be seen.
    const int size = 2 * r + 3;
    const int c = r + 1;
    PanelTestFrame quarters(size, size);
    // All four arcs go into the same frame. Neighbouring quadrants share an axis pixel, such as (c
    // + r, c) for 0 and 1, and at r = 0 all four draw the centre, so the match also relies on a
    // pixel staying set when drawn twice.
    for (int q = 0; q < 4; ++q) quarters.renderer.draw_corner_arc(c, c, r, q, true);
    PanelTestFrame circle(size, size);
    circle.renderer.draw_circle(c, c, r, true);
    // Stops at the first mismatch, which is the smallest failing radius and so the easiest picture
    // to read.
    ASSERT_EQ(quarters.picture(), circle.picture()) << "r = " << r;
  }
}

// ---- Frame edges, clipping and moving ----------------------------------

INSTANTIATE_TEST_SUITE_P(
    LinesAndRectangles, ShapeEdges,
    ::testing::Values(MovableShape{"LineThroughAllEdges",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     // The offset is added to both end points, so moving the line
                                     // leaves its differences at 25 and 17 and its slope
                                     // unchanged. Adding it to one end only would change the shape
                                     // instead of moving it.
                                     r.draw_line(-6 + dx, -4 + dy, 19 + dx, 13 + dy, c);
                                   }},
                      MovableShape{"SteepLineUpwards",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     // The row difference is -22 against a column difference of 6,
                                     // so rows are the major axis and the line is walked from
                                     // bottom to top.
                                     r.draw_line(3 + dx, 15 + dy, 9 + dx, -7 + dy, c);
                                   }},
                      MovableShape{"RowAcrossFrame",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     // Runs from right to left, so the start has the larger column
                                     // and the end a negative one.
                                     r.draw_line(20 + dx, 4 + dy, -8 + dx, 4 + dy, c);
                                   }},
                      MovableShape{"RectangleAroundFrame",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     // Only the corner takes the offset; width and height stay
                                     // fixed. Unmoved, the outline covers columns -2 to 13 and
                                     // rows -1 to 8.
                                     r.draw_rectangle(-2 + dx, -1 + dy, 16, 10, c);
                                   }},
                      MovableShape{"RectangleOverCorner",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     // Unmoved, the box covers columns 8 to 16 and rows -3 to 3,
                                     // so its top edge lies above row 0.
                                     r.draw_rectangle(8 + dx, -3 + dy, 9, 7, c);
                                   }},
                      MovableShape{"FilledRectangleOverLeftEdge",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     // Each filled row starts at column -4 and ends at column 4,
                                     // so unmoved only columns 0 to 4 can be visible.
                                     r.draw_filled_rectangle(-4 + dx, 2 + dy, 9, 11, c);
                                   }},
                      MovableShape{"FilledRectangleNegativeWidth",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     // The far column is 11 - 6 - 1 = 4, so the fill covers
                                     // columns 4 to 11: eight columns, not six.
                                     r.draw_filled_rectangle(11 + dx, 1 + dy, -6, 5, c);
                                   }},
                      MovableShape{"RoundedRectangleOverEdges",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     // Half the shorter side is 13 / 2 = 6, so radius 5 is used
                                     // unclamped. The box covers columns -3 to 15 and rows -2 to
                                     // 10.
                                     r.draw_rounded_rectangle(-3 + dx, -2 + dy, 19, 13, 5, c);
                                   }},
                      MovableShape{"RoundedRectangleInside",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     // Radius 3 is exactly the limit for height 7. The upper and
                                     // lower arc centres share row 4, so each side edge is down to
                                     // that one row.
                                     r.draw_rounded_rectangle(1 + dx, 1 + dy, 11, 7, 3, c);
                                   }},
                      MovableShape{"CornerArcsOverEdges",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     // The radius grows with the quadrant, from 6 to 9, so the
                                     // arcs do not join into a circle and each quadrant reaches a
                                     // different distance from the common centre.
                                     for (int q = 0; q < 4; ++q)
                                       r.draw_corner_arc(2 + dx, 7 + dy, 6 + q, q, c);
                                   }}),
    shape_name);

}  // namespace
