// The renderer's fast paths (spans cut to the frame and the clipping
// rectangle, whole bytes, one span per row of a disc, bitmaps by bytes)
// against the plain per-pixel forms of reference_renderer.h: for every case
// both must leave exactly the same bytes, spare bits and guard bytes
// included. First tables of edge cases, each drawn on frames 1 to 17 pixels
// wide and a few others, with clipping off and on, in both colors, on clear,
// set and patterned frames; then seeded random cases in large numbers; then
// inputs near the int limits, with pictures worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "renderer/shapes.h"
#include "renderer/walks.h"
#include "testing/panel_test_frame.h"
#include "tests/drawing_calls.h"
#include "tests/reference_renderer.h"
#include "tests/text_art.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

using drawing_calls::bitmap;
using drawing_calls::Call;
using drawing_calls::Kind;
using drawing_calls::make;
using drawing_calls::odd_text;
using drawing_calls::polygon;
using drawing_calls::text;

// A call drawn in the given color: the tables state each call once and
// draw it in both.
template <typename Renderer>
void apply(Renderer& r, Call call, bool color) {
  call.color = color;
  drawing_calls::apply(r, call);
}

// Where and how one call is drawn.
struct Setting {
  int width;
  int height;
  bool clip;
  int cx, cy, cw, ch;
  bool color;
  int background;  // 0 clear, 1 set, 2 a pattern of both
};

std::string describe(const Setting& s) {
  std::string out = "frame " + std::to_string(s.width) + " x " + std::to_string(s.height);
  if (s.clip) {
    out += ", clip (" + std::to_string(s.cx) + ", " + std::to_string(s.cy) + ", " +
           std::to_string(s.cw) + ", " + std::to_string(s.ch) + ")";
  }
  out += s.color ? ", color true" : ", color false";
  out += s.background == 0 ? ", clear frame" : s.background == 1 ? ", set frame" : ", patterned";
  return out;
}

// Draws `op` with both renderers on equal frames; an empty string when the
// bytes agree, otherwise both pictures.
std::string compare(const Call& op, const Setting& s) {
  PanelTestFrame fast(s.width, s.height, s.background == 1);
  PanelTestFrame plain(s.width, s.height, s.background == 1);
  if (s.background == 2) {
    std::mt19937 random(static_cast<unsigned>(s.width * 131 + s.height));
    for (int i = 0; i < PanelTestFrame::byte_count(s.width, s.height); ++i) {
      fast.bytes()[i] = plain.bytes()[i] = static_cast<unsigned char>(random());
    }
  }
  ReferenceRenderer reference(plain.bytes(), s.width, s.height);
  if (s.clip) {
    fast.renderer.set_clip_rect(s.cx, s.cy, s.cw, s.ch);
    reference.set_clip_rect(s.cx, s.cy, s.cw, s.ch);
  }
  apply(fast.renderer, op, s.color);
  apply(reference, op, s.color);
  const int n = PanelTestFrame::byte_count(s.width, s.height);
  bool same = fast.guards_intact();
  for (int i = 0; i < n && same; ++i) same = fast.bytes()[i] == plain.bytes()[i];
  if (same) return "";
  return describe(s) + "\nfast path:\n" + fast.picture() + "per pixel:\n" + plain.picture() +
         "bytes " + fast.hex() + "\n  vs  " + plain.hex() +
         (fast.guards_intact() ? "" : "\nguards");
}

// Every setting an edge case is drawn in: widths 1 to 17 (rows starting at
// every bit of a byte), one-pixel frames, larger ones; clipping off, an
// inner rectangle with edges inside bytes, one over the top left corner, an
// empty one; both colors, each on a plain and on a patterned frame.
std::vector<Setting> settings() {
  std::vector<std::pair<int, int>> sizes;
  for (int w = 1; w <= 17; ++w) sizes.push_back({w, 4});
  sizes.push_back({1, 1});
  sizes.push_back({1, 13});
  sizes.push_back({13, 9});
  sizes.push_back({37, 21});
  // Rows long enough for the eight-byte steps of the bitmap copy.
  sizes.push_back({150, 3});
  sizes.push_back({203, 2});
  struct Clip {
    bool on;
    int x, y, w, h;
  };
  const Clip clips[] = {
      {false, 0, 0, 0, 0}, {true, 2, 1, 9, 2}, {true, -3, -2, 8, 5}, {true, 3, 1, -2, 4}};
  std::vector<Setting> out;
  for (const auto& size : sizes) {
    for (const Clip& c : clips) {
      for (bool color : {true, false}) {
        for (int background : {color ? 0 : 1, 2}) {
          out.push_back({size.first, size.second, c.on, c.x, c.y, c.w, c.h, color, background});
        }
      }
    }
  }
  return out;
}

struct EdgeCase {
  const char* name;
  Call op;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class FastPathEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(FastPathEdges, SameBytesAsEveryPixelThroughSetPixel) {
  static const std::vector<Setting> all = settings();
  for (const Setting& s : all) {
    const std::string difference = compare(GetParam().op, s);
    ASSERT_EQ(difference, "");
  }
}

constexpr int kBig = 3000;

INSTANTIATE_TEST_SUITE_P(
    Spans, FastPathEdges,
    ::testing::Values(
        EdgeCase{"PointLine", make(Kind::kLine, {2, 1, 2, 1})},
        EdgeCase{"RowAcrossEveryWidth", make(Kind::kLine, {-5, 2, 40, 2})},
        EdgeCase{"RowReversed", make(Kind::kLine, {16, 1, 7, 1})},
        EdgeCase{"RowEndingOnByteEdges", make(Kind::kLine, {8, 0, 15, 0})},
        EdgeCase{"RowStartingOnByteEdge", make(Kind::kLine, {0, 3, 7, 3})},
        EdgeCase{"RowLeftOfFrame", make(Kind::kLine, {-9, 1, -1, 1})},
        EdgeCase{"RowRightOfFrame", make(Kind::kLine, {17, 1, 30, 1})},
        EdgeCase{"RowAboveFrame", make(Kind::kLine, {0, -1, 10, -1})},
        EdgeCase{"LongRow", make(Kind::kLine, {-kBig, 2, kBig, 2})},
        EdgeCase{"Column", make(Kind::kLine, {3, -4, 3, 30})},
        EdgeCase{"ColumnReversed", make(Kind::kLine, {0, 12, 0, 1})},
        EdgeCase{"ColumnLeftOfFrame", make(Kind::kLine, {-1, 0, -1, 3})},
        EdgeCase{"ShallowLine", make(Kind::kLine, {-3, -1, 20, 5})},
        EdgeCase{"SteepLine", make(Kind::kLine, {5, -6, 1, 14})},
        EdgeCase{"LineMissingTheFrame", make(Kind::kLine, {-20, -5, -3, -1})},
        EdgeCase{"Rectangle", make(Kind::kRectangle, {-1, 0, 12, 3})},
        EdgeCase{"RectangleZeroSize", make(Kind::kRectangle, {3, 2, 0, 0})},
        EdgeCase{"RectangleNegativeSize", make(Kind::kRectangle, {9, 3, -6, -2})},
        EdgeCase{"Filled", make(Kind::kFilledRectangle, {1, 1, 7, 2})},
        EdgeCase{"FilledByteAligned", make(Kind::kFilledRectangle, {8, 0, 8, 4})},
        EdgeCase{"FilledWholeFrame", make(Kind::kFilledRectangle, {-4, -4, 60, 60})},
        EdgeCase{"FilledOneColumn", make(Kind::kFilledRectangle, {5, -1, 1, 40})},
        EdgeCase{"FilledZeroWidth", make(Kind::kFilledRectangle, {5, 0, 0, 3})},
        EdgeCase{"FilledNegativeWidth", make(Kind::kFilledRectangle, {12, 0, -9, 3})},
        EdgeCase{"FilledZeroHeight", make(Kind::kFilledRectangle, {0, 1, 10, 0})},
        EdgeCase{"FilledNegativeHeight", make(Kind::kFilledRectangle, {0, 3, 10, -2})},
        EdgeCase{"FilledHugeWidth", make(Kind::kFilledRectangle, {-kBig, 1, 2 * kBig, 2})},
        EdgeCase{"FilledHugeHeight", make(Kind::kFilledRectangle, {2, -kBig, 3, 2 * kBig})},
        EdgeCase{"FilledFarOff", make(Kind::kFilledRectangle, {-kBig, -kBig, 10, 10})},
        // Rows of whole bytes, each row's run in one byte, in two, and in
        // more; whole rows from below the first, one run through them all.
        EdgeCase{"FilledWithinOneByte", make(Kind::kFilledRectangle, {2, 0, 4, 4})},
        EdgeCase{"FilledAcrossTwoBytes", make(Kind::kFilledRectangle, {5, 1, 6, 3})},
        EdgeCase{"FilledAcrossManyBytes", make(Kind::kFilledRectangle, {3, -1, 180, 5})},
        EdgeCase{"FilledWholeRowsFromTheSecond", make(Kind::kFilledRectangle, {-3, 1, 300, 2})},
        EdgeCase{"Rounded", make(Kind::kRoundedRectangle, {-1, -1, 15, 7, 3})},
        EdgeCase{"RoundedWide", make(Kind::kRoundedRectangle, {-kBig, 0, 2 * kBig, 4, 1})},
        EdgeCase{"RoundedZero", make(Kind::kRoundedRectangle, {3, 3, 0, 0, 0})},
        EdgeCase{"RoundedNegative", make(Kind::kRoundedRectangle, {6, 3, -4, 3, 2})},
        EdgeCase{"CornerArc", make(Kind::kCornerArc, {2, 2, 6, 0})},
        EdgeCase{"CornerArcOff", make(Kind::kCornerArc, {-9, 2, 6, 3})},
        EdgeCase{"CornerArcBadQuadrant", make(Kind::kCornerArc, {2, 2, 3, 7})}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Triangles, FastPathEdges,
    ::testing::Values(
        EdgeCase{"Outline", make(Kind::kTriangle, {-3, 0, 20, 2, 4, 9})},
        EdgeCase{"General", make(Kind::kFilledTriangle, {0, 0, 16, 2, 3, 4})},
        EdgeCase{"FlatTop", make(Kind::kFilledTriangle, {-1, 0, 0, 0, -1, 2})},
        EdgeCase{"FlatTopWide", make(Kind::kFilledTriangle, {-6, 1, 22, 1, 8, 12})},
        EdgeCase{"FlatBottom", make(Kind::kFilledTriangle, {5, -3, -4, 3, 19, 3})},
        EdgeCase{"OneRow", make(Kind::kFilledTriangle, {5, 2, -1, 2, 30, 2})},
        EdgeCase{"OneColumn", make(Kind::kFilledTriangle, {2, -2, 2, 1, 2, 9})},
        EdgeCase{"OnePoint", make(Kind::kFilledTriangle, {3, 1, 3, 1, 3, 1})},
        EdgeCase{"AccumulatedSlope", make(Kind::kFilledTriangle, {0, 0, 0, 6, 7, 6})},
        EdgeCase{"AboveTheFrame", make(Kind::kFilledTriangle, {0, -30, 10, -9, -4, -1})},
        EdgeCase{"BelowTheFrame", make(Kind::kFilledTriangle, {0, 30, 10, 19, -4, 14})},
        EdgeCase{"TallThroughTheFrame", make(Kind::kFilledTriangle, {2, -kBig, 9, kBig, -7, 1})},
        EdgeCase{"WideThroughTheFrame", make(Kind::kFilledTriangle, {-kBig, 0, kBig, 2, 3, 3})},
        EdgeCase{"SplitTruncatesTowardZero", make(Kind::kFilledTriangle, {8, 0, 0, 2, 7, 4})},
        EdgeCase{"BottomFlatDirect", make(Kind::kBottomFlat, {4, -2, -3, 3, 11})},
        EdgeCase{"TopFlatDirect", make(Kind::kTopFlat, {-2, 0, 13, 3, 6})},
        EdgeCase{"Polygon", polygon(Kind::kPolygon, {{-2, 0}, {9, -1}, {14, 3}, {3, 8}})},
        EdgeCase{"FilledPolygon",
                 polygon(Kind::kFilledPolygon, {{-2, 0}, {9, -1}, {14, 3}, {3, 8}, {-4, 5}})},
        EdgeCase{"FilledConcave", polygon(Kind::kFilledPolygon, {{0, 0}, {16, 2}, {0, 3}, {4, 2}})},
        EdgeCase{"FilledTwoPoints", polygon(Kind::kFilledPolygon, {{0, 0}, {16, 2}})}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Curves, FastPathEdges,
    ::testing::Values(
        EdgeCase{"Circle", make(Kind::kCircle, {6, 2, 5})},
        EdgeCase{"CircleRadiusZero", make(Kind::kCircle, {0, 0, 0})},
        EdgeCase{"CircleNegative", make(Kind::kCircle, {2, 2, -1})},
        EdgeCase{"CircleAroundFrame", make(Kind::kCircle, {6, 2, 40})},
        EdgeCase{"CircleFarOff", make(Kind::kCircle, {-60, 2, 40})},
        EdgeCase{"Disc", make(Kind::kFilledCircle, {6, 2, 5})},
        EdgeCase{"DiscRadiusZero", make(Kind::kFilledCircle, {16, 3, 0})},
        EdgeCase{"DiscRadiusOne", make(Kind::kFilledCircle, {0, 0, 1})},
        EdgeCase{"DiscNegative", make(Kind::kFilledCircle, {2, 2, -3})},
        EdgeCase{"DiscCentreAbove", make(Kind::kFilledCircle, {7, -9, 11})},
        EdgeCase{"DiscCentreBelow", make(Kind::kFilledCircle, {3, 15, 13})},
        EdgeCase{"DiscCentreLeft", make(Kind::kFilledCircle, {-12, 2, 14})},
        EdgeCase{"DiscCoveringFrame", make(Kind::kFilledCircle, {8, 2, 70})},
        EdgeCase{"DiscJustMissing", make(Kind::kFilledCircle, {-5, -5, 6})},
        EdgeCase{"Ellipse", make(Kind::kEllipse, {6, 2, 9, 3})},
        EdgeCase{"EllipseNegative", make(Kind::kEllipse, {6, 2, -9, 3})},
        EdgeCase{"EllipseZero", make(Kind::kEllipse, {6, 2, 0, 0})},
        EdgeCase{"EllipseFarOff", make(Kind::kEllipse, {60, 2, 9, 3})},
        // Wholly on the frames of 37 x 21 and 13 x 9, and cut by the
        // others and by the clipping rectangles.
        EdgeCase{"EllipseOnTheFrame", make(Kind::kEllipse, {18, 10, 17, 9})},
        EdgeCase{"EllipseOnTheFrameNegative", make(Kind::kEllipse, {18, 10, -17, 9})},
        EdgeCase{"EllipseRound", make(Kind::kEllipse, {10, 10, 10, 10})},
        EdgeCase{"EllipseRadiiOne", make(Kind::kEllipse, {6, 4, 1, 1})},
        EdgeCase{"EllipseFlat", make(Kind::kEllipse, {18, 10, 18, 1})},
        EdgeCase{"EllipseOneRow", make(Kind::kEllipse, {6, 4, 6, 0})},
        EdgeCase{"EllipseOneColumn", make(Kind::kEllipse, {6, 4, 0, 4})},
        EdgeCase{"EllipseTallOnTheFrame", make(Kind::kEllipse, {6, 10, 2, 10})},
        EdgeCase{"FilledEllipse", make(Kind::kFilledEllipse, {6, 2, 9, 3})},
        EdgeCase{"FilledEllipseTall", make(Kind::kFilledEllipse, {3, 6, 4, 30})},
        EdgeCase{"FilledEllipseNegativeWidth", make(Kind::kFilledEllipse, {6, 2, -5, 4})},
        EdgeCase{"FilledEllipseNegativeHeight", make(Kind::kFilledEllipse, {6, 2, 5, -4})},
        EdgeCase{"FilledEllipseZero", make(Kind::kFilledEllipse, {6, 2, 0, 0})},
        EdgeCase{"FilledEllipseAbove", make(Kind::kFilledEllipse, {6, -12, 8, 12})},
        EdgeCase{"FilledEllipseWide", make(Kind::kFilledEllipse, {6, 2, 200, 3})},
        EdgeCase{"Arc", make(Kind::kArc, {6, 2, 7, 200, 70})},
        EdgeCase{"ArcFarOff", make(Kind::kArc, {-60, 2, 7, 0, 359})},
        EdgeCase{"ArcRadiusZero", make(Kind::kArc, {3, 1, 0, 0, 90})},
        EdgeCase{"ArcInsideThroughZero", make(Kind::kArc, {6, 6, 5, 300, 30})},
        EdgeCase{"ArcInsideEqualAt45", make(Kind::kArc, {6, 6, 5, 225, 225})},
        EdgeCase{"ArcInsideWholeTurn", make(Kind::kArc, {2, 2, 2, -360, 720})},
        EdgeCase{"ArcCrossingTheEdges", make(Kind::kArc, {4, 1, 9, 100, 359})}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    BitmapsAndText, FastPathEdges,
    ::testing::Values(
        EdgeCase{"BitmapAtOrigin", bitmap(0, 0, 16, 4, false, 1)},
        EdgeCase{"BitmapInverted", bitmap(0, 0, 16, 4, true, 2)},
        EdgeCase{"BitmapOddWidth", bitmap(1, 0, 13, 5, false, 3)},
        EdgeCase{"BitmapOddWidthInverted", bitmap(3, -1, 11, 6, true, 4)},
        EdgeCase{"BitmapLeftOfFrame", bitmap(-5, 1, 9, 3, false, 5)},
        EdgeCase{"BitmapOverEveryEdge", bitmap(-7, -2, 60, 30, false, 6)},
        EdgeCase{"BitmapWide", bitmap(-70, 0, 150, 2, true, 7)},
        EdgeCase{"BitmapByteWideRows", bitmap(-9, 0, 81, 3, false, 8)},
        EdgeCase{"BitmapLongRowsAligned", bitmap(8, 0, 192, 3, false, 15)},
        EdgeCase{"BitmapLongRowsShifted", bitmap(3, -1, 197, 4, true, 16)},
        EdgeCase{"BitmapLongRowsFromTheLeft", bitmap(-13, 0, 230, 2, false, 17)},
        EdgeCase{"BitmapOneColumn", bitmap(4, -3, 1, 20, false, 9)},
        EdgeCase{"BitmapOnePixel", bitmap(0, 0, 1, 1, true, 10)},
        EdgeCase{"BitmapZeroWidth", bitmap(0, 0, 0, 3, true, 11)},
        EdgeCase{"BitmapNegativeHeight", bitmap(0, 0, 5, -1, true, 12)},
        EdgeCase{"BitmapFarOff", bitmap(40, 30, 7, 7, true, 13)},
        EdgeCase{"Char", text(Kind::kChar, {1, -2}, "A", &font_5x5_obj)},
        EdgeCase{"CharHighByte", text(Kind::kChar, {1, 0}, "\xC9", &font_5x5_obj)},
        EdgeCase{"CharLeftOfFrame", text(Kind::kChar, {-4, 0}, "W", &font_m38_obj)},
        EdgeCase{"String", text(Kind::kString, {-3, 0, 1}, "Hello, 17 bits!", &font_pzim3x5_obj)},
        EdgeCase{"StringWithNul",
                 text(Kind::kString, {0, 0, -2}, std::string("T\0T\nT", 5), &font_pzim3x5_obj)},
        EdgeCase{"StringPastTheEdge",
                 text(Kind::kString, {5, 1, 0}, std::string(60, 'M'), &font_m38_obj)},
        EdgeCase{"Scaled", text(Kind::kCharScaled, {-1, -3, 3}, "A", &font_5x5_obj)},
        EdgeCase{"ScaledZero", text(Kind::kCharScaled, {0, 0, 0}, "B", &font_5x5_obj)},
        EdgeCase{"ScaledString",
                 text(Kind::kStringScaled, {-2, 0, 2, 1}, "Drawing Demo", &font_HISKYF21_obj)},
        EdgeCase{"ScaledStringLarge",
                 text(Kind::kStringScaled, {0, -20, 9, -3}, "Ox", &font_m38_obj)},
        EdgeCase{"MadeUpFontTall", odd_text(Kind::kChar, {0, -1}, "!", 2, 3, 33)},
        EdgeCase{"MadeUpFontShort", odd_text(Kind::kString, {0, 0, 0}, " !\"#", 3, 8, 3)},
        EdgeCase{"MadeUpFontZeroHeight", odd_text(Kind::kCharScaled, {0, 0, 2}, "!", 2, 3, 0)},
        EdgeCase{"MadeUpFontScaled", odd_text(Kind::kStringScaled, {1, 0, 2, 0}, "!\"", 96, 5, 6)}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- Seeded random cases ---------------------------------------------------

// A random call of a kind both renderers draw, about a frame of the
// setting's size.
Call random_op(std::mt19937& random, const Setting& s) {
  Call op;
  do {
    op = drawing_calls::random_call(random, s.width, s.height, {});
  } while (drawing_calls::needs_renderer(op));
  return op;
}

Setting random_setting(std::mt19937& random) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  Setting s{};
  // Now and then a frame wide enough for the eight-byte steps of a bitmap.
  s.width = pick(0, 5) == 0 ? pick(64, 220) : pick(1, 41);
  s.height = pick(1, 30);
  s.clip = pick(0, 2) == 0;
  s.cx = pick(-10, 45);
  s.cy = pick(-10, 35);
  s.cw = pick(-5, 50);
  s.ch = pick(-5, 40);
  s.color = pick(0, 1) == 1;
  s.background = pick(0, 2);
  return s;
}

// 100000 calls of every kind, each on a frame of its own size, clipping and
// contents: the fast paths and the per-pixel forms agree on every byte.
TEST(FastPathRandom, SameBytesAsEveryPixelThroughSetPixel) {
  std::mt19937 random(20261230);
  for (int trial = 0; trial < 100000; ++trial) {
    const Setting s = random_setting(random);
    const Call op = random_op(random, s);
    const std::string difference = compare(op, s);
    ASSERT_EQ(difference, "") << "trial " << trial << ", kind " << static_cast<int>(op.kind)
                              << ", arguments " << op.a[0] << " " << op.a[1] << " " << op.a[2]
                              << " " << op.a[3] << " " << op.a[4] << " " << op.a[5];
  }
}

// ---- Near the int limits ----------------------------------------------------

// Inputs whose coordinates or sizes lie near the int limits. Where the
// plain forms stay inside 32 bits they are compared as above; where they
// would leave it (or take for ever), the sound picture is written out here.
struct LimitCase {
  const char* name;
  Call op;
  std::string expected;  // on an 8 x 4 frame, clear beforehand
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

const std::string kNothing = picture_of(8, 4, {});
const std::string kAll = inverse_picture(picture_of(8, 4, {}));

class FastPathLimits : public ::testing::TestWithParam<LimitCase> {};

// In both colors, and once more under the clipping rectangle that reaches
// from the int minimum to -1, which admits no pixel of the frame.
TEST_P(FastPathLimits, SetsThesePixelsWithoutOverflow) {
  const LimitCase& c = GetParam();
  for (bool color : {true, false}) {
    PanelTestFrame frame(8, 4, !color);
    apply(frame.renderer, c.op, color);
    EXPECT_EQ(frame.picture(), color ? c.expected : inverse_picture(c.expected));
    EXPECT_TRUE(frame.guards_intact());
    PanelTestFrame clipped(8, 4, !color);
    clipped.renderer.set_clip_rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    apply(clipped.renderer, c.op, color);
    EXPECT_EQ(clipped.picture(), color ? kNothing : kAll) << "clipped away";
  }
}

constexpr int kMax = INT_MAX;
constexpr int kMin = INT_MIN;

INSTANTIATE_TEST_SUITE_P(
    Limits, FastPathLimits,
    ::testing::Values(
        LimitCase{"RowFromMinToMax", make(Kind::kLine, {kMin, 2, kMax, 2}),
                  "........\n"
                  "........\n"
                  "########\n"
                  "........\n"},
        LimitCase{"ColumnFromMinToMax", make(Kind::kLine, {1, kMax, 1, kMin}),
                  ".#......\n"
                  ".#......\n"
                  ".#......\n"
                  ".#......\n"},
        LimitCase{"LineNearTheMaximum", make(Kind::kLine, {kMax - 9, kMax - 3, kMax, kMax}),
                  kNothing},
        LimitCase{"LineNearTheMinimum", make(Kind::kLine, {kMin, kMin, kMin + 9, kMin + 4}),
                  kNothing},
        LimitCase{"FilledRectangleUpToTheMaximum", make(Kind::kFilledRectangle, {-5, 1, kMax, 2}),
                  "........\n"
                  "########\n"
                  "########\n"
                  "........\n"},
        LimitCase{"FilledRectangleDownToTheMinimum",
                  make(Kind::kFilledRectangle, {6, -1, kMin + 7, 3}),
                  "#######.\n"
                  "#######.\n"
                  "........\n"
                  "........\n"},
        LimitCase{"FilledRectangleOfMaximumHeight", make(Kind::kFilledRectangle, {2, -9, 3, kMax}),
                  "..###...\n"
                  "..###...\n"
                  "..###...\n"
                  "..###...\n"},
        LimitCase{"FilledRectangleAtTheMaximum",
                  make(Kind::kFilledRectangle, {kMax - 3, kMax - 3, 3, 3}), kNothing},
        LimitCase{"RectangleAtTheMinimum", make(Kind::kRectangle, {kMin, kMin, 5, 5}), kNothing},
        LimitCase{"DiscOfMaximumRadius", make(Kind::kFilledCircle, {3, 1, kMax}), kAll},
        LimitCase{"DiscAtTheMaximum", make(Kind::kFilledCircle, {kMax - 50, 1, 40}), kNothing},
        LimitCase{"DiscAtTheMinimum", make(Kind::kFilledCircle, {kMin + 50, kMin + 50, 40}),
                  kNothing},
        // The bottom of a disc of radius 10^9 on row 3: its row above is
        // 2 * 44721 + 1 pixels wide (44721^2 <= 2r - 1 < 44722^2).
        LimitCase{"DiscHugeAboveTheFrame",
                  make(Kind::kFilledCircle, {4, 3 - 1000000000, 1000000000}),
                  "########\n"
                  "########\n"
                  "########\n"
                  "....#...\n"},
        LimitCase{"CircleAtTheMaximum", make(Kind::kCircle, {kMax - 9, kMax - 9, 8}), kNothing},
        LimitCase{"ArcAtTheMinimum", make(Kind::kArc, {kMin + 9, 0, 8, 0, 270}), kNothing},
        LimitCase{"EllipseAtTheMaximum", make(Kind::kEllipse, {kMax - 9, 2, 8, 3}), kNothing},
        LimitCase{"FilledEllipseAtTheMinimum", make(Kind::kFilledEllipse, {kMin + 9, 2, 8, 3}),
                  kNothing},
        LimitCase{"TriangleSpanningTheSingleFloatRange",
                  make(Kind::kFilledTriangle, {0, 0, 1 << 24, 0, 0, 1 << 24}),
                  "........\n"
                  "########\n"
                  "########\n"
                  "########\n"},
        LimitCase{"TriangleFarBelow",
                  make(Kind::kFilledTriangle, {0, 1 << 24, 5, (1 << 24) + 3, -2, (1 << 24) + 9}),
                  kNothing},
        LimitCase{"BitmapAtTheMaximum", bitmap(kMax - 8, 0, 8, 2, true, 3), kNothing},
        LimitCase{"BitmapAtTheMinimum", bitmap(kMin, kMin, 8, 2, true, 3), kNothing},
        LimitCase{"CharAtTheMaximum", text(Kind::kChar, {kMax - 8, 0}, "M", &font_m38_obj),
                  kNothing},
        // The first column of this 'A' is FF: one block of the scale, which
        // covers the frame.
        LimitCase{"CharScaledToTheMaximum",
                  text(Kind::kCharScaled, {0, 0, kMax / 8}, "A", &font_m38_obj), kAll},
        // Rows 7 * scale and below lie past the int maximum.
        LimitCase{"CharScaledWithRowsPastTheMaximum",
                  text(Kind::kCharScaled, {0, 0, 306783379}, "A", &font_m38_obj), kAll},
        LimitCase{"CharScaledByTheMaximum",
                  text(Kind::kCharScaled, {-3, 0, kMax}, "A", &font_m38_obj), kAll},
        // dx = 2^32 - 4: the one y step comes after 2^31 - 2 x steps, at x = 1.
        LimitCase{"LineAcrossTheWholeIntRange", make(Kind::kLine, {kMin + 3, 1, kMax, 2}),
                  "........\n"
                  "#.......\n"
                  ".#######\n"
                  "........\n"},
        // Twice the first error term, 2 (2^31 - 2), is past the int range;
        // the y step comes only after 2^30 x steps.
        LimitCase{"LineOfTwiceTheIntErrorTerm", make(Kind::kLine, {0, 0, kMax, 1}),
                  "########\n"
                  "........\n"
                  "........\n"
                  "........\n"},
        LimitCase{"SteepLineOfTwiceTheIntErrorTerm", make(Kind::kLine, {1, 0, 2, kMax}),
                  ".#......\n"
                  ".#......\n"
                  ".#......\n"
                  ".#......\n"},
        // 9 * 10^8 rows: from the x step half way down, the error term is
        // near -1.5 times that, and twice it past the int range.
        LimitCase{"SteepLineEnteredPastItsStep", make(Kind::kLine, {0, -500000000, 1, 400000000}),
                  ".#......\n"
                  ".#......\n"
                  ".#......\n"
                  ".#......\n"},
        // x + w - 1 is past the int maximum: the right edge is off the frame.
        LimitCase{"RectangleReachingPastTheMaximum", make(Kind::kRectangle, {5, 1, kMax, 2}),
                  "........\n"
                  ".....###\n"
                  ".....###\n"
                  "........\n"},
        // Radius 1: the left corners about (6, 1) and (6, 2), the right ones
        // past the int maximum.
        LimitCase{"RoundedRectangleReachingPastTheMaximum",
                  make(Kind::kRoundedRectangle, {5, 0, kMax, 4, 1}),
                  "......##\n"
                  ".....#..\n"
                  ".....#..\n"
                  "......##\n"},
        // The split vertex needs 40000 * 60000: x3 = 30000, so the upper part
        // has the edges 0 and 0.75 per row.
        LimitCase{"TriangleWhoseSplitPassesTheIntRange",
                  make(Kind::kFilledTriangle, {0, 0, 0, 40000, 60000, 80000}),
                  "#.......\n"
                  "#.......\n"
                  "##......\n"
                  "###.....\n"},
        // Slopes of +-1 / (10^8 + 3): added to 5 in single precision they
        // change nothing, so every row keeps the span 5 to 5, down to the
        // base row, where exact ends would be 4 and 6.
        LimitCase{"TriangleWhoseEdgesStopMoving",
                  make(Kind::kFilledTriangle, {5, -100000000, 6, 3, 4, 3}),
                  ".....#..\n"
                  ".....#..\n"
                  ".....#..\n"
                  ".....#..\n"},
        // (y1 - y0)(x2 - x0) = (2^31 + 1)(2^32 - 1) passes even the 64-bit
        // range; the apex lies at the int minimum, far left of the frame.
        LimitCase{"TriangleWhoseSplitPasses64Bits",
                  make(Kind::kFilledTriangle, {kMin, -3, kMax, kMax - 1, kMax, kMax}), kNothing},
        // The top of a circle of radius R = 1.5 * 10^9 on row 1: only its
        // topmost pixel there; the next row holds x = R - 1 for every y with
        // y^2 + 2y <= 2R - 1, far wider than the frame.
        LimitCase{"CircleOfHugeRadiusAcrossTheTop",
                  make(Kind::kCircle, {4, 1 + 1500000000, 1500000000}),
                  "........\n"
                  "....#...\n"
                  "####.###\n"
                  "........\n"},
        LimitCase{"ArcOfHugeRadiusAcrossTheTop",
                  make(Kind::kArc, {4, 1 + 1500000000, 1500000000, 180, 360}),
                  "........\n"
                  "....#...\n"
                  "####.###\n"
                  "........\n"},
        LimitCase{"ArcOfHugeRadiusTurnedAway",
                  make(Kind::kArc, {4, 1 + 1500000000, 1500000000, 0, 180}), kNothing},
        // rx^2 = 2.5 * 10^9: the flat region stays at y = 10 for every x up
        // to 15410, and its other rows and the steep region lie far off.
        LimitCase{"EllipseFlatAndWide", make(Kind::kEllipse, {4, 12, 50000, 10}),
                  "........\n"
                  "........\n"
                  "########\n"
                  "........\n"},
        // Both radii R = 1.5 * 10^9: the flat region keeps y = R while
        // 2x^2 < 2R - 1, and so covers its row across the frame.
        LimitCase{"EllipseOfHugeRadiiAcrossTheTop",
                  make(Kind::kEllipse, {4, 1 + 1500000000, 1500000000, 1500000000}),
                  "........\n"
                  "########\n"
                  "........\n"
                  "........\n"},
        // Row cy - ry is the single pixel (cx, cy - ry); the row below it
        // reaches floor(sqrt(2R - 1)) = 54772 to either side.
        LimitCase{"FilledEllipseOfHugeRadiiAcrossTheTop",
                  make(Kind::kFilledEllipse, {4, 1 + 1500000000, 1500000000, 1500000000}),
                  "........\n"
                  "....#...\n"
                  "########\n"
                  "########\n"},
        // The third cell would lie at 5 + 2 (2^31 - 1), past the int maximum:
        // only the first 'M' reaches the frame, its columns 0 to 2.
        LimitCase{"StringAdvancingPastTheMaximum",
                  text(Kind::kString, {5, 0, kMax - 8}, "MMM", &font_m38_obj),
                  ".....##.\n"
                  ".....###\n"
                  ".....###\n"
                  ".....##.\n"},
        LimitCase{"ScaledStringAdvancingPastTheMaximum",
                  text(Kind::kStringScaled, {0, 0, 1 << 29, 1}, "AA", &font_m38_obj), kAll}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The plain forms against the fast paths where both stay inside 32 bits,
// on frames of every width from 1 to 17: coordinates close to the limits,
// shapes far off the frame.
TEST(FastPathLimitsCompared, SameBytesNearTheLimits) {
  const std::vector<Call> ops = {
      make(Kind::kFilledRectangle, {kMax - 20, 0, 10, 3}),
      make(Kind::kFilledRectangle, {kMin + 2, -1, 12, 3}),
      make(Kind::kRoundedRectangle, {kMax - 30, kMax - 30, 20, 20, 6}),
      make(Kind::kFilledCircle, {kMax - 40, 2, 30}),
      make(Kind::kFilledCircle, {2, kMin + 40, 30}),
      make(Kind::kFilledEllipse, {kMax - 40, 2, 20, 3}),
      make(Kind::kFilledTriangle, {kMax - 60, -3, kMax - 9, 2, kMax - 30, 9}),
      bitmap(kMin, 0, 8, 3, false, 14),
      text(Kind::kString, {kMax - 40, 0, 1}, "MMMM", &font_m38_obj),
  };
  for (const Call& op : ops) {
    for (int w = 1; w <= 17; ++w) {
      for (bool color : {true, false}) {
        const Setting s{w, 4, false, 0, 0, 0, 0, color, 2};
        ASSERT_EQ(compare(op, s), "") << "kind " << static_cast<int>(op.kind);
      }
    }
  }
}

// ---- Outlined ellipses wholly in the window ---------------------------------

// An outlined ellipse wholly in the window has its regions' pixels written
// by running bit indices, in int up to radius 512. Every pair of radii from
// -2 to 24 about the centre of a frame that holds them, some also drawn
// one pixel off the centre of the row (rows starting mid-byte), under a
// clipping rectangle that holds them and one that cuts a pixel off; then
// the radii around the largest the int walk takes on a frame of 1027 x
// 1027, where the larger ones fall to the plain walk.
TEST(FastPathEllipses, WhollyInTheWindowSameBytesAsThePlainForm) {
  for (int rx = -2; rx <= 24; ++rx) {
    for (int ry = -2; ry <= 24; ++ry) {
      for (bool color : {true, false}) {
        const Call op = make(Kind::kEllipse, {25, 25, rx, ry});
        const int reach_x = rx < 0 ? -rx : rx;
        const int reach_y = ry < 0 ? -ry : ry;
        const Setting settings[] = {
            {51, 51, false, 0, 0, 0, 0, color, 2},
            {52, 50, false, 0, 0, 0, 0, color, color ? 0 : 1},
            {51, 51, true, 25 - reach_x, 25 - reach_y, 2 * reach_x + 1, 2 * reach_y + 1, color, 2},
            {51, 51, true, 25 - reach_x + 1, 25 - reach_y, 2 * reach_x, 2 * reach_y + 1, color, 2},
        };
        for (const Setting& s : settings) {
          ASSERT_EQ(compare(op, s), "") << "radii " << rx << ", " << ry;
        }
      }
    }
  }
  const int radii[] = {1, 2, 300, 511, 512, 513};
  for (int rx : radii) {
    for (int ry : radii) {
      for (bool color : {true, false}) {
        const Setting s{1027, 1027, false, 0, 0, 0, 0, color, 2};
        ASSERT_EQ(compare(make(Kind::kEllipse, {513, 513, rx, ry}), s), "")
            << "radii " << rx << ", " << ry;
        ASSERT_EQ(compare(make(Kind::kEllipse, {513, 513, -rx, ry}), s), "")
            << "radii " << -rx << ", " << ry;
      }
    }
  }
}

// ---- Large shapes seen through a small window ------------------------------

// A shape far larger than its window is entered where it meets the window,
// deep into its walk: circles, arcs and corner arcs up to radius 4000,
// ellipses with a radius past the length that is walked from the start,
// filled ellipses, lines up to 40000 pixels long, each placed so that its
// outline passes a point of the window, which sits anywhere on a 64 x 48
// frame. The per-pixel forms walk every step.
Call shape_through(std::mt19937& random, int px, int py) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const double turn = std::uniform_real_distribution<double>(0, 6.283185307179586)(random);
  const double c = std::cos(turn);
  const double sn = std::sin(turn);
  switch (pick(0, 6)) {
    case 0: {
      const int r = pick(50, 4000);
      return make(Kind::kCircle, {px - static_cast<int>(r * c), py - static_cast<int>(r * sn), r});
    }
    case 1: {
      const int r = pick(50, 4000);
      return make(Kind::kArc, {px - static_cast<int>(r * c), py - static_cast<int>(r * sn), r,
                               pick(-400, 400), pick(-400, 400)});
    }
    case 2: {
      const int r = pick(50, 4000);
      return make(Kind::kCornerArc,
                  {px - static_cast<int>(r * c), py - static_cast<int>(r * sn), r, pick(0, 3)});
    }
    case 3: {
      // One radius past 1024, so that the ellipse is entered, the other
      // anything from flat to round.
      int rx = pick(1025, 3000);
      int ry = pick(1, 3000);
      if (pick(0, 1) == 1) std::swap(rx, ry);
      if (pick(0, 7) == 0) rx = -rx;
      return make(Kind::kEllipse,
                  {px - static_cast<int>(rx * c), py - static_cast<int>(ry * sn), rx, ry});
    }
    case 4: {
      int rx = pick(1, 1500);
      const int ry = pick(1, 1500);
      if (pick(0, 5) == 0) rx = -pick(1, 60);
      return make(Kind::kFilledEllipse,
                  {px - static_cast<int>(rx * c), py - static_cast<int>(ry * sn), rx, ry});
    }
    case 5: {
      const int r = pick(50, 4000);
      const int w = pick(2 * r, 2 * r + 60);
      const int h = pick(2 * r, 2 * r + 60);
      return make(Kind::kRoundedRectangle, {px - static_cast<int>(w * (c + 1) / 2),
                                            py - static_cast<int>(h * (sn + 1) / 2), w, h, r});
    }
    default: {
      const int length = pick(1000, 40000);
      const double along = std::uniform_real_distribution<double>(0, 1)(random);
      const int x0 = px - static_cast<int>(length * along * c);
      const int y0 = py - static_cast<int>(length * along * sn);
      return make(Kind::kLine,
                  {x0, y0, x0 + static_cast<int>(length * c), y0 + static_cast<int>(length * sn)});
    }
  }
}

TEST(FastPathWindows, LargeShapesGiveTheSameBytesThroughASmallWindow) {
  std::mt19937 random(20240229);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int trial = 0; trial < 3000; ++trial) {
    const int cw = pick(1, 24);
    const int ch = pick(1, 24);
    const int cx = pick(-4, 60);
    const int cy = pick(-4, 44);
    const Call op = shape_through(random, cx + pick(0, cw - 1), cy + pick(0, ch - 1));
    const bool color = pick(0, 1) == 1;
    const Setting s{64, 48, pick(0, 4) != 0, cx, cy, cw, ch, color, pick(0, 2)};
    ASSERT_EQ(compare(op, s), "") << "trial " << trial << ", kind " << static_cast<int>(op.kind)
                                  << ", arguments " << op.a[0] << " " << op.a[1] << " " << op.a[2]
                                  << " " << op.a[3] << " " << op.a[4];
  }
}

// ---- The walks in closed form ----------------------------------------------

namespace walks = renderer_internal;
using Wide = __int128;

// The line walk from (0, 0) to (dx, dy), dx, dy >= 0, step by step: the
// minor steps taken and the error term before each major step.
std::vector<std::pair<long long, long long>> line_walk(long long dx, long long dy) {
  std::vector<std::pair<long long, long long>> out;
  long long err = dx - dy;
  long long x = 0;
  long long y = 0;
  while (true) {
    out.push_back({dx >= dy ? y : x, err});
    if (x == dx && y == dy) return out;
    const long long e2 = 2 * err;
    if (e2 >= -dy) {
      err -= dy;
      ++x;
    }
    if (e2 <= dx) {
      err += dx;
      ++y;
    }
  }
}

// Every step of every line up to 48 long, both major axes, against the
// walk; then steps of lines up to 2^32 - 1 long against the counts worked
// out in 128 bits: k major steps take floor((2 minor k + major) / 2 major)
// minor ones, and err = dx (1 + y steps) - dy (1 + x steps).
TEST(WalkClosedForms, TheLineStandsWhereItsWalkStands) {
  for (long long major = 1; major <= 48; ++major) {
    for (long long minor = 1; minor <= major; ++minor) {
      for (bool x_major : {true, false}) {
        const auto walk = x_major ? line_walk(major, minor) : line_walk(minor, major);
        for (long long k = 0; k <= major; ++k) {
          const walks::LinePosition at = walks::line_position(k, major, minor, x_major);
          ASSERT_EQ(static_cast<long long>(at.minor_steps), walk[k].first) << major << " " << minor;
          ASSERT_EQ(at.err, walk[k].second) << major << " " << minor << " " << k;
        }
        for (long long j = 1; j <= minor; ++j) {
          long long first = 0;
          while (walk[first].first < j) ++first;
          ASSERT_EQ(static_cast<long long>(walks::first_step_with_minor(j, major, minor)), first);
        }
      }
    }
  }
  std::mt19937_64 random(5);
  for (int trial = 0; trial < 200000; ++trial) {
    const std::uint64_t major = 1 + random() % (trial % 2 == 0 ? 0xFFFFFFFFu : 5000u);
    const std::uint64_t minor = 1 + random() % major;
    const std::uint64_t k = random() % (major + 1);
    const bool x_major = trial % 3 == 0;
    const walks::LinePosition at = walks::line_position(k, major, minor, x_major);
    const Wide steps = (Wide{2} * minor * k + major) / (Wide{2} * major);
    ASSERT_EQ(static_cast<Wide>(at.minor_steps), steps);
    const Wide dx = x_major ? major : minor;
    const Wide dy = x_major ? minor : major;
    const Wide x_steps = x_major ? Wide(k) : steps;
    const Wide y_steps = x_major ? steps : Wide(k);
    ASSERT_EQ(static_cast<Wide>(at.err), dx * (1 + y_steps) - dy * (1 + x_steps));
    const std::uint64_t j = 1 + random() % minor;
    const std::uint64_t first = walks::first_step_with_minor(j, major, minor);
    auto minor_at = [&](std::uint64_t n) {
      return (Wide{2} * minor * n + major) / (Wide{2} * major);
    };
    ASSERT_GE(minor_at(first), static_cast<Wide>(j));
    if (first > 0) {
      ASSERT_LT(minor_at(first - 1), static_cast<Wide>(j));
    }
  }
}

// The octant walk entered at its first step with y >= y_min and x <= x_max:
// for every radius up to 400 and others up to 10^5 against the walk itself,
// every entry near the walk's end among them; for radii up to the int
// maximum, entering earlier and walking on reaches the same step.
TEST(WalkClosedForms, TheOctantWalkIsEnteredWhereItsWalkStands) {
  std::mt19937_64 random(7);
  auto check_radius = [&](long long r) {
    std::vector<walks::OctantStep<long long>> steps;
    for (walks::OctantStep<long long> s{r, 0, 0}; s.x >= s.y; s.advance()) steps.push_back(s);
    walks::OctantWalk walk(r);
    for (int trial = 0; trial < 24; ++trial) {
      const long long n = static_cast<long long>(steps.size());
      const walks::OctantStep<long long>& near = steps[random() % n];
      long long y_min = near.y + static_cast<long long>(random() % 3) - 1;
      long long x_max = near.x + static_cast<long long>(random() % 3) - 1;
      if (trial % 4 == 0) y_min = -5;
      if (trial % 4 == 1) x_max = r + 5;
      if (trial == 2) y_min = steps.back().y + 1;
      if (trial == 3) x_max = -1;
      long long expected = -1;
      for (long long i = 0; i < n && expected < 0; ++i) {
        if (steps[i].y >= y_min && steps[i].x <= x_max) expected = i;
      }
      walks::OctantStep<long long> got{};
      ASSERT_EQ(walk.enter(y_min, x_max, got), expected >= 0) << r << " " << y_min << " " << x_max;
      if (expected < 0) continue;
      ASSERT_EQ(got.x, steps[expected].x) << r << " " << y_min << " " << x_max;
      ASSERT_EQ(got.y, steps[expected].y);
      ASSERT_EQ(got.err, steps[expected].err);
    }
  };
  for (long long r = 0; r <= 400; ++r) check_radius(r);
  for (int trial = 0; trial < 20; ++trial)
    check_radius(400 + static_cast<long long>(random() % 100000));
  for (int trial = 0; trial < 2000; ++trial) {
    const long long r = static_cast<long long>(random() % 2147483648u);
    walks::OctantWalk walk(r);
    const long long y = static_cast<long long>(random() % (r / 2 + 1));
    walks::OctantStep<long long> at{};
    walks::OctantStep<long long> earlier{};
    const bool has = walk.enter(y, r, at);
    ASSERT_EQ(walk.enter(y > 40 ? y - 40 : 0, r, earlier), true);
    while (earlier.x >= earlier.y && earlier.y < y) earlier.advance();
    ASSERT_EQ(has, earlier.x >= earlier.y) << r << " " << y;
    if (!has) continue;
    ASSERT_EQ(at.x, earlier.x) << r << " " << y;
    ASSERT_EQ(at.err, earlier.err);
    const Wide x = at.x;
    const Wide yy = at.y;
    ASSERT_EQ(static_cast<Wide>(at.err), x * x + yy * yy + 2 * yy - Wide(r) * r);
  }
}

// A region of the outlined ellipse entered at its first step with u >= u_min
// and v <= v_max: every region with radii up to 40 and others up to 4000
// against the walk, with many entries at the region's last steps, where the
// walk may lag behind the closed form; for radii up to the int maximum,
// entering earlier and walking on reaches the same step.
TEST(WalkClosedForms, TheEllipseIsEnteredWhereItsWalkStands) {
  std::mt19937_64 random(9);
  auto check_region = [&](long long b, long long a) {
    const walks::EllipseRegion<long long> region(b, a);
    std::vector<walks::EllipseStep<long long>> steps;
    for (auto s = region.start(); region.goes_on(s); region.advance(s)) steps.push_back(s);
    const walks::EllipseRegion<walks::Int128> exact(b, a);
    walks::EllipseEntry entry(exact, a);
    const long long n = static_cast<long long>(steps.size());
    for (int trial = 0; trial < 16; ++trial) {
      const walks::EllipseStep<long long>& near =
          steps[n - 1 -
                static_cast<long long>(random() % (trial < 8 ? std::min<long long>(n, 6) : n))];
      long long u_min = near.u + static_cast<long long>(random() % 3) - 1;
      long long v_max = near.v + static_cast<long long>(random() % 3) - 1;
      if (trial % 3 == 0) u_min = -2;
      if (trial % 3 == 1) v_max = b + 2;
      long long expected = -1;
      for (long long i = 0; i < n && expected < 0; ++i) {
        if (steps[i].u >= u_min && steps[i].v <= v_max) expected = i;
      }
      walks::EllipseStep<walks::Int128> got{};
      ASSERT_EQ(entry.enter(u_min, v_max, got), expected >= 0)
          << b << " " << a << " " << u_min << " " << v_max;
      if (expected < 0) continue;
      ASSERT_EQ(got.u, steps[expected].u) << b << " " << a << " " << u_min << " " << v_max;
      ASSERT_EQ(got.v, steps[expected].v);
      ASSERT_EQ(got.e.low(), steps[expected].e);
      ASSERT_EQ(got.pu.low(), steps[expected].pu);
      ASSERT_EQ(got.dv.low(), steps[expected].dv);
    }
  };
  for (long long b = 1; b <= 40; ++b) {
    for (long long a = 1; a <= 40; ++a) check_region(b, a);
  }
  for (int trial = 0; trial < 400; ++trial) {
    long long b = 1 + static_cast<long long>(random() % 4000);
    long long a = 1 + static_cast<long long>(random() % 4000);
    if (trial % 3 == 0) b = 1 + static_cast<long long>(random() % 30);
    if (trial % 3 == 1) a = 1 + static_cast<long long>(random() % 30);
    check_region(b, trial % 5 == 0 ? -a : a);
  }
  for (int trial = 0; trial < 300; ++trial) {
    long long b = 1 + static_cast<long long>(random() % 2147483647u);
    long long a = 1 + static_cast<long long>(random() % 2147483647u);
    if (trial % 3 == 0) b = 1 + static_cast<long long>(random() % 1000);
    if (trial % 3 == 1) a = 1 + static_cast<long long>(random() % 1000);
    const walks::EllipseRegion<walks::Int128> region(b, a);
    walks::EllipseEntry entry(region, a);
    const long long u = static_cast<long long>(random() % static_cast<unsigned long long>(a + 1));
    walks::EllipseStep<walks::Int128> at{};
    walks::EllipseStep<walks::Int128> earlier{};
    const bool has = entry.enter(u, b, at);
    bool earlier_has = entry.enter(u > 30 ? u - 30 : 0, b, earlier);
    while (earlier_has && earlier.u < u) {
      region.advance(earlier);
      earlier_has = region.goes_on(earlier);
    }
    ASSERT_EQ(has, earlier_has) << b << " " << a << " " << u;
    if (!has) continue;
    ASSERT_EQ(at.v, earlier.v) << b << " " << a << " " << u;
    ASSERT_TRUE(at.e == earlier.e);
    ASSERT_TRUE(at.qv == earlier.qv);
    ASSERT_TRUE(at.du == earlier.du);
  }
}

// The triangle's differences of ints converted to single precision through
// int: the same float as the conversion of the 64-bit value, ties between
// two floats included, for every difference two ints can have.
TEST(WalkClosedForms, DifferencesRoundToTheFloatOfTheirValue) {
  std::vector<long long> values = {
      0, 1, -1, INT_MAX, INT_MIN, 1LL << 31, -(1LL << 31) - 1, 0xFFFFFFFFLL, -0xFFFFFFFFLL};
  // Around each power of two past 2^31: the ties sit at odd multiples of
  // half a float step, 128 to 512 there.
  for (int bits = 31; bits <= 31 + 1; ++bits) {
    for (long long step : {128LL, 256LL, 512LL}) {
      for (long long k = -3; k <= 3; ++k) {
        const long long v = (1LL << bits) + k * step / 2;
        for (long long d : {v - 1, v, v + 1}) {
          values.push_back(d);
          values.push_back(-d);
        }
      }
    }
  }
  std::mt19937_64 random(11);
  for (int trial = 0; trial < 100000; ++trial) {
    values.push_back(static_cast<long long>(random() % 0x1FFFFFFFFull) - 0xFFFFFFFFLL);
  }
  for (long long d : values) {
    if (d > 0xFFFFFFFFLL || d < -0xFFFFFFFFLL) continue;
    ASSERT_EQ(renderer_internal::float_of(d), static_cast<float>(d)) << d;
  }
}

}  // namespace
