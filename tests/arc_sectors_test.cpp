// The arc decides most of its pixels in integers, by cross products
// against the rays of its bounds, and asks atan2 only about the pixels on
// a ray or a hair from it. These tests hold that decision to the plain
// form of reference_renderer.h, which asks atan2 about every candidate:
// the same bytes for every pair of bounds that normalises in its own way,
// for every radius up to 60 and larger ones, with the circle wholly in the
// frame (one walk, 32-bit products) and partly outside it or under a
// clipping rectangle (each mirror entered, 64-bit products); then every
// whole-degree bound with its neighbours, where the pixels nearest the
// rays are; then radii past 46340. The bands and turns are held to the
// same forms in bands_rotation_test.
#include "renderer/arc_sectors.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "testing/panel_test_frame.h"
#include "tests/reference_renderer.h"

namespace {

// The table's rounding is what the margins of the integer test rest on.
TEST(ArcSine, EachEntryIsTheSineRoundedToNearest) {
  const long double pi = 3.141592653589793238462643383279502884L;
  for (int d = 0; d <= 90; ++d) {
    const long double exact = std::ldexp(std::sin(d * pi / 180), 30);
    EXPECT_LE(std::fabs(exact - renderer_internal::kSine30[d]), 0.5L + 1e-6L) << d << " degrees";
  }
}

struct Arc {
  int cx, cy, r, start, end;
};

// Draws the arc with both renderers on equal frames of w x h, clipped when
// `clip` is on; an empty string when the bytes agree, else both pictures.
std::string compare(const Arc& a, int w, int h, bool color, const int* clip = nullptr) {
  PanelTestFrame fast(w, h, !color);
  PanelTestFrame plain(w, h, !color);
  ReferenceRenderer reference(plain.bytes(), w, h);
  if (clip != nullptr) {
    fast.renderer.set_clip_rect(clip[0], clip[1], clip[2], clip[3]);
    reference.set_clip_rect(clip[0], clip[1], clip[2], clip[3]);
  }
  fast.renderer.draw_arc(a.cx, a.cy, a.r, a.start, a.end, color);
  reference.draw_arc(a.cx, a.cy, a.r, a.start, a.end, color);
  bool same = fast.guards_intact();
  for (int i = 0; i < PanelTestFrame::byte_count(w, h) && same; ++i) {
    same = fast.bytes()[i] == plain.bytes()[i];
  }
  if (same) return "";
  return "arc (" + std::to_string(a.cx) + ", " + std::to_string(a.cy) + ") r " +
         std::to_string(a.r) + " from " + std::to_string(a.start) + " to " + std::to_string(a.end) +
         (color ? "" : ", clearing") +
         (w * h <= 4096 ? "\nfast:\n" + fast.picture() + "plain:\n" + plain.picture() : "");
}

struct Bounds {
  const char* name;
  int start;
  int end;
};

void PrintTo(const Bounds& b, std::ostream* os) { *os << b.name; }

class ArcBounds : public ::testing::TestWithParam<Bounds> {};

// Radii 0 to 60 wholly in the frame, then the same circles with their
// centre near the frame's corner and under a clipping rectangle, so that
// each mirror is entered on its own; in both colors.
TEST_P(ArcBounds, SameBytesAsAtan2ForEveryCandidate) {
  const Bounds& b = GetParam();
  const int clip[4] = {9, 4, 37, 29};
  for (int r = 0; r <= 60; ++r) {
    const int side = 2 * r + 5;
    for (bool color : {true, false}) {
      ASSERT_EQ(compare({side / 2, side / 2, r, b.start, b.end}, side, side, color), "");
      ASSERT_EQ(compare({3, -2, r, b.start, b.end}, 45, 33, color), "");
      ASSERT_EQ(compare({20, 17, r, b.start, b.end}, 45, 33, color, clip), "");
    }
  }
  for (int r : {99, 141, 250, 1000}) {
    const int side = 2 * r + 3;
    ASSERT_EQ(compare({side / 2, side / 2, r, b.start, b.end}, side, side, true), "");
    ASSERT_EQ(compare({-r / 2, r / 3, r, b.start, b.end}, 160, 90, true), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Normalised, ArcBounds,
    ::testing::Values(Bounds{"ThreeQuarters", 0, 270}, Bounds{"QuarterTurns", 90, 180},
                      Bounds{"ZeroToZero", 0, 0}, Bounds{"ZeroTo360", 0, 360},
                      Bounds{"ThreeSixtyToZero", 360, 0}, Bounds{"EqualAt90", 90, 90},
                      Bounds{"EqualAt45", 45, 45}, Bounds{"EqualAt225", 225, 225},
                      Bounds{"EqualOffTheGrid", 17, 17}, Bounds{"NegativeStart", -90, 90},
                      Bounds{"ThroughZero", 300, 30}, Bounds{"ThroughZeroAt45s", 315, 45},
                      Bounds{"WrappedTurns", 720, 810}, Bounds{"AllButOneDegree", 1, 0},
                      Bounds{"AlmostWhole", 0, 359}, Bounds{"AlmostWholeThroughZero", 359, 0},
                      Bounds{"BothNegative", -1, -1}, Bounds{"NegativeTurns", -361, 361},
                      Bounds{"IntLimits", INT_MIN, INT_MAX},
                      Bounds{"IntLimitsSwapped", INT_MAX, INT_MIN},
                      Bounds{"AcrossADiagonal", 44, 46}, Bounds{"WithinOneOctant", 10, 20},
                      Bounds{"OneDegreeOffAxes", 89, 181}, Bounds{"Badge", 200, 340}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Every whole degree as a bound, alone and with each neighbour, for radii
// whose pixels come within a hair of many rays (r = 10 has (8, 5), 0.005
// degrees from 32): the integers must leave those to atan2.
TEST(ArcRays, EveryDegreeWithItsNeighbours) {
  const int radii[] = {1, 2, 3, 5, 7, 10, 13, 14, 20, 29, 41, 50, 59, 85};
  for (int r : radii) {
    const int side = 2 * r + 3;
    for (int b = 0; b < 360; ++b) {
      for (const Bounds& pair : {Bounds{"", b, b}, Bounds{"", b, b + 1}, Bounds{"", b - 1, b}}) {
        ASSERT_EQ(compare({side / 2, side / 2, r, pair.start, pair.end}, side, side, true), "");
      }
    }
  }
}

// Radii past 46340 take 64-bit products throughout. The circle's point at
// 30 degrees lands in the frame, so the rays of 29, 30 and 31 cross it.
TEST(ArcRays, LargeRadiiNearARay) {
  const double pi = 3.141592653589793;
  for (int r : {46340, 46341, 200000}) {
    const int cx = 20 - static_cast<int>(std::lround(r * std::cos(pi / 6)));
    const int cy = 10 - static_cast<int>(std::lround(r * std::sin(pi / 6)));
    for (const Bounds& b :
         {Bounds{"", 29, 30}, Bounds{"", 30, 31}, Bounds{"", 30, 30}, Bounds{"", 31, 29}}) {
      ASSERT_EQ(compare({cx, cy, r, b.start, b.end}, 41, 23, true), "");
    }
  }
}

}  // namespace
