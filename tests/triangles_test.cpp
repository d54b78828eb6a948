// Triangles and polygons, outlined and filled: exact pixel sets for small
// hand-drawn cases (filled ones in every vertex order), then properties
// checked over many inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

using Points = LowLevelRenderer::PointList;

Draw triangle(int x0, int y0, int x1, int y1, int x2, int y2) {
  return [=](LowLevelRenderer& r, bool color) { r.draw_triangle(x0, y0, x1, y1, x2, y2, color); };
}
Draw polygon(Points points) {
  return [=](LowLevelRenderer& r, bool color) { r.draw_polygon(points, color); };
}
Draw filled_polygon(Points points) {
  return [=](LowLevelRenderer& r, bool color) { r.draw_filled_polygon(points, color); };
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, ShapePixels,
    ::testing::Values(PixelCase{"Triangle", 5, 5, triangle(0, 0, 4, 0, 0, 4),
                                "#####\n"
                                "#..#.\n"
                                "#.#..\n"
                                "##...\n"
                                "#....\n"},
                      // The closing edge runs from the last vertex back to the first, and a
                      // sloped line's pixels depend on its direction.
                      PixelCase{"TriangleClosingUpwards", 3, 2, triangle(0, 0, 0, 1, 2, 0),
                                "###\n"
                                "#..\n"},
                      PixelCase{"TriangleClosingDownwards", 3, 2, triangle(0, 0, 2, 0, 0, 1),
                                "###\n"
                                "##.\n"},
                      PixelCase{"PolygonOfNoPoints", 4, 4, polygon({}), picture_of(4, 4, {})},
                      PixelCase{"PolygonOfOnePoint", 4, 4, polygon({{1, 1}}), picture_of(4, 4, {})},
                      PixelCase{"PolygonOfTwoPoints", 4, 4, polygon({{0, 0}, {3, 3}}),
                                picture_of(4, 4, {})},
                      PixelCase{"PolygonTriangle", 5, 5, polygon({{0, 0}, {4, 0}, {0, 4}}),
                                "#####\n"
                                "#..#.\n"
                                "#.#..\n"
                                "##...\n"
                                "#....\n"},
                      PixelCase{"PolygonSquare", 6, 6, polygon({{1, 1}, {4, 1}, {4, 4}, {1, 4}}),
                                "......\n"
                                ".####.\n"
                                ".#..#.\n"
                                ".#..#.\n"
                                ".####.\n"
                                "......\n"}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    FilledPolygons, ShapePixels,
    ::testing::Values(
        PixelCase{"NoPoints", 4, 4, filled_polygon({}), picture_of(4, 4, {})},
        PixelCase{"OnePoint", 4, 4, filled_polygon({{1, 1}}), picture_of(4, 4, {})},
        PixelCase{"TwoPoints", 4, 4, filled_polygon({{0, 1}, {3, 1}}), picture_of(4, 4, {})},
        PixelCase{"Triangle", 7, 7, filled_polygon({{0, 0}, {6, 3}, {2, 6}}),
                  "#......\n"
                  "###....\n"
                  "#####..\n"
                  ".######\n"
                  ".####..\n"
                  ".###...\n"
                  "..#....\n"},
        // The first fan triangle leaves its flat top row clear; the second
        // contributes only its apex there.
        PixelCase{"SquareFromTopLeft", 5, 5, filled_polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}),
                  "#....\n"
                  "#####\n"
                  "#####\n"
                  "#####\n"
                  "#####\n"},
        PixelCase{"SquareFromBottomLeft", 5, 5, filled_polygon({{0, 4}, {0, 0}, {4, 0}, {4, 4}}),
                  "....#\n"
                  "#####\n"
                  "#####\n"
                  "#####\n"
                  "#####\n"},
        // A fan from a point that does not see the whole outline spills over
        // the notch; started at the notch it keeps it clear.
        PixelCase{"ConcaveFanSpillsOverNotch", 7, 7,
                  filled_polygon({{0, 0}, {6, 3}, {0, 6}, {2, 3}}),
                  "#......\n"
                  "###....\n"
                  "#####..\n"
                  "#######\n"
                  "#####..\n"
                  "###....\n"
                  "#......\n"},
        PixelCase{"ConcaveFanFromNotch", 7, 7, filled_polygon({{2, 3}, {0, 0}, {6, 3}, {0, 6}}),
                  "#......\n"
                  "###....\n"
                  ".####..\n"
                  "..#####\n"
                  ".####..\n"
                  "###....\n"
                  "#......\n"}),
    case_name);

// A filled triangle and the picture it leaves. With `any_order` the six
// orders of its vertices must all give that picture.
struct FilledCase {
  const char* name;
  int width;
  int height;
  std::array<std::pair<int, int>, 3> vertices;
  bool any_order;
  std::string expected;
};

void PrintTo(const FilledCase& c, std::ostream* os) { *os << c.name; }

class FilledTrianglePixels : public ::testing::TestWithParam<FilledCase> {};

TEST_P(FilledTrianglePixels, SetsExactlyThesePixelsInBothColors) {
  const FilledCase& c = GetParam();
  std::array<int, 3> order = {0, 1, 2};
  do {
    const auto& a = c.vertices[static_cast<std::size_t>(order[0])];
    const auto& b = c.vertices[static_cast<std::size_t>(order[1])];
    const auto& d = c.vertices[static_cast<std::size_t>(order[2])];
    SCOPED_TRACE(::testing::Message()
                 << "vertices (" << a.first << ", " << a.second << "), (" << b.first << ", "
                 << b.second << "), (" << d.first << ", " << d.second << ")");
    PanelTestFrame clear(c.width, c.height);
    clear.renderer.draw_filled_triangle(a.first, a.second, b.first, b.second, d.first, d.second,
                                        true);
    EXPECT_EQ(clear.picture(), c.expected);
    EXPECT_TRUE(clear.guards_intact());
    PanelTestFrame set(c.width, c.height, /*filled=*/true);
    set.renderer.draw_filled_triangle(a.first, a.second, b.first, b.second, d.first, d.second,
                                      false);
    EXPECT_EQ(set.picture(), inverse_picture(c.expected));
    EXPECT_TRUE(set.guards_intact());
  } while (c.any_order && std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(
    FilledTriangles, FilledTrianglePixels,
    ::testing::Values(FilledCase{"FlatBottom",
                                 5,
                                 5,
                                 {{{2, 0}, {0, 4}, {4, 4}}},
                                 true,
                                 "..#..\n"
                                 ".##..\n"
                                 ".###.\n"
                                 "####.\n"
                                 "#####\n"},
                      // The row shared by the two upper vertices stays clear.
                      FilledCase{"FlatTop",
                                 5,
                                 5,
                                 {{{0, 0}, {4, 0}, {2, 4}}},
                                 true,
                                 ".....\n"
                                 "####.\n"
                                 ".###.\n"
                                 ".##..\n"
                                 "..#..\n"},
                      // Split at (1, 3): the upper part fills rows 0 to 3, the lower 4 to 6.
                      FilledCase{"General",
                                 7,
                                 7,
                                 {{{0, 0}, {6, 3}, {2, 6}}},
                                 true,
                                 "#......\n"
                                 "###....\n"
                                 "#####..\n"
                                 ".######\n"
                                 ".####..\n"
                                 ".###...\n"
                                 "..#....\n"},
                      // Six single-precision additions of 7/6 stop short of 7, so the last
                      // row ends at 6 and the vertex (7, 6) itself stays clear.
                      FilledCase{"AccumulatedSlopeTruncates",
                                 8,
                                 7,
                                 {{{0, 0}, {0, 6}, {7, 6}}},
                                 true,
                                 "#.......\n"
                                 "##......\n"
                                 "###.....\n"
                                 "####....\n"
                                 "#####...\n"
                                 "######..\n"
                                 "#######.\n"},
                      // Three vertices on one row: only the one passed first is set.
                      FilledCase{"OneRowApexFirst",
                                 10,
                                 4,
                                 {{{5, 3}, {1, 3}, {9, 3}}},
                                 false,
                                 "..........\n"
                                 "..........\n"
                                 "..........\n"
                                 ".....#....\n"},
                      FilledCase{"OneRowLeftFirst",
                                 10,
                                 4,
                                 {{{1, 3}, {9, 3}, {5, 3}}},
                                 false,
                                 "..........\n"
                                 "..........\n"
                                 "..........\n"
                                 ".#........\n"},
                      FilledCase{"OneColumn",
                                 4,
                                 7,
                                 {{{2, 0}, {2, 3}, {2, 6}}},
                                 true,
                                 "..#.\n"
                                 "..#.\n"
                                 "..#.\n"
                                 "..#.\n"
                                 "..#.\n"
                                 "..#.\n"
                                 "..#.\n"},
                      FilledCase{"CoincidingUpperVertices",
                                 4,
                                 6,
                                 {{{2, 0}, {2, 0}, {2, 5}}},
                                 true,
                                 "....\n"
                                 "..#.\n"
                                 "..#.\n"
                                 "..#.\n"
                                 "..#.\n"
                                 "..#.\n"},
                      FilledCase{"OnePoint",
                                 5,
                                 5,
                                 {{{3, 3}, {3, 3}, {3, 3}}},
                                 true,
                                 ".....\n"
                                 ".....\n"
                                 ".....\n"
                                 "...#.\n"
                                 ".....\n"},
                      // The split vertex is (0, 2) by truncating division (2 * 1 / 4): row 3
                      // of the lower part then starts at column 0, not at 1.
                      FilledCase{"SplitVertexTruncates",
                                 9,
                                 5,
                                 {{{0, 0}, {8, 2}, {1, 4}}},
                                 true,
                                 "#........\n"
                                 "#####....\n"
                                 "#########\n"
                                 "#####....\n"
                                 ".#.......\n"},
                      // Truncation toward zero, not downwards: 8 + (2 * -1) / 4 is 8, so rows
                      // 1 and 2 of the upper part end at column 8, not at 7.
                      FilledCase{"SplitVertexTruncatesTowardZero",
                                 9,
                                 5,
                                 {{{8, 0}, {0, 2}, {7, 4}}},
                                 true,
                                 "........#\n"
                                 "....#####\n"
                                 "#########\n"
                                 "...#####.\n"
                                 ".......#.\n"},
                      // Both span ends left of column 0 on rows 1 to 3 (-0.75 and -0.25,
                      // -1.5 and -0.5, -2.25 and -0.75): truncated toward zero, each row
                      // still reaches column 0; row 4 (-3 to -1) stays off the frame.
                      FilledCase{"SpansLeftOfFrameTruncateToColumnZero",
                                 4,
                                 5,
                                 {{{0, 0}, {-3, 4}, {-1, 4}}},
                                 true,
                                 "#...\n"
                                 "#...\n"
                                 "#...\n"
                                 "#...\n"
                                 "....\n"},
                      // The flat-top fill truncates toward zero too: on row 1 its ends are
                      // -1 and -0.5, and -0.5 gives column 0, so (0, 1) is set; rounded
                      // down it would give -1 and nothing would be.
                      FilledCase{"FlatTopSpanEndTruncatesTowardZero",
                                 4,
                                 3,
                                 {{{-1, 0}, {0, 0}, {-1, 2}}},
                                 true,
                                 "....\n"
                                 "#...\n"
                                 "....\n"},
                      // Span ends truncate toward zero: on row 1 both -0.75 and 0.75 give
                      // 0, and nothing left of column 0 wraps into the row above.
                      FilledCase{"CrossesLeftEdge",
                                 6,
                                 6,
                                 {{{0, 0}, {-3, 4}, {3, 4}}},
                                 true,
                                 "#.....\n"
                                 "#.....\n"
                                 "##....\n"
                                 "###...\n"
                                 "####..\n"
                                 "......\n"}),
    [](const ::testing::TestParamInfo<FilledCase>& param) {
      return std::string(param.param.name);
    });

// ---- Properties over many inputs ---------------------------------------

struct Triangle {
  int x0, y0, x1, y1, x2, y2;
};

std::vector<Triangle> random_triangles(int count, int lo, int hi, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> coordinate(lo, hi);
  std::vector<Triangle> out;
  for (int i = 0; i < count; ++i) {
    Triangle t{coordinate(random), coordinate(random), coordinate(random),
               coordinate(random), coordinate(random), coordinate(random)};
    // Some with shared rows, which take the flat-top and flat-bottom paths.
    if (i % 5 == 1) t.y1 = t.y0;
    if (i % 5 == 2) t.y2 = t.y1;
    out.push_back(t);
  }
  return out;
}

// Unless all three vertices share a row (where the first one given is the
// only pixel), a filled triangle does not depend on the order of its vertices.
TEST(FilledTriangleProperties, VertexOrderDoesNotMatter) {
  const int size = 40;
  for (const Triangle& t : random_triangles(600, -5, size + 5, 7)) {
    if (t.y0 == t.y1 && t.y1 == t.y2) continue;
    const std::pair<int, int> v[3] = {{t.x0, t.y0}, {t.x1, t.y1}, {t.x2, t.y2}};
    PanelTestFrame first(size, size);
    first.renderer.draw_filled_triangle(t.x0, t.y0, t.x1, t.y1, t.x2, t.y2, true);
    std::array<int, 3> order = {0, 1, 2};
    while (std::next_permutation(order.begin(), order.end())) {
      const auto& a = v[order[0]];
      const auto& b = v[order[1]];
      const auto& c = v[order[2]];
      PanelTestFrame other(size, size);
      other.renderer.draw_filled_triangle(a.first, a.second, b.first, b.second, c.first, c.second,
                                          true);
      ASSERT_EQ(other.picture(), first.picture())
          << "(" << t.x0 << ", " << t.y0 << "), (" << t.x1 << ", " << t.y1 << "), (" << t.x2 << ", "
          << t.y2 << ") against order " << order[0] << order[1] << order[2];
    }
  }
}

// Each row of a filled triangle holds one unbroken span whose ends lie near
// the true edges of the triangle at that row: within two pixels, one for the
// truncation of the span end and one for the integer split vertex. The rows
// filled are the top row (unless two vertices share it) to the bottom row.
TEST(FilledTriangleProperties, OneSpanPerRowAlongTheEdges) {
  const int size = 48;
  for (const Triangle& t : random_triangles(800, 2, size - 3, 11)) {
    if (t.y0 == t.y1 && t.y1 == t.y2) continue;
    PanelTestFrame frame(size, size);
    frame.renderer.draw_filled_triangle(t.x0, t.y0, t.x1, t.y1, t.x2, t.y2, true);
    SCOPED_TRACE(::testing::Message() << "(" << t.x0 << ", " << t.y0 << "), (" << t.x1 << ", "
                                      << t.y1 << "), (" << t.x2 << ", " << t.y2 << ")\n"
                                      << frame.picture());
    const int top = std::min({t.y0, t.y1, t.y2});
    const int bottom = std::max({t.y0, t.y1, t.y2});
    const int at_top = (t.y0 == top) + (t.y1 == top) + (t.y2 == top);
    const int first_row = at_top >= 2 ? top + 1 : top;
    const std::pair<double, double> v[3] = {{t.x0, t.y0}, {t.x1, t.y1}, {t.x2, t.y2}};
    for (int y = 0; y < size; ++y) {
      int left = size;
      int right = -1;
      int count = 0;
      for (int x = 0; x < size; ++x) {
        if (!frame.pixel(x, y)) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        ++count;
      }
      if (y < first_row || y > bottom) {
        ASSERT_EQ(count, 0) << "row " << y;
        continue;
      }
      ASSERT_GT(count, 0) << "row " << y;
      ASSERT_EQ(count, right - left + 1) << "row " << y << " is broken";
      // Where the row y meets the triangle's edges, computed directly.
      double lo = 1e9;
      double hi = -1e9;
      for (int e = 0; e < 3; ++e) {
        const auto& a = v[e];
        const auto& b = v[(e + 1) % 3];
        if (std::min(a.second, b.second) > y || std::max(a.second, b.second) < y) continue;
        if (a.second == b.second) {
          lo = std::min({lo, a.first, b.first});
          hi = std::max({hi, a.first, b.first});
        } else {
          const double x = a.first + (y - a.second) * (b.first - a.first) / (b.second - a.second);
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
      }
      ASSERT_LT(std::fabs(left - lo), 2.0) << "row " << y << " starts at " << left;
      ASSERT_LT(std::fabs(right - hi), 2.0) << "row " << y << " ends at " << right;
    }
  }
}

// A polygon of three points is that triangle, outlined and filled; a
// triangle's outline does not change when its vertices are rotated, since
// every edge keeps its direction.
TEST(PolygonProperties, ThreePointsMakeTheTriangle) {
  const int size = 32;
  for (const Triangle& t : random_triangles(300, -4, size + 4, 23)) {
    const Points points = {{t.x0, t.y0}, {t.x1, t.y1}, {t.x2, t.y2}};
    PanelTestFrame outline(size, size);
    outline.renderer.draw_triangle(t.x0, t.y0, t.x1, t.y1, t.x2, t.y2, true);
    PanelTestFrame rotated(size, size);
    rotated.renderer.draw_triangle(t.x1, t.y1, t.x2, t.y2, t.x0, t.y0, true);
    PanelTestFrame poly(size, size);
    poly.renderer.draw_polygon(points, true);
    PanelTestFrame filled(size, size);
    filled.renderer.draw_filled_triangle(t.x0, t.y0, t.x1, t.y1, t.x2, t.y2, true);
    PanelTestFrame filled_poly(size, size);
    filled_poly.renderer.draw_filled_polygon(points, true);
    ASSERT_EQ(rotated.picture(), outline.picture());
    ASSERT_EQ(poly.picture(), outline.picture());
    ASSERT_EQ(filled_poly.picture(), filled.picture());
  }
}

// The outline of a polygon passes through every one of its points and keeps
// within their bounding box.
TEST(PolygonProperties, OutlineTouchesEveryPointInsideTheBox) {
  const int size = 30;
  std::mt19937 random(5);
  std::uniform_int_distribution<int> coordinate(0, size - 1);
  for (int trial = 0; trial < 200; ++trial) {
    Points points(static_cast<std::size_t>(3 + trial % 6));
    for (auto& p : points) p = {coordinate(random), coordinate(random)};
    PanelTestFrame frame(size, size);
    frame.renderer.draw_polygon(points, true);
    int left = size, right = 0, top = size, bottom = 0;
    for (const auto& p : points) {
      ASSERT_TRUE(frame.pixel(p.first, p.second));
      left = std::min(left, p.first);
      right = std::max(right, p.first);
      top = std::min(top, p.second);
      bottom = std::max(bottom, p.second);
    }
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (frame.pixel(x, y)) {
          ASSERT_TRUE(x >= left && x <= right && y >= top && y <= bottom) << x << ", " << y;
        }
      }
    }
  }
}

// ---- Frame edges, clipping and moving ----------------------------------

// Filled spans truncate in single precision, so every shape here keeps its x
// (moves_sideways false) and is moved only up and down; the outlines share
// the filled shapes' vertices and are checked the same way. Sideways moves
// of filled triangles are checked below with slopes that are exact.
void filled_pentagon(LowLevelRenderer& r, int dx, int dy, bool c) {
  r.draw_filled_polygon({{6 + dx, -3 + dy},
                         {16 + dx, 2 + dy},
                         {12 + dx, 12 + dy},
                         {0 + dx, 11 + dy},
                         {-4 + dx, 3 + dy}},
                        c);
}

INSTANTIATE_TEST_SUITE_P(
    TrianglesAndPolygons, ShapeEdges,
    ::testing::Values(MovableShape{"TriangleOverEdges",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     r.draw_triangle(-5 + dx, 2 + dy, 9 + dx, -6 + dy, 17 + dx,
                                                     12 + dy, c);
                                   },
                                   false},
                      MovableShape{"FilledTriangleOverEdges",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     r.draw_filled_triangle(-5 + dx, 2 + dy, 9 + dx, -6 + dy,
                                                            17 + dx, 12 + dy, c);
                                   },
                                   false},
                      MovableShape{"FilledFlatTopOverBottom",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     r.draw_filled_triangle(1 + dx, 2 + dy, 12 + dx, 2 + dy, 5 + dx,
                                                            15 + dy, c);
                                   },
                                   false},
                      MovableShape{"FilledFlatBottomOverTop",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     r.draw_filled_triangle(10 + dx, -7 + dy, 2 + dx, 6 + dy,
                                                            15 + dx, 6 + dy, c);
                                   },
                                   false},
                      MovableShape{"PolygonOverEdges",
                                   [](LowLevelRenderer& r, int dx, int dy, bool c) {
                                     r.draw_polygon({{6 + dx, -3 + dy},
                                                     {16 + dx, 2 + dy},
                                                     {12 + dx, 12 + dy},
                                                     {0 + dx, 11 + dy},
                                                     {-4 + dx, 3 + dy}},
                                                    c);
                                   },
                                   false},
                      MovableShape{"FilledPolygonOverEdges", filled_pentagon, false}),
    shape_name);

// With slopes that are exact in single precision (multiples of a quarter
// pixel per row) and everything right of column 0, truncation is rounding
// down and a sideways move is exact as well.
TEST(FilledTriangleProperties, MovingSidewaysWithExactSlopesMovesThePicture) {
  const Triangle triangles[] = {{4, 0, 0, 8, 6, 8},   // slopes -1/2 and 1/4
                                {2, 1, 10, 1, 6, 9},  // flat top, slopes 1/2 and -1/2
                                {1, 0, 9, 4, 3, 8},   // split at (2, 4)
                                {8, 0, 8, 8, 0, 4}};  // split at (8, 4), slopes -2 and 2
  const int w = 40;
  const int h = 12;
  for (const Triangle& t : triangles) {
    PanelTestFrame base(w, h);
    base.renderer.draw_filled_triangle(t.x0, t.y0, t.x1, t.y1, t.x2, t.y2, true);
    for (int dx : {1, 3, 17}) {
      PanelTestFrame moved(w, h);
      moved.renderer.draw_filled_triangle(t.x0 + dx, t.y0, t.x1 + dx, t.y1, t.x2 + dx, t.y2, true);
      std::string expected;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) expected += (x - dx >= 0 && base.pixel(x - dx, y)) ? '#' : '.';
        expected += '\n';
      }
      EXPECT_EQ(moved.picture(), expected) << "moved by " << dx;
    }
  }
}

}  // namespace
