// Circles, ellipses and arcs: exact pixel sets for small hand-drawn cases,
// then properties over many radii and angles, checked against references
// written differently from the renderer's walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The lambda captures the integers by copy, so the returned Draw stays valid after this function
// returns and can sit in a test table until the case runs. The colour is left as a parameter, so
// whoever runs the shape chooses whether it sets or clears pixels.
Draw circle(int cx, int cy, int r) {
  return [=](LowLevelRenderer& rr, bool color) { rr.draw_circle(cx, cy, r, color); };
}
// Negative radii are passed on as they are. The FilledNegativeRadius case relies on that, since it
// expects the renderer itself to draw nothing for radius -2.
Draw filled_circle(int cx, int cy, int r) {
  return [=](LowLevelRenderer& rr, bool color) { rr.draw_filled_circle(cx, cy, r, color); };
}
// The signs of rx and ry reach the renderer unchanged. The outline depends on each of them
// separately: a negative rx and a negative ry leave different parts of the ellipse, and two
// negatives leave nothing.
Draw ellipse(int cx, int cy, int rx, int ry) {
  return [=](LowLevelRenderer& rr, bool color) { rr.draw_ellipse(cx, cy, rx, ry, color); };
}
// Takes the same arguments as ellipse() but must not be expected to cover the same pixels: for
// radii 5 and 3 the outline has five pixels in its top row and the filled shape has one.
Draw filled_ellipse(int cx, int cy, int rx, int ry) {
  return [=](LowLevelRenderer& rr, bool color) { rr.draw_filled_ellipse(cx, cy, rx, ry, color); };
}
// Start and end are whole degrees and are not reduced to one turn here, so cases such as 720 to
// 810 or -90 to 90 exercise the renderer's own handling of angles outside 0 to 359.
Draw arc(int cx, int cy, int r, int start, int end) {
  return [=](LowLevelRenderer& rr, bool color) { rr.draw_arc(cx, cy, r, start, end, color); };
}

// The picture of a w x h frame with the pixels at these offsets from the
// centre (cx, cy) set.
std::string offsets_from(int w, int h, int cx, int cy, const Points& offsets) {
  // Offsets grow rightwards and downwards like the frame's coordinates, so with centre (3, 3) the
  // offset (2, -1) becomes the pixel (5, 2), right of the centre and one row above it. An empty
  // list gives a blank picture.
  Points points;
  for (const auto& o : offsets) points.emplace_back(cx + o.first, cy + o.second);
  return picture_of(w, h, points);
}

// For radii of 1 and up the positive cases use a frame of side 2r + 1 centred on (r, r), so the
// four tips land in the first and last row and column: radius 5 gets 11 x 11 around (5, 5). A
// filled circle holds the points with x^2 + y^2 <= r^2. For radius 3 that takes in (2, 2), as 8 <=
// 9, and leaves out (3, 1), as 10 > 9, which is why the rows next to the centre are five pixels
// wide and not seven.
INSTANTIATE_TEST_SUITE_P(
    Circles, ShapePixels,
    ::testing::Values(PixelCase{"RadiusZero", 3, 3, circle(1, 1, 0),
                                "...\n"
                                ".#.\n"
                                "...\n"},
                      PixelCase{"RadiusOne", 3, 3, circle(1, 1, 1),
                                ".#.\n"
                                "#.#\n"
                                ".#.\n"},
                      PixelCase{"RadiusTwo", 5, 5, circle(2, 2, 2),
                                "..#..\n"
                                ".#.#.\n"
                                "#...#\n"
                                ".#.#.\n"
                                "..#..\n"},
                      PixelCase{"RadiusThree", 7, 7, circle(3, 3, 3),
                                "...#...\n"
                                "..#.#..\n"
                                ".#...#.\n"
                                "#.....#\n"
                                ".#...#.\n"
                                "..#.#..\n"
                                "...#...\n"},
                      PixelCase{"RadiusFive", 11, 11, circle(5, 5, 5),
                                ".....#.....\n"
                                "...##.##...\n"
                                "..#.....#..\n"
                                ".#.......#.\n"
                                ".#.......#.\n"
                                "#.........#\n"
                                ".#.......#.\n"
                                ".#.......#.\n"
                                "..#.....#..\n"
                                "...##.##...\n"
                                ".....#.....\n"},
                      // Past radius 5 the pictures are pinned as well, derived by stepping
                      // the walk by hand: (x, y, err) at each plot of the first octant is,
                      // for r = 7, (7, 0, 0) (6, 1, -10) (6, 2, -5) (5, 3, -9) (5, 4, 0);
                      // for r = 8, (8, 0, 0) (7, 1, -12) (7, 2, -7) (7, 3, 0) (6, 4, -4)
                      // (5, 5, -4); for r = 12, (12, 0, 0) (11, 1, -20) (11, 2, -15)
                      // (11, 3, -8) (10, 4, -20) (10, 5, -9) (9, 6, -15) (9, 7, 0) (8, 8, 0).
                      // An error term of exactly 0 after the y step keeps x (r = 7 at
                      // y = 4): a tie stepped the other way changes rows 2, 3, 11 and 12.
                      PixelCase{"RadiusSeven", 15, 15, circle(7, 7, 7),
                                ".......#.......\n"
                                ".....##.##.....\n"
                                "...##.....##...\n"
                                "..#.........#..\n"
                                "..#.........#..\n"
                                ".#...........#.\n"
                                ".#...........#.\n"
                                "#.............#\n"
                                ".#...........#.\n"
                                ".#...........#.\n"
                                "..#.........#..\n"
                                "..#.........#..\n"
                                "...##.....##...\n"
                                ".....##.##.....\n"
                                ".......#.......\n"},
                      PixelCase{"RadiusEight", 17, 17, circle(8, 8, 8),
                                "........#........\n"
                                ".....###.###.....\n"
                                "....#.......#....\n"
                                "...#.........#...\n"
                                "..#...........#..\n"
                                ".#.............#.\n"
                                ".#.............#.\n"
                                ".#.............#.\n"
                                "#...............#\n"
                                ".#.............#.\n"
                                ".#.............#.\n"
                                ".#.............#.\n"
                                "..#...........#..\n"
                                "...#.........#...\n"
                                "....#.......#....\n"
                                ".....###.###.....\n"
                                "........#........\n"},
                      PixelCase{"RadiusTwelve", 25, 25, circle(12, 12, 12),
                                "............#............\n"
                                ".........###.###.........\n"
                                ".......##.......##.......\n"
                                ".....##...........##.....\n"
                                "....#...............#....\n"
                                "...#.................#...\n"
                                "...#.................#...\n"
                                "..#...................#..\n"
                                "..#...................#..\n"
                                ".#.....................#.\n"
                                ".#.....................#.\n"
                                ".#.....................#.\n"
                                "#.......................#\n"
                                ".#.....................#.\n"
                                ".#.....................#.\n"
                                ".#.....................#.\n"
                                "..#...................#..\n"
                                "..#...................#..\n"
                                "...#.................#...\n"
                                "...#.................#...\n"
                                "....#...............#....\n"
                                ".....##...........##.....\n"
                                ".......##.......##.......\n"
                                ".........###.###.........\n"
                                "............#............\n"},
                      PixelCase{"NegativeRadius", 3, 3, circle(1, 1, -1), picture_of(3, 3, {})},
                      PixelCase{"FilledRadiusZero", 3, 3, filled_circle(1, 1, 0),
                                "...\n"
                                ".#.\n"
                                "...\n"},
                      PixelCase{"FilledRadiusOne", 3, 3, filled_circle(1, 1, 1),
                                ".#.\n"
                                "###\n"
                                ".#.\n"},
                      // Reaches (2, 2) diagonally, which the outline of radius 3 does not.
                      PixelCase{"FilledRadiusThree", 7, 7, filled_circle(3, 3, 3),
                                "...#...\n"
                                ".#####.\n"
                                ".#####.\n"
                                "#######\n"
                                ".#####.\n"
                                ".#####.\n"
                                "...#...\n"},
                      PixelCase{"FilledNegativeRadius", 3, 3, filled_circle(1, 1, -2),
                                picture_of(3, 3, {})}),
    case_name);

// With one radius zero the outline is three separate pixels, the centre and the two tips, not a
// line; the filled version of the same radii gives the full line. In VeryWide the rows lie at 11 -
// 10 = 1 and 11 + 10 = 21, and the ends, 20000 columns away, are far outside the 9 columns of the
// frame. There rx^2 * ry^2 is 400,000,000 * 100 = 40,000,000,000, well above the 32-bit limit of
// 2,147,483,647, so narrowing the renderer's arithmetic can break this case while the small ones
// still pass.
INSTANTIATE_TEST_SUITE_P(
    Ellipses, ShapePixels,
    ::testing::Values(PixelCase{"RadiiOneOne", 3, 3, ellipse(1, 1, 1, 1),
                                ".#.\n"
                                "#.#\n"
                                ".#.\n"},
                      PixelCase{"RadiiTwoOne", 5, 3, ellipse(2, 1, 2, 1),
                                ".###.\n"
                                "#...#\n"
                                ".###.\n"},
                      // Not the 8 pixels of the circle of radius 2.
                      PixelCase{"RadiiTwoTwo", 5, 5, ellipse(2, 2, 2, 2),
                                ".###.\n"
                                "#...#\n"
                                "#...#\n"
                                "#...#\n"
                                ".###.\n"},
                      PixelCase{"RadiiFiveThree", 11, 7, ellipse(5, 3, 5, 3),
                                "...#####...\n"
                                ".##.....##.\n"
                                "#.........#\n"
                                "#.........#\n"
                                "#.........#\n"
                                ".##.....##.\n"
                                "...#####...\n"},
                      PixelCase{"ZeroWidth", 3, 7, ellipse(1, 3, 0, 3),
                                offsets_from(3, 7, 1, 3, {{0, 0}, {0, -3}, {0, 3}})},
                      PixelCase{"ZeroWidthNegativeHeight", 3, 7, ellipse(1, 3, 0, -3),
                                offsets_from(3, 7, 1, 3, {{0, 0}, {0, -3}, {0, 3}})},
                      PixelCase{"ZeroHeight", 7, 3, ellipse(3, 1, 3, 0),
                                offsets_from(7, 3, 3, 1, {{0, 0}, {-3, 0}, {3, 0}})},
                      PixelCase{"ZeroHeightNegativeWidth", 7, 3, ellipse(3, 1, -3, 0),
                                offsets_from(7, 3, 3, 1, {{0, 0}, {-3, 0}, {3, 0}})},
                      // The renderer's choice for both radii zero: the centre alone.
                      PixelCase{"BothRadiiZero", 3, 3, ellipse(1, 1, 0, 0),
                                "...\n"
                                ".#.\n"
                                "...\n"},
                      // A negative radius empties one region: only the flat top and bottom
                      // (rx < 0) or only the steep sides (ry < 0) remain.
                      PixelCase{"NegativeWidth", 7, 5, ellipse(3, 2, -3, 2),
                                "..###..\n"
                                ".#...#.\n"
                                ".......\n"
                                ".#...#.\n"
                                "..###..\n"},
                      PixelCase{"NegativeHeight", 7, 5, ellipse(3, 2, 3, -2),
                                ".......\n"
                                "#.....#\n"
                                "#.....#\n"
                                "#.....#\n"
                                ".......\n"},
                      PixelCase{"BothNegative", 7, 5, ellipse(3, 2, -3, -2), picture_of(7, 5, {})},
                      // The decision values of a wide flat ellipse pass the 32-bit range
                      // long before its ends; near the centre it is two straight rows.
                      PixelCase{"VeryWide", 9, 23, ellipse(4, 11, 20000, 10),
                                ".........\n"
                                "#########\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                ".........\n"
                                "#########\n"
                                ".........\n"}),
    case_name);

// Each row reaches as far as c^2 * ry^2 <= rx^2 * (ry^2 - y^2) allows. For radii 5 and 3, row y =
// 1 has 25 * 8 = 200 on the right: c = 4 gives 144 and fits, c = 5 gives 225 and does not, so the
// row is 9 pixels wide. At y = 3 the right side is 0 and only the tip is left. With a negative
// height just the centre row remains, at its full width. Names such as ZeroWidth also occur among
// the outlines; the FilledEllipses prefix keeps the full test names distinct.
INSTANTIATE_TEST_SUITE_P(
    FilledEllipses, ShapePixels,
    ::testing::Values(PixelCase{"RadiiTwoOne", 5, 3, filled_ellipse(2, 1, 2, 1),
                                "..#..\n"
                                "#####\n"
                                "..#..\n"},
                      PixelCase{"RadiiThreeTwo", 7, 5, filled_ellipse(3, 2, 3, 2),
                                "...#...\n"
                                ".#####.\n"
                                "#######\n"
                                ".#####.\n"
                                "...#...\n"},
                      PixelCase{"RadiiFiveThree", 11, 7, filled_ellipse(5, 3, 5, 3),
                                ".....#.....\n"
                                "..#######..\n"
                                ".#########.\n"
                                "###########\n"
                                ".#########.\n"
                                "..#######..\n"
                                ".....#.....\n"},
                      PixelCase{"RadiiThreeFive", 7, 11, filled_ellipse(3, 5, 3, 5),
                                "...#...\n"
                                "..###..\n"
                                ".#####.\n"
                                ".#####.\n"
                                ".#####.\n"
                                "#######\n"
                                ".#####.\n"
                                ".#####.\n"
                                ".#####.\n"
                                "..###..\n"
                                "...#...\n"},
                      PixelCase{"ZeroWidth", 3, 7, filled_ellipse(1, 3, 0, 3),
                                ".#.\n"
                                ".#.\n"
                                ".#.\n"
                                ".#.\n"
                                ".#.\n"
                                ".#.\n"
                                ".#.\n"},
                      PixelCase{"ZeroHeight", 7, 3, filled_ellipse(3, 1, 3, 0),
                                ".......\n"
                                "#######\n"
                                ".......\n"},
                      PixelCase{"NegativeHeight", 7, 3, filled_ellipse(3, 1, 3, -1),
                                ".......\n"
                                "#######\n"
                                ".......\n"},
                      PixelCase{"BothRadiiZero", 3, 3, filled_ellipse(1, 1, 0, 0),
                                "...\n"
                                ".#.\n"
                                "...\n"},
                      // Signed half-widths: wider than the ellipse of rx = 2.
                      PixelCase{"NegativeWidth", 5, 3, filled_ellipse(2, 1, -2, 1),
                                ".###.\n"
                                "#####\n"
                                ".###.\n"}),
    case_name);

// Both bounds are inclusive, and a start above the end after reduction to one turn means the arc
// passes through 0. For 300 to 30 at radius 3, (2, -1) lies at about 333.4 degrees and (2, 1) at
// about 26.6, so both are drawn, while (1, -2) at about 296.6 and (1, 2) at about 63.4 are not.
// From 90 to 360 the end becomes 0, so only the two pixels strictly between 0 and 90 are missing
// from the circle's twelve. An arc draws only pixels the circle has: radius 1 has none on the
// diagonal, so 45 to 45 is blank there.
INSTANTIATE_TEST_SUITE_P(
    Arcs, ShapePixels,
    ::testing::Values(
        // Angles run clockwise on the display: 0 right, 90 below the centre.
        PixelCase{"LowerRightQuarter", 7, 7, arc(3, 3, 3, 0, 90),
                  offsets_from(7, 7, 3, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}})},
        PixelCase{"LowerLeftQuarter", 7, 7, arc(3, 3, 3, 90, 180),
                  offsets_from(7, 7, 3, 3, {{-3, 0}, {-2, 1}, {-1, 2}, {0, 3}})},
        PixelCase{
            "RightHalfThroughZero", 7, 7, arc(3, 3, 3, 270, 90),
            offsets_from(7, 7, 3, 3, {{0, -3}, {1, -2}, {2, -1}, {3, 0}, {2, 1}, {1, 2}, {0, 3}})},
        PixelCase{
            "RightHalfFromNegativeStart", 7, 7, arc(3, 3, 3, -90, 90),
            offsets_from(7, 7, 3, 3, {{0, -3}, {1, -2}, {2, -1}, {3, 0}, {2, 1}, {1, 2}, {0, 3}})},
        PixelCase{"ShortArcThroughZero", 7, 7, arc(3, 3, 3, 300, 30),
                  offsets_from(7, 7, 3, 3, {{2, -1}, {3, 0}, {2, 1}})},
        PixelCase{"AnglesBeyondOneTurn", 7, 7, arc(3, 3, 3, 720, 810),
                  offsets_from(7, 7, 3, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}})},
        PixelCase{"EqualAnglesAtZero", 7, 7, arc(3, 3, 3, 0, 0),
                  offsets_from(7, 7, 3, 3, {{3, 0}})},
        PixelCase{"EqualAnglesAtNinety", 7, 7, arc(3, 3, 3, 90, 90),
                  offsets_from(7, 7, 3, 3, {{0, 3}})},
        // 360 is taken as 0, so this is not a full turn.
        PixelCase{"ZeroToFullTurn", 7, 7, arc(3, 3, 3, 0, 360), offsets_from(7, 7, 3, 3, {{3, 0}})},
        PixelCase{"NinetyToFullTurnRunsThroughZero", 7, 7, arc(3, 3, 3, 90, 360),
                  offsets_from(7, 7, 3, 3,
                               {{3, 0},
                                {-3, 0},
                                {0, 3},
                                {0, -3},
                                {-2, 1},
                                {2, -1},
                                {-2, -1},
                                {-1, 2},
                                {1, -2},
                                {-1, -2}})},
        // A bound at a multiple of 45 degrees includes the pixel lying
        // exactly in that direction, on both sides of it.
        PixelCase{"DiagonalOnlyRadiusTwo", 5, 5, arc(2, 2, 2, 45, 45),
                  offsets_from(5, 5, 2, 2, {{1, 1}})},
        PixelCase{"DiagonalOnlyRadiusOne", 3, 3, arc(1, 1, 1, 45, 45), picture_of(3, 3, {})},
        PixelCase{"ZeroToFortyFive", 11, 11, arc(5, 5, 5, 0, 45),
                  offsets_from(11, 11, 5, 5, {{5, 0}, {4, 1}, {4, 2}, {3, 3}})},
        PixelCase{"FortyFiveToNinety", 11, 11, arc(5, 5, 5, 45, 90),
                  offsets_from(11, 11, 5, 5, {{3, 3}, {2, 4}, {1, 4}, {0, 5}})},
        // Radius 0: all candidates are the centre, at angle 0.
        PixelCase{"RadiusZeroFromZero", 3, 3, arc(1, 1, 0, 0, 90),
                  offsets_from(3, 3, 1, 1, {{0, 0}})},
        PixelCase{"RadiusZeroThroughZero", 3, 3, arc(1, 1, 0, 270, 90),
                  offsets_from(3, 3, 1, 1, {{0, 0}})},
        PixelCase{"RadiusZeroAwayFromZero", 3, 3, arc(1, 1, 0, 10, 20), picture_of(3, 3, {})},
        PixelCase{"RadiusZeroLowerLeft", 3, 3, arc(1, 1, 0, 90, 180), picture_of(3, 3, {})},
        PixelCase{"NegativeRadius", 3, 3, arc(1, 1, -1, 0, 90), picture_of(3, 3, {})},
        PixelCase{"NegativeRadiusThroughZero", 3, 3, arc(1, 1, -1, 270, 90), picture_of(3, 3, {})}),
    case_name);

// ---- Properties over many inputs ---------------------------------------

// A square frame of side 2r + 3 centred on (r + 1, r + 1), the smallest that
// holds a shape of radius r with a clear border.
struct Centred {
  // For r = 5 the frame is 13 x 13 with the centre at 6, so the shape spans columns 1 to 11 and
  // columns 0 and 12 stay clear. A shape drawn one pixel too large therefore still lands inside
  // the frame and shows up in a comparison. Radius 0 gives a 3 x 3 frame around (1, 1).
  explicit Centred(int r) : c(r + 1), frame(2 * r + 3, 2 * r + 3) {}
  int c;
  PanelTestFrame frame;
};

// The circle's outline is symmetric under the eight mirrors of the square
// (a mirrored octant written with the wrong sign breaks that), and keeps to
// radius r along both axes.
TEST(CircleProperties, EightFoldSymmetric) {
  for (int r = 0; r <= 60; ++r) {
    // A new frame for each radius keeps the pixels of the previous, smaller circle out of the
    // checks below.
    Centred s(r);
    s.frame.renderer.draw_circle(s.c, s.c, r, true);
    // n - 1 equals 2r + 2, which is twice the centre coordinate, so n - 1 - x is the mirror of x
    // about the centre column. The mirrors below depend on that relation: change the border in
    // Centred on one side only and they no longer turn around the centre.
    const int n = s.frame.width;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const bool p = s.frame.pixel(x, y);
        // Exchanging x and y and flipping either axis generate all eight mirrors between them, so
        // these three comparisons are enough. With r = 3 the centre is 4 and n is 9: pixel (6, 5)
        // is compared with (5, 6), (2, 5) and (6, 3). The exchange works because the centre has
        // the same coordinate on both axes.
        ASSERT_EQ(s.frame.pixel(y, x), p) << "r = " << r << " at " << x << ", " << y;
        ASSERT_EQ(s.frame.pixel(n - 1 - x, y), p) << "r = " << r << " at " << x << ", " << y;
        ASSERT_EQ(s.frame.pixel(x, n - 1 - y), p) << "r = " << r << " at " << x << ", " << y;
      }
    }
    // A blank frame is perfectly symmetric, so the loops above would pass if nothing were drawn.
    // These two checks require the tips to be there; the mirrors already proved carry them over to
    // the other two sides.
    ASSERT_TRUE(s.frame.pixel(s.c + r, s.c)) << "r = " << r;
    ASSERT_TRUE(s.frame.pixel(s.c, s.c - r)) << "r = " << r;
    // c + r + 1 is 2r + 2, the last column of the frame, so this loop looks at just the one border
    // pixel beyond the right tip. By symmetry the same holds beyond the other three tips.
    for (int x = s.c + r + 1; x < n; ++x) ASSERT_FALSE(s.frame.pixel(x, s.c)) << "r = " << r;
  }
}

// Largest k >= 0 with k * k <= v, by counting up.
long long floor_sqrt(long long v) {
  // Integer counting avoids the rounding of a floating-point square root, which could land on the
  // wrong side of a perfect square. For v = 24 the count stops at 4, since 25 > 24; for v = 25 it
  // reaches 5. Zero gives 0. The time grows with the root itself, which is at most 45 in these
  // tests.
  long long k = 0;
  while ((k + 1) * (k + 1) <= v) ++k;
  return k;
}

// The filled disc against a reference that finds each row's half-width by
// integer square root, instead of testing every point of the square.
TEST(FilledCircleProperties, EveryPointWithinTheRadius) {
  for (int r = 0; r <= 45; ++r) {
    Centred s(r);
    s.frame.renderer.draw_filled_circle(s.c, s.c, r, true);
    Points expected;
    // Keeping oy within -r to r means r^2 - oy^2 is never negative, so the square root below
    // always has a real value to find.
    for (int oy = -r; oy <= r; ++oy) {
      // For r = 3 and oy = 2 the remainder is 9 - 4 = 5, whose root rounds down to 2, so the row
      // has five pixels, as in the FilledRadiusThree picture. At oy = 3 the remainder is 0 and one
      // pixel is left.
      const long long half =
          floor_sqrt(static_cast<long long>(r) * r - static_cast<long long>(oy) * oy);
      for (long long ox = -half; ox <= half; ++ox)
        expected.emplace_back(s.c + static_cast<int>(ox), s.c + oy);
    }
    // Comparing whole pictures catches stray pixels outside the disc as well as missing ones
    // inside it.
    ASSERT_EQ(s.frame.picture(), picture_of(s.frame.width, s.frame.height, expected))
        << "r = " << r;
  }
}

// The filled ellipse against a reference that finds each row's half-width as
// the largest c with c^2 ry^2 <= rx^2 (ry^2 - y^2), directly and in 64 bits,
// with the centre row at the full half-width rx.
TEST(FilledEllipseProperties, WidestSpanInsideEveryRow) {
  // Both ranges start at 0 so that the degenerate shapes are covered too: rx = 0 must give a
  // vertical line, ry = 0 a horizontal one, and both together a single pixel.
  for (int rx = 0; rx <= 24; ++rx) {
    for (int ry = 0; ry <= 24; ++ry) {
      // Width and height are sized separately because the radii differ, with the same one-pixel
      // border as Centred has; the centre is therefore (rx + 1, ry + 1).
      const int w = 2 * rx + 3;
      const int h = 2 * ry + 3;
      PanelTestFrame frame(w, h);
      frame.renderer.draw_filled_ellipse(rx + 1, ry + 1, rx, ry, true);
      Points expected;
      for (int y = -ry; y <= ry; ++y) {
        // The centre row must not go through the search below. With ry = 0 both sides of its
        // condition would be 0 and the loop would never end; since ry = 0 leaves y = 0 as the only
        // row, this start value covers that case.
        long long half = rx;
        if (y != 0) {
          // For rx = 5, ry = 3 and y = 2 this is 25 * (9 - 4) = 125. The search then accepts 3, as
          // 9 * 9 = 81 fits, and rejects 4, as 16 * 9 = 144 does not, giving a row of seven pixels
          // as in the filled RadiiFiveThree picture.
          const long long room = static_cast<long long>(rx) * rx *
                                 (static_cast<long long>(ry) * ry - static_cast<long long>(y) * y);
          // The count has to restart from 0, because rx was only the answer for the centre row and
          // the loop can only widen the span. It ends because ry is at least 1 whenever y is not
          // 0.
          half = 0;
          while ((half + 1) * (half + 1) * ry * ry <= room) ++half;
        }
        for (long long x = -half; x <= half; ++x)
          expected.emplace_back(rx + 1 + static_cast<int>(x), ry + 1 + y);
      }
      ASSERT_EQ(frame.picture(), picture_of(w, h, expected)) << "rx = " << rx << ", ry = " << ry;
    }
  }
}

// With rx = ry = r the ellipse's condition c^2 * r^2 <= r^2 * (r^2 - y^2) reduces to c^2 <= r^2 -
// y^2, the condition for the circle, so the two drawing calls must agree pixel for pixel. This
// holds for the filled shapes only: the outlines of radius 2 already differ. The radii go up to
// 60, further than either reference test above.
TEST(FilledEllipseProperties, EqualRadiiGiveTheFilledCircle) {
  for (int r = 0; r <= 60; ++r) {
    Centred a(r);
    a.frame.renderer.draw_filled_ellipse(a.c, a.c, r, r, true);
    Centred b(r);
    b.frame.renderer.draw_filled_circle(b.c, b.c, r, true);
    ASSERT_EQ(a.frame.picture(), b.frame.picture()) << "r = " << r;
  }
}

// The outline is symmetric about both axes, and exchanging the radii
// transposes it: the two regions are the same walk with the axes swapped.
TEST(EllipseProperties, MirrorsAndTransposes) {
  for (int rx = 0; rx <= 30; ++rx) {
    for (int ry = 0; ry <= 30; ++ry) {
      // The larger radius sets both sides, so the ellipse and its transposed twin fit frames of
      // one size and (y, x) is a valid pixel wherever (x, y) is. For radii 5 and 3, n is 13 and
      // the centre 13 / 2 = 6, leaving one clear column beyond the longer axis.
      const int n = 2 * std::max(rx, ry) + 3;
      const int c = n / 2;
      PanelTestFrame frame(n, n);
      frame.renderer.draw_ellipse(c, c, rx, ry, true);
      PanelTestFrame swapped(n, n);
      swapped.renderer.draw_ellipse(c, c, ry, rx, true);
      for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
          const bool p = frame.pixel(x, y);
          ASSERT_EQ(frame.pixel(n - 1 - x, y), p) << "rx = " << rx << ", ry = " << ry;
          ASSERT_EQ(frame.pixel(x, n - 1 - y), p) << "rx = " << rx << ", ry = " << ry;
          // The twin is read with its coordinates exchanged: a pixel at offset (5, 1) with radii 5
          // and 3 must appear at offset (1, 5) with radii 3 and 5.
          ASSERT_EQ(swapped.pixel(y, x), p) << "rx = " << rx << ", ry = " << ry;
        }
      }
      // As with the circle, a blank frame would satisfy every mirror check, so one tip on each
      // axis is required here. The mirrors account for the opposite tips, and with both radii 0
      // the two checks meet at the centre.
      ASSERT_TRUE(frame.pixel(c + rx, c)) << "rx = " << rx << ", ry = " << ry;
      ASSERT_TRUE(frame.pixel(c, c + ry)) << "rx = " << rx << ", ry = " << ry;
    }
  }
}

// Two arcs that meet at 359 degrees cover the whole circle, for every radius.
TEST(ArcProperties, TwoArcsMakeTheCircle) {
  for (int r = 0; r <= 100; ++r) {
    Centred arcs(r);
    // Both arcs go into the same frame, so the result is their union. The first leaves out the
    // angles between 359 and 360; the second starts above its end, so it runs through exactly that
    // gap to 0. Pixels at 0 are drawn by both, which changes nothing since the colour is the same.
    // A single call from 0 to 360 could not replace the pair, because 360 counts as 0 and would
    // leave one pixel.
    arcs.frame.renderer.draw_arc(arcs.c, arcs.c, r, 0, 359, true);
    arcs.frame.renderer.draw_arc(arcs.c, arcs.c, r, 359, 0, true);
    Centred whole(r);
    whole.frame.renderer.draw_circle(whole.c, whole.c, r, true);
    ASSERT_EQ(arcs.frame.picture(), whole.frame.picture()) << "r = " << r;
  }
}

// 1 to 0 runs through 0 and leaves out only the angles strictly between 0
// and 1 degree: with radius 59 that is the single pixel (58, 1).
TEST(ArcProperties, OneToZeroLeavesOutOnlyTheFirstDegree) {
  Centred arc_frame(59);
  // The start is above the end, so the arc takes everything from 1 degree upwards to a full turn,
  // and 0 itself. The pixel (59, 0) is therefore kept, while (58, 1), at about 0.99 degrees, falls
  // just short of the start.
  arc_frame.frame.renderer.draw_arc(arc_frame.c, arc_frame.c, 59, 1, 0, true);
  Centred expected(59);
  expected.frame.renderer.draw_circle(expected.c, expected.c, 59, true);
  // Confirms that the circle really has this pixel before it is removed. Without the check,
  // clearing a pixel that was never set would go unnoticed and the test would no longer show that
  // anything is left out.
  ASSERT_TRUE(expected.frame.pixel(expected.c + 58, expected.c + 1));
  // Drawing with false clears the pixel, which turns the full circle into the expected picture.
  expected.frame.renderer.set_pixel(expected.c + 58, expected.c + 1, false);
  EXPECT_EQ(arc_frame.frame.picture(), expected.frame.picture());
}

// An arc against the circle's pixels filtered by their angle in degrees, in
// long double, with the arc's bounds reduced modulo 360 here. Bounds are
// kept off the multiples of 45 degrees, where no pixel lies exactly on them.
TEST(ArcProperties, PixelsOfTheCircleWithinTheAngles) {
  // The fixed seed repeats the same trials on every run with a given standard library. The
  // distributions may map the generator's output differently in another library, so the failure
  // message prints the radius and both angles, enough to rebuild a case by hand.
  std::mt19937 random(99);
  // The range spans more than two turns in each direction, so negative angles and angles past 360
  // both come up.
  std::uniform_int_distribution<int> angle(-800, 800);
  std::uniform_int_distribution<int> radius(1, 40);
  const long double pi = 3.14159265358979323846264338327950288L;
  for (int trial = 0; trial < 400; ++trial) {
    int start = angle(random);
    int end = angle(random);
    // One more than a multiple of 45 is never a multiple itself, so a single step is enough: -90
    // becomes -89. The remainder test works for negative values too. For any other whole degree
    // the tangent is irrational, so no pixel centre can lie exactly on a bound and rounding in the
    // comparison below cannot decide a case.
    if (start % 45 == 0) ++start;
    if (end % 45 == 0) ++end;
    const int r = radius(random);
    // In C++ the remainder takes the sign of the dividend, so one % is not enough: -450 % 360 is
    // -90, adding 360 gives 270, and the second % leaves it there. For 725 the steps are 5, 365
    // and 5 again. The renderer gets the unreduced angles, so this stays an independent
    // calculation.
    const int a0 = ((start % 360) + 360) % 360;
    const int a1 = ((end % 360) + 360) % 360;
    Centred circle_frame(r);
    // The full circle supplies the candidates, so this test checks only which pixels an arc
    // selects. Whether the circle itself has the right shape is left to the picture cases and the
    // symmetry test.
    circle_frame.frame.renderer.draw_circle(circle_frame.c, circle_frame.c, r, true);
    Points expected;
    const int n = circle_frame.frame.width;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        if (!circle_frame.frame.pixel(x, y)) continue;
        // Rows grow downwards, so a positive y - c lies below the centre and the angle runs
        // clockwise on the display, the same direction as the arc's.
        long double degrees = std::atan2(static_cast<long double>(y - circle_frame.c),
                                         static_cast<long double>(x - circle_frame.c)) *
                              180 / pi;
        // atan2 gives values from -180 to 180, while the bounds lie in 0 to 359. The offset (1,
        // -2) comes out as about -63.4 and becomes about 296.6.
        if (degrees < 0) degrees += 360;
        // When the start exceeds the end the arc wraps through 0 and a pixel needs to satisfy only
        // one of the bounds: for 300 to 30, 333.4 passes the first and 26.6 the second, but 63.4
        // passes neither. Equal bounds take the first branch and select nothing here, since no
        // pixel lies exactly on them.
        const bool inside =
            a0 <= a1 ? (degrees >= a0 && degrees <= a1) : (degrees >= a0 || degrees <= a1);
        if (inside) expected.emplace_back(x, y);
      }
    }
    Centred arc_frame(r);
    // Drawn into its own frame of the same size, using the angles after the step off multiples of
    // 45 but before reduction, so both sides describe the same arc.
    arc_frame.frame.renderer.draw_arc(arc_frame.c, arc_frame.c, r, start, end, true);
    ASSERT_EQ(arc_frame.frame.picture(), picture_of(n, n, expected))
        << "r = " << r << ", " << start << " to " << end;
  }
}

// ---- Frame edges, clipping and moving ----------------------------------

INSTANTIATE_TEST_SUITE_P(
    CirclesEllipsesArcs, ShapeEdges,
    ::testing::Values(
        MovableShape{"CircleOverEdges", [](LowLevelRenderer& r, int dx, int dy,
                                           bool c) { r.draw_circle(4 + dx, 3 + dy, 8, c); }},
        MovableShape{"CircleAroundFrame", [](LowLevelRenderer& r, int dx, int dy,
                                             bool c) { r.draw_circle(6 + dx, 4 + dy, 7, c); }},
        MovableShape{"FilledCircleOverCorner",
                     [](LowLevelRenderer& r, int dx, int dy, bool c) {
                       // With no shift the disc spans columns 5 to 17 and rows 1 to 13. The shift
                       // is added to the centre alone, so moving the shape never changes its size
                       // or form.
                       r.draw_filled_circle(11 + dx, 7 + dy, 6, c);
                     }},
        MovableShape{"FilledCircleLeftOfFrame",
                     [](LowLevelRenderer& r, int dx, int dy, bool c) {
                       // The centre itself is at column -3, outside the frame, when dx is 0. The
                       // disc reaches column 2, so only columns 0 to 2 can show: column 0 is 3
                       // away from the centre and covers rows 0 to 8, while column 2, at the full
                       // radius of 5, holds the single pixel (2, 4).
                       r.draw_filled_circle(-3 + dx, 4 + dy, 5, c);
                     }},
        MovableShape{"EllipseOverEdges", [](LowLevelRenderer& r, int dx, int dy,
                                            bool c) { r.draw_ellipse(6 + dx, 4 + dy, 9, 6, c); }},
        MovableShape{"TallEllipse", [](LowLevelRenderer& r, int dx, int dy,
                                       bool c) { r.draw_ellipse(2 + dx, 5 + dy, 4, 11, c); }},
        MovableShape{"FilledEllipseOverEdges",
                     [](LowLevelRenderer& r, int dx, int dy, bool c) {
                       // Unshifted, the shape covers rows -3 to 7 and columns 1 to 17, so its top
                       // three rows lie above the frame and must be dropped without disturbing the
                       // rows that remain.
                       r.draw_filled_ellipse(9 + dx, 2 + dy, 8, 5, c);
                     }},
        MovableShape{"ArcThroughZero", [](LowLevelRenderer& r, int dx, int dy,
                                          bool c) { r.draw_arc(5 + dx, 4 + dy, 9, 200, 70, c); }},
        MovableShape{"ArcUpperHalf", [](LowLevelRenderer& r, int dx, int dy,
                                        bool c) { r.draw_arc(7 + dx, 8 + dy, 6, 180, 360, c); }}),
    shape_name);

}  // namespace
