// Drawing in bands of rows and on a turned frame. A renderer over a band
// must set in the band's rows exactly the bits the same calls set there on
// the whole frame, and nothing else; a renderer turned by quarter turns must
// set exactly the pixels of drawing upright and turning the frame. Pictures
// drawn by hand pin down which way the turns go; then every operation, edge
// cases and seeded random scenes are drawn in bands of 1, 3, 8, 37, 40,
// height - 1 and height rows at every rotation, each band in a buffer with
// guard bytes around it, joined, and compared bit for bit with the plain
// per-pixel forms of reference_renderer.h drawn upright on the whole frame
// and turned by the plain helper below.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "emulator/bands.h"
#include "examples/page_loop.cpp"
#include "examples/turned_panel.cpp"
#include "testing/panel_test_frame.h"
#include "tests/drawing_calls.h"
#include "tests/text_art.h"
#include "tiny.h"
#include "tiny_runs.h"

namespace {

using drawing_calls::bitmap;
using drawing_calls::Call;
using drawing_calls::font_text;
using drawing_calls::Kind;
using drawing_calls::make;
using drawing_calls::odd_text;
using drawing_calls::polygon;
using drawing_calls::Scene;
using drawing_calls::text;

// ---- Frames, turned by hand ----------------------------------------------

// The pixels of a width x height frame, packed like a frame buffer.
struct Frame {
  Frame(int w, int h) : width(w), height(h), bytes(static_cast<std::size_t>((w * h + 7) / 8)) {}

  bool pixel(int x, int y) const {
    const int i = y * width + x;
    return ((bytes[static_cast<std::size_t>(i / 8)] >> (7 - i % 8)) & 1) != 0;
  }
  void set(int x, int y, bool on) {
    const int i = y * width + x;
    const unsigned char mask = static_cast<unsigned char>(0x80 >> (i % 8));
    unsigned char& b = bytes[static_cast<std::size_t>(i / 8)];
    b = static_cast<unsigned char>(on ? (b | mask) : (b & ~mask));
  }
  std::string picture() const { return frame_picture(bytes.data(), width, height); }

  int width;
  int height;
  std::vector<unsigned char> bytes;
};

// The frame turned a quarter clockwise: the top row becomes the right
// column, so pixel (x, y) of a w x h frame is pixel (h - 1 - y, x) of the
// h x w one.
Frame turned_once(const Frame& f) {
  Frame out(f.height, f.width);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) out.set(f.height - 1 - y, x, f.pixel(x, y));
  return out;
}

Frame turned(Frame f, int quarter_turns) {
  for (int i = 0; i < quarter_turns; ++i) f = turned_once(f);
  return f;
}

// The frame with its spare bits clear: frames are compared by their
// pixels, and a turn does not carry the spare bits over.
Frame without_spare_bits(Frame f) {
  for (int i = f.width * f.height; i < static_cast<int>(f.bytes.size()) * 8; ++i) {
    f.bytes[static_cast<std::size_t>(i / 8)] &= static_cast<unsigned char>(~(0x80 >> (i % 8)));
  }
  return f;
}

Frame patterned(int w, int h, unsigned seed) {
  Frame f(w, h);
  std::mt19937 random(seed);
  for (unsigned char& b : f.bytes) b = static_cast<unsigned char>(random());
  return without_spare_bits(f);
}

// What the scene leaves on the native frame `start` at a rotation of
// `quarter_turns`: drawn upright on the logical frame, start turned back,
// by the plain per-pixel forms (by the renderer, upright and whole, for
// text at any size, which has no plain form), and turned again.
Frame expected_frame(const Frame& start, int quarter_turns, const Scene& scene) {
  Frame logical = turned(start, (4 - quarter_turns) % 4);
  if (drawing_calls::needs_renderer(scene)) {
    LowLevelRenderer upright(logical.bytes.data(), logical.width, logical.height);
    drawing_calls::apply(upright, scene);
  } else {
    ReferenceRenderer upright(logical.bytes.data(), logical.width, logical.height);
    drawing_calls::apply(upright, scene);
  }
  return without_spare_bits(turned(logical, quarter_turns));
}

// ---- Drawing in bands ------------------------------------------------------

constexpr int kGuardBytes = 16;
constexpr unsigned char kGuardValue = 0xA5;

// A band's buffer with guard bytes on both sides.
struct BandBuffer {
  explicit BandBuffer(std::size_t n) : size(n), storage(n + 2 * kGuardBytes, kGuardValue) {}
  unsigned char* bytes() { return storage.data() + kGuardBytes; }
  bool guards_intact() const {
    for (int i = 0; i < kGuardBytes; ++i) {
      if (storage[static_cast<std::size_t>(i)] != kGuardValue ||
          storage[size + kGuardBytes + static_cast<std::size_t>(i)] != kGuardValue) {
        return false;
      }
    }
    return true;
  }
  std::size_t size;
  std::vector<unsigned char> storage;
};

// What a bit of the buffer that holds no pixel of the frame (rows past the
// frame's bottom edge, spare bits) becomes: only the whole-buffer calls
// change it.
bool outside_bit_after(bool bit, const Scene& scene) {
  for (const Call& c : scene) {
    if (c.kind == Kind::kClear) bit = false;
    if (c.kind == Kind::kInvert) bit = !bit;
  }
  return bit;
}

// Draws the scene into bands of `rows` rows of the native frame `start`, at
// a rotation of `quarter_turns`, and joins them. Each band starts with the
// frame's rows and patterned bits past the frame; `fault` tells of a guard
// byte or a bit past the frame that the drawing changed.
Frame drawn_in_bands(const Frame& start, int rows, int quarter_turns, const Scene& scene,
                     std::string& fault) {
  const int w = start.width;
  const int h = start.height;
  Frame joined(w, h);
  const std::size_t band_bytes = static_cast<std::size_t>((w * rows + 7) / 8);
  for (int top = 0; top < h; top += rows) {
    BandBuffer band(band_bytes);
    std::mt19937 random(static_cast<unsigned>(top * 7 + rows));
    for (std::size_t i = 0; i < band_bytes; ++i)
      band.bytes()[i] = static_cast<unsigned char>(random());
    auto bit = [&](int i) { return ((band.bytes()[i / 8] >> (7 - i % 8)) & 1) != 0; };
    auto set_bit = [&](int i, bool on) {
      const unsigned char mask = static_cast<unsigned char>(0x80 >> (i % 8));
      band.bytes()[i / 8] = static_cast<unsigned char>(on ? (band.bytes()[i / 8] | mask)
                                                          : (band.bytes()[i / 8] & ~mask));
    };
    for (int y = top; y < top + rows && y < h; ++y)
      for (int x = 0; x < w; ++x) set_bit((y - top) * w + x, start.pixel(x, y));
    const std::vector<unsigned char> before(band.bytes(), band.bytes() + band_bytes);

    LowLevelRenderer renderer(band.bytes(), w, h, top, rows);
    renderer.set_rotation(quarter_turns);
    drawing_calls::apply(renderer, scene);

    if (!band.guards_intact() && fault.empty()) {
      fault = "a guard byte of the band from row " + std::to_string(top) + " changed";
    }
    for (int i = 0; i < static_cast<int>(band_bytes) * 8; ++i) {
      const int y = top + i / w;
      if (i < w * rows && y < h) {
        joined.set(i % w, y, bit(i));
        continue;
      }
      const bool was = ((before[static_cast<std::size_t>(i / 8)] >> (7 - i % 8)) & 1) != 0;
      if (bit(i) != outside_bit_after(was, scene) && fault.empty()) {
        fault = "bit " + std::to_string(i) + " of the band from row " + std::to_string(top) +
                ", past the frame, changed";
      }
    }
  }
  return joined;
}

// The band heights every comparison draws in.
std::vector<int> band_heights(int h) {
  std::vector<int> out = {1, 3, 8, 37, 40, h};
  if (h > 1) out.push_back(h - 1);
  return out;
}

// The scene at every rotation, whole and in every band height, against the
// expected frame; an empty string when all agree, else the first
// difference with both pictures.
std::string compare_everywhere(const Frame& start, const Scene& scene) {
  for (int q = 0; q < 4; ++q) {
    const Frame expected = expected_frame(start, q, scene);
    for (int rows : band_heights(start.height)) {
      std::string fault;
      const Frame got = drawn_in_bands(start, rows, q, scene, fault);
      const std::string where = "frame " + std::to_string(start.width) + " x " +
                                std::to_string(start.height) + ", rotation " + std::to_string(q) +
                                ", bands of " + std::to_string(rows) + " rows";
      if (!fault.empty()) return where + ": " + fault;
      if (got.bytes != expected.bytes) {
        return where + "\nexpected:\n" + expected.picture() + "drawn:\n" + got.picture();
      }
    }
  }
  return "";
}

// ---- Which way the turns go, by hand ------------------------------------------

// On a 5 x 3 native frame, a mark in the logical top left corner: three
// pixels along the logical top row and one below the first.
struct TurnCase {
  int quarter_turns;
  int logical_width;
  int logical_height;
  const char* native;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << "rotation " << c.quarter_turns; }

class Turns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(Turns, TheLogicalTopLeftCornerLandsWhereThePanelIsTurned) {
  const TurnCase& c = GetParam();
  PanelTestFrame frame(5, 3);
  frame.renderer.set_rotation(c.quarter_turns);
  EXPECT_EQ(frame.renderer.logical_width(), c.logical_width);
  EXPECT_EQ(frame.renderer.logical_height(), c.logical_height);
  frame.renderer.draw_line(0, 0, 2, 0, true);
  frame.renderer.set_pixel(0, 1, true);
  EXPECT_EQ(frame.picture(), c.native);
  EXPECT_TRUE(frame.guards_intact());
  // get_pixel reads back in the same logical coordinates.
  EXPECT_TRUE(frame.renderer.get_pixel(2, 0));
  EXPECT_TRUE(frame.renderer.get_pixel(0, 1));
  EXPECT_FALSE(frame.renderer.get_pixel(1, 1));
  EXPECT_FALSE(frame.renderer.get_pixel(c.logical_width, 0));
  EXPECT_FALSE(frame.renderer.get_pixel(0, c.logical_height));
  EXPECT_FALSE(frame.renderer.get_pixel(-1, 0));
}

INSTANTIATE_TEST_SUITE_P(Rotation, Turns,
                         ::testing::Values(TurnCase{0, 5, 3,
                                                    "###..\n"
                                                    "#....\n"
                                                    ".....\n"},
                                           TurnCase{1, 3, 5,
                                                    "...##\n"
                                                    "....#\n"
                                                    "....#\n"},
                                           TurnCase{2, 5, 3,
                                                    ".....\n"
                                                    "....#\n"
                                                    "..###\n"},
                                           TurnCase{3, 3, 5,
                                                    "#....\n"
                                                    "#....\n"
                                                    "##...\n"}));

TEST(Rotation, AnyIntCountsModuloFour) {
  const struct {
    int given;
    int taken;
  } cases[] = {{0, 0},  {1, 1},  {2, 2},  {3, 3},       {4, 0},       {5, 1},
               {-1, 3}, {-2, 2}, {-5, 3}, {INT_MAX, 3}, {INT_MIN, 0}, {INT_MIN + 1, 1}};
  for (const auto& c : cases) {
    PanelTestFrame frame(5, 3);
    frame.renderer.set_rotation(c.given);
    EXPECT_EQ(frame.renderer.get_rotation(), c.taken) << c.given;
    EXPECT_EQ(frame.renderer.logical_width(), c.taken % 2 == 0 ? 5 : 3) << c.given;
  }
}

TEST(Rotation, ClippingIsInLogicalCoordinates) {
  // Logical 3 x 5 at rotation 1; the rectangle keeps logical columns 1 and
  // 2 of rows 3 and 4, which are native columns 0 and 1 of rows 1 and 2.
  PanelTestFrame frame(5, 3);
  frame.renderer.set_rotation(1);
  frame.renderer.set_clip_rect(1, 3, 5, 5);
  frame.renderer.draw_filled_rectangle(-10, -10, 30, 30, true);
  EXPECT_EQ(frame.picture(),
            ".....\n"
            "##...\n"
            "##...\n");
  EXPECT_TRUE(frame.renderer.is_point_in_clip_rect(2, 4));
  EXPECT_FALSE(frame.renderer.is_point_in_clip_rect(0, 4));
  // A new rotation keeps an enabled rectangle as it is, in the new logical
  // coordinates: columns 1 to 4 of rows 3 and on, of which logical 5 x 3
  // at rotation 2 has none.
  frame.renderer.set_rotation(2);
  frame.renderer.draw_filled_rectangle(-10, -10, 30, 30, false);
  EXPECT_EQ(frame.picture(),
            ".....\n"
            "##...\n"
            "##...\n");
}

TEST(Rotation, WithoutClippingTheWholeLogicalFrameIsDrawn) {
  // Turned after a reset, the disabled rectangle follows the logical
  // frame: a logical 3 x 5 fill covers the native 5 x 3 frame, and so does
  // a reset made after the turn.
  for (bool reset_after : {false, true}) {
    PanelTestFrame frame(5, 3);
    frame.renderer.set_clip_rect(0, 0, 1, 1);
    frame.renderer.reset_clip_rect();
    frame.renderer.set_rotation(3);
    if (reset_after) frame.renderer.reset_clip_rect();
    EXPECT_FALSE(frame.renderer.is_clipping_enabled());
    frame.renderer.draw_filled_rectangle(0, 0, 3, 5, true);
    EXPECT_EQ(frame.picture(), inverse_picture(picture_of(5, 3, {})));
  }
}

// ---- Bands, byte by byte --------------------------------------------------------

// A 10 x 5 frame (rows start mid-byte) and a band of its rows 1 and 2: 20
// bits in 3 bytes, the last 4 bits spare.
TEST(Bands, DrawIntoTheBandsRowsOnlyAndCoverTheBandsBytes) {
  BandBuffer band(3);
  for (int i = 0; i < 3; ++i) band.bytes()[i] = 0;
  LowLevelRenderer r(band.bytes(), 10, 5, 1, 2);
  r.set_pixel(0, 0, true);  // row 0: outside the band
  r.set_pixel(0, 3, true);  // row 3: outside the band
  r.set_pixel(0, 1, true);  // bit 0
  r.set_pixel(9, 2, true);  // bit 19
  const std::vector<unsigned char> expected = {0x80, 0x00, 0x10};
  EXPECT_EQ(std::vector<unsigned char>(band.bytes(), band.bytes() + 3), expected);
  EXPECT_TRUE(r.get_pixel(0, 1));
  EXPECT_TRUE(r.get_pixel(9, 2));
  EXPECT_FALSE(r.get_pixel(1, 1));
  r.invert_buffer();  // the spare bits too
  EXPECT_FALSE(r.get_pixel(0, 0)) << "get_pixel is false outside the band";
  EXPECT_FALSE(r.get_pixel(5, 4));
  const std::vector<unsigned char> inverted = {0x7F, 0xFF, 0xEF};
  EXPECT_EQ(std::vector<unsigned char>(band.bytes(), band.bytes() + 3), inverted);
  r.set_clip_rect(0, 0, 1, 1);
  r.clear_buffer();  // whatever the clipping rectangle
  const std::vector<unsigned char> cleared = {0x00, 0x00, 0x00};
  EXPECT_EQ(std::vector<unsigned char>(band.bytes(), band.bytes() + 3), cleared);
  EXPECT_TRUE(band.guards_intact());
}

// Bands that reach past the frame's top or bottom edge, or hold no rows: the
// rows that the frame lacks are never drawn on.
TEST(Bands, RowsPastTheFramesEdgesStayAsTheyAre) {
  const struct {
    const char* name;
    int first_row;
    int row_count;
    const char* expected;  // the band's buffer, 10 columns a row
  } cases[] = {
      {"PastTheBottom", 3, 4,
       "##########\n"
       "##########\n"
       "..........\n"
       "..........\n"},
      {"AboveTheTop", -2, 3,
       "..........\n"
       "..........\n"
       "##########\n"},
      {"AroundTheFrame", -1, 7,
       "..........\n"
       "##########\n"
       "##########\n"
       "##########\n"
       "##########\n"
       "##########\n"
       "..........\n"},
      {"WhollyBelow", 5, 2,
       "..........\n"
       "..........\n"},
      {"WhollyAbove", -3, 2,
       "..........\n"
       "..........\n"},
  };
  for (const auto& c : cases) {
    for (int q = 0; q < 4; ++q) {
      const int bytes = (10 * c.row_count + 7) / 8;
      BandBuffer band(static_cast<std::size_t>(bytes));
      for (int i = 0; i < bytes; ++i) band.bytes()[i] = 0;
      LowLevelRenderer r(band.bytes(), 10, 5, c.first_row, c.row_count);
      r.set_rotation(q);
      r.draw_filled_rectangle(-20, -20, 60, 60, true);
      r.draw_line(-20, -20, 40, 40, true);
      r.draw_filled_circle(5, 2, 30, true);
      EXPECT_EQ(frame_picture(band.bytes(), 10, c.row_count), c.expected)
          << c.name << ", rotation " << q;
      EXPECT_TRUE(band.guards_intact()) << c.name;
    }
  }
}

TEST(Bands, ABandWithoutRowsTouchesNoByte) {
  for (int rows : {0, -1, -40}) {
    BandBuffer band(0);
    LowLevelRenderer r(band.bytes(), 10, 5, 2, rows);
    r.clear_buffer();
    r.invert_buffer();
    r.draw_filled_rectangle(0, 0, 10, 5, true);
    r.set_pixel(3, 2, true);
    EXPECT_FALSE(r.get_pixel(3, 2));
    EXPECT_TRUE(band.guards_intact()) << rows;
  }
}

// get_pixel on a band answers for the band's rows what the whole frame holds
// there, and false elsewhere, at every rotation.
TEST(Bands, GetPixelReadsTheBandsRowsOnly) {
  std::mt19937 random(4417);
  const std::vector<const BitmapFont*> fonts = {&tiny};
  const Scene scene = drawing_calls::random_scene(random, 21, 13, 12, fonts);
  const Frame start = patterned(21, 13, 5);
  for (int q = 0; q < 4; ++q) {
    const Frame expected = expected_frame(start, q, scene);
    const Frame logical = turned(expected, (4 - q) % 4);
    for (int rows : {1, 5, 13}) {
      for (int top = 0; top < 13; top += rows) {
        std::vector<unsigned char> band(static_cast<std::size_t>((21 * rows + 7) / 8));
        for (int y = 0; y < rows; ++y)
          for (int x = 0; x < 21; ++x) {
            const int i = y * 21 + x;
            if (top + y < 13 && start.pixel(x, top + y)) {
              band[static_cast<std::size_t>(i / 8)] |= static_cast<unsigned char>(0x80 >> (i % 8));
            }
          }
        LowLevelRenderer r(band.data(), 21, 13, top, rows);
        r.set_rotation(q);
        drawing_calls::apply(r, scene);
        for (int y = -1; y <= logical.height; ++y) {
          for (int x = -1; x <= logical.width; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < logical.width && y < logical.height;
            // The native row of logical (x, y) at this rotation.
            const int native_row = q == 0 ? y : q == 1 ? x : q == 2 ? 12 - y : 12 - x;
            const bool in_band = native_row >= top && native_row < top + rows;
            const bool want = inside && in_band && logical.pixel(x, y);
            ASSERT_EQ(r.get_pixel(x, y), want) << "(" << x << ", " << y << "), rotation " << q
                                               << ", band from row " << top << " of " << rows;
          }
        }
      }
    }
  }
}

// ---- Every operation, in bands and turned ------------------------------------------

struct EdgeCase {
  const char* name;
  Call call;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

// The frames every edge case is drawn on: rows starting mid-byte, rows of
// whole bytes (where a native column has one mask), one that a band of 37
// or 40 rows covers whole, and rows long enough for word-wide copies.
struct FrameSize {
  int width;
  int height;
};
constexpr FrameSize kFrames[] = {{61, 45}, {16, 11}, {13, 9}, {150, 20}};

class EveryOperation : public ::testing::TestWithParam<EdgeCase> {};

// In both colors, with clipping off and under a rectangle whose edges fall
// inside bytes, on a patterned frame.
TEST_P(EveryOperation, SameBitsInBandsAndTurnedAsUprightAndWhole) {
  for (const FrameSize& size : kFrames) {
    const Frame start = patterned(size.width, size.height, 11);
    for (bool clip : {false, true}) {
      for (bool color : {true, false}) {
        Scene scene;
        if (clip) scene.push_back(make(Kind::kClip, {3, 2, size.width / 2 + 1, size.height - 5}));
        Call call = GetParam().call;
        call.color = color;
        scene.push_back(call);
        const std::string difference = compare_everywhere(start, scene);
        ASSERT_EQ(difference, "") << (clip ? "clipped, " : "") << "color " << color;
      }
    }
  }
}

constexpr int kBig = 3000;

INSTANTIATE_TEST_SUITE_P(
    Shapes, EveryOperation,
    ::testing::Values(
        EdgeCase{"Pixel", make(Kind::kPixel, {2, 1})},
        EdgeCase{"PixelOffTheFrame", make(Kind::kPixel, {-1, 3})},
        EdgeCase{"Row", make(Kind::kLine, {-5, 7, 70, 7})},
        EdgeCase{"RowReversed", make(Kind::kLine, {16, 1, 7, 1})},
        EdgeCase{"Column", make(Kind::kLine, {3, -4, 3, 60})},
        EdgeCase{"ShallowLine", make(Kind::kLine, {-3, -1, 70, 30})},
        EdgeCase{"SteepLine", make(Kind::kLine, {5, -6, 1, 54})},
        EdgeCase{"SteepLineUp", make(Kind::kLine, {40, 50, 2, -9})},
        EdgeCase{"LongLine", make(Kind::kLine, {-kBig, -kBig + 9, kBig, kBig})},
        EdgeCase{"Rectangle", make(Kind::kRectangle, {-1, 0, 32, 13})},
        EdgeCase{"RectangleNegativeSize", make(Kind::kRectangle, {29, 13, -16, -12})},
        EdgeCase{"Filled", make(Kind::kFilledRectangle, {1, 1, 27, 20})},
        EdgeCase{"FilledWholeFrame", make(Kind::kFilledRectangle, {-4, -4, 90, 90})},
        EdgeCase{"FilledNegativeWidth", make(Kind::kFilledRectangle, {12, 0, -9, 33})},
        EdgeCase{"FilledBeyondTheFrame", make(Kind::kFilledRectangle, {-200, -300, 500, 600})},
        EdgeCase{"Rounded", make(Kind::kRoundedRectangle, {-1, -1, 45, 37, 9})},
        EdgeCase{"RoundedSmall", make(Kind::kRoundedRectangle, {2, 3, 9, 7, 3})},
        EdgeCase{"CornerArc", make(Kind::kCornerArc, {12, 9, 16, 0})},
        EdgeCase{"CornerArcUpperLeft", make(Kind::kCornerArc, {30, 30, 25, 2})},
        EdgeCase{"Triangle", make(Kind::kTriangle, {-3, 0, 50, 12, 4, 49})},
        EdgeCase{"FilledTriangle", make(Kind::kFilledTriangle, {0, 0, 56, 22, 13, 44})},
        EdgeCase{"FlatTop", make(Kind::kFilledTriangle, {-6, 1, 52, 1, 8, 42})},
        EdgeCase{"FlatBottom", make(Kind::kFilledTriangle, {25, -3, -4, 33, 59, 33})},
        EdgeCase{"OneRow", make(Kind::kFilledTriangle, {5, 2, -1, 2, 30, 2})},
        EdgeCase{"AccumulatedSlope", make(Kind::kFilledTriangle, {0, 0, 0, 6, 7, 6})},
        EdgeCase{"TallThroughTheFrame", make(Kind::kFilledTriangle, {2, -kBig, 39, kBig, -7, 21})},
        EdgeCase{"BottomFlatDirect", make(Kind::kBottomFlat, {14, -2, -3, 31, 41})},
        EdgeCase{"TopFlatDirect", make(Kind::kTopFlat, {-2, 4, 43, 38, 16})},
        EdgeCase{"Polygon", polygon(Kind::kPolygon, {{-2, 0}, {39, -1}, {54, 23}, {13, 48}})},
        EdgeCase{"FilledPolygon",
                 polygon(Kind::kFilledPolygon, {{-2, 0}, {39, -1}, {54, 23}, {13, 48}, {-4, 25}})},
        EdgeCase{"Circle", make(Kind::kCircle, {26, 22, 19})},
        EdgeCase{"CircleAroundTheFrame", make(Kind::kCircle, {30, 20, 70})},
        EdgeCase{"CircleLarge", make(Kind::kCircle, {30, 10020, 10000})},
        EdgeCase{"Disc", make(Kind::kFilledCircle, {16, 12, 15})},
        EdgeCase{"DiscCoveringTheFrame", make(Kind::kFilledCircle, {8, 2, 90})},
        EdgeCase{"Ellipse", make(Kind::kEllipse, {26, 20, 29, 13})},
        EdgeCase{"EllipseNegative", make(Kind::kEllipse, {26, 20, -19, 13})},
        EdgeCase{"EllipseWide", make(Kind::kEllipse, {30, 20, 5000, 18})},
        EdgeCase{"EllipseTall", make(Kind::kEllipse, {30, 20, 14, 3000})},
        // Wholly on the frame of 61 x 45, and in its larger bands; the last
        // two on every frame.
        EdgeCase{"EllipseOnTheFrame", make(Kind::kEllipse, {30, 22, 29, 21})},
        EdgeCase{"EllipseOnTheFrameNegative", make(Kind::kEllipse, {30, 22, -27, 20})},
        EdgeCase{"EllipseFlatOnTheFrame", make(Kind::kEllipse, {30, 22, 28, 2})},
        EdgeCase{"EllipseTallOnTheFrame", make(Kind::kEllipse, {30, 22, 1, 21})},
        EdgeCase{"EllipseSmall", make(Kind::kEllipse, {6, 4, 5, 3})},
        EdgeCase{"EllipseRound", make(Kind::kEllipse, {7, 5, 4, 4})},
        EdgeCase{"FilledEllipse", make(Kind::kFilledEllipse, {26, 20, 29, 13})},
        EdgeCase{"FilledEllipseNegativeWidth", make(Kind::kFilledEllipse, {26, 20, -5, 14})},
        EdgeCase{"Arc", make(Kind::kArc, {26, 22, 17, 200, 70})},
        EdgeCase{"ArcAtMultiplesOf45", make(Kind::kArc, {20, 20, 19, 45, 315})},
        EdgeCase{"ArcThroughZero", make(Kind::kArc, {6, 6, 5, 330, 100})},
        EdgeCase{"ArcEqualBounds", make(Kind::kArc, {12, 9, 8, 135, 135})},
        EdgeCase{"ArcLarge", make(Kind::kArc, {30, 50020, 50000, 265, 275})},
        EdgeCase{"CornerArcInside", make(Kind::kCornerArc, {6, 5, 4, 1})}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    BitmapsAndText, EveryOperation,
    ::testing::Values(
        EdgeCase{"Bitmap", bitmap(0, 0, 61, 45, false, 1)},
        EdgeCase{"BitmapInverted", bitmap(3, -1, 37, 30, true, 2)},
        EdgeCase{"BitmapOddWidth", bitmap(-7, 5, 13, 27, false, 3)},
        EdgeCase{"BitmapOverEveryEdge", bitmap(-9, -12, 90, 70, false, 4)},
        EdgeCase{"BitmapLongRows", bitmap(-13, 2, 230, 9, true, 5)},
        EdgeCase{"BitmapOneColumn", bitmap(4, -3, 1, 60, false, 6)},
        EdgeCase{"BitmapOfWholeBytes", bitmap(0, 0, 64, 48, false, 7)},
        EdgeCase{"BitmapOfWholeBytesShifted", bitmap(-8, 3, 160, 30, true, 8)},
        EdgeCase{"Char", text(Kind::kChar, {1, 2}, "A", &font_5x5_obj)},
        EdgeCase{"String", text(Kind::kString, {-3, 8, 1}, "Hello, 17 bits!", &font_pzim3x5_obj)},
        EdgeCase{"StringPastTheEdge",
                 text(Kind::kString, {5, 30, 0}, "MMMMMMMMMMMM", &font_m38_obj)},
        EdgeCase{"Scaled", text(Kind::kCharScaled, {-1, 3, 3}, "A", &font_5x5_obj)},
        EdgeCase{"ScaledString",
                 text(Kind::kStringScaled, {-2, 6, 2, 1}, "Drawing Demo", &font_HISKYF21_obj)},
        EdgeCase{"ScaledStringLarge",
                 text(Kind::kStringScaled, {0, -20, 9, -3}, "Ox", &font_m38_obj)},
        EdgeCase{"MadeUpFontTall", odd_text(Kind::kChar, {0, -1}, "!", 2, 3, 33)},
        EdgeCase{"MadeUpFontScaled", odd_text(Kind::kStringScaled, {1, 4, 3, 0}, "!\"", 96, 5, 6)},
        EdgeCase{"TextAnySize", font_text(Kind::kText, {2, 9}, "ATogj.T\xC2\xB0", tiny)},
        EdgeCase{"TextAnySizeRuns", font_text(Kind::kText, {-3, 20}, "gATjoT.\xFF", tiny_runs)},
        EdgeCase{"TextOpaque", font_text(Kind::kTextOpaque, {5, 14}, "Tog jA", tiny_runs)},
        EdgeCase{"TextBox",
                 font_text(Kind::kTextBox, {1, 2, 20, 30, 1, 1}, "Toga jog A.T gogo AAAA", tiny)}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Seeded random scenes of every kind of call, clipping, whole-buffer calls
// and text at any size among them, each on a frame of its own size.
TEST(EveryOperationRandom, SameBitsInBandsAndTurnedAsUprightAndWhole) {
  std::mt19937 random(20260214);
  const std::vector<const BitmapFont*> fonts = {&tiny, &tiny_runs};
  const std::vector<const BitmapFont*> no_fonts;
  for (int trial = 0; trial < 150; ++trial) {
    const int w = std::uniform_int_distribution<int>(1, 70)(random);
    const int h = std::uniform_int_distribution<int>(1, 50)(random);
    const int calls = std::uniform_int_distribution<int>(1, 10)(random);
    // Half the scenes without text at any size, so that the plain forms
    // draw the expected frame.
    const Scene scene =
        drawing_calls::random_scene(random, w, h, calls, trial % 2 == 0 ? fonts : no_fonts);
    const Frame start = patterned(w, h, static_cast<unsigned>(trial));
    const std::string difference = compare_everywhere(start, scene);
    ASSERT_EQ(difference, "") << "trial " << trial;
  }
}

// ---- The window programs' --bands ----------------------------------------------------

// A scene that is safe in bands draws in bands exactly the frame it draws
// whole, at every rotation, and nothing is reported.
TEST(DrawInBands, ASafeSceneGivesTheWholeFramesPixels) {
  std::mt19937 random(99);
  const std::vector<const BitmapFont*> fonts = {&tiny, &tiny_runs};
  const Scene scene = drawing_calls::random_scene(random, 37, 23, 30, fonts);
  const TickDrawAccent draw = [&scene](LowLevelRenderer& panel, LowLevelRenderer* accent, int,
                                       const std::string&) {
    drawing_calls::apply(panel, scene);
    // The accent plane gets the scene mirrored, drawn by the same calls.
    if (accent != nullptr) drawing_calls::apply(*accent, scene);
  };
  for (int q = 0; q < 4; ++q) {
    for (int rows : {1, 5, 23, 40}) {
      int reports = 0;
      const TickDrawAccent banded =
          draw_in_bands(rows, draw, [&](const BandDifference&) { ++reports; });
      Frame whole(37, 23);
      Frame assembled(37, 23);
      Frame accent(37, 23);
      LowLevelRenderer w(whole.bytes.data(), 37, 23);
      LowLevelRenderer a(assembled.bytes.data(), 37, 23);
      LowLevelRenderer a_accent(accent.bytes.data(), 37, 23);
      w.set_rotation(q);
      a.set_rotation(q);
      a_accent.set_rotation(q);
      draw(w, nullptr, 1, "");
      banded(a, q % 2 == 0 ? &a_accent : nullptr, 1, "");
      EXPECT_EQ(assembled.picture(), without_spare_bits(whole).picture())
          << "rotation " << q << ", bands of " << rows;
      if (q % 2 == 0) {
        EXPECT_EQ(accent.picture(), without_spare_bits(whole).picture()) << "the accent plane";
      }
      EXPECT_EQ(reports, 0);
    }
  }
}

// Scenes that are not: one that draws differently on every call, and one
// that reads its own pixels back. On a 16 x 4 frame in bands of 2 rows.
TEST(DrawInBands, AnUnsafeSceneIsReportedWithItsFirstDifference) {
  int calls = 0;
  const TickDrawAccent counting = [&calls](LowLevelRenderer& panel, LowLevelRenderer*, int,
                                           const std::string&) {
    panel.set_pixel(calls++, 0, true);
  };
  const TickDrawAccent reading = [](LowLevelRenderer& panel, LowLevelRenderer*, int,
                                    const std::string&) {
    panel.set_pixel(3, 0, true);
    if (panel.get_pixel(3, 0)) panel.set_pixel(5, 3, true);
  };
  const struct {
    const char* name;
    TickDrawAccent scene;
    const char* shown;
    const char* line;
  } cases[] = {
      // The first band is drawn by call 0, the second by call 1, the whole
      // frame by call 2.
      {"Counting", counting,
       "#...............\n"
       "................\n"
       "................\n"
       "................\n",
       "tick 4: in bands of 2 rows, 2 pixels differ from the frame drawn whole, the first at "
       "(0, 0)"},
      // The second band never sees (3, 0).
      {"ReadingBack", reading,
       "...#............\n"
       "................\n"
       "................\n"
       "................\n",
       "tick 4: in bands of 2 rows, 1 pixel differs from the frame drawn whole, the first at "
       "(5, 3)"},
  };
  for (const auto& c : cases) {
    std::vector<BandDifference> reports;
    const TickDrawAccent banded =
        draw_in_bands(2, c.scene, [&](const BandDifference& d) { reports.push_back(d); });
    Frame shown(16, 4);
    LowLevelRenderer panel(shown.bytes.data(), 16, 4);
    banded(panel, nullptr, 4, "");
    EXPECT_EQ(shown.picture(), c.shown) << c.name;
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_EQ(band_difference_line(reports[0], 2), c.line) << c.name;
  }
}

// ---- The README's page loop -----------------------------------------------------------

// The screen of the README's badge, drawn in 40-row bands and sent to a
// panel that keeps the rows it is sent.
std::vector<unsigned char> panel_rows;
int rows_sent = 0;

}  // namespace

void draw_screen(LowLevelRenderer& panel) {
  panel.draw_rounded_rectangle(0, 0, 400, 300, 16, true);
  panel.draw_filled_rectangle(0, 200, 400, 100, true);
  panel.set_font(&font_HUNTER_obj);
  panel.draw_string_scaled(24, 32, "HELLO", 6, 1);
  panel.set_text_color(false);
  panel.draw_filled_circle(350, 250, 28, false);
  panel.draw_arc(350, 250, 20, 200, 340, true);
  panel.draw_line(0, 299, 399, 0, true);
}

void send_rows_to_panel(int first_row, int row_count, const unsigned char* rows) {
  // 400 columns are 50 whole bytes a row.
  for (int i = 0; i < row_count * 50; ++i) {
    panel_rows[static_cast<std::size_t>(first_row * 50 + i)] = rows[i];
  }
  rows_sent += row_count;
}

namespace {

// The landscape screen lands in the controller's order: the logical frame
// turned a quarter clockwise, its top row down the native right column.
TEST(TurnedPanel, DrawsTheLandscapeScreenTurnedIntoTheControllersOrder) {
  std::vector<unsigned char> frame(128 * 296 / 8, 0xAA);
  draw_landscape(frame.data());
  Frame native(128, 296);
  native.bytes = frame;
  const Frame landscape = turned(native, 3);  // back to 296 x 128
  ASSERT_EQ(landscape.width, 296);
  ASSERT_EQ(landscape.height, 128);
  EXPECT_TRUE(landscape.pixel(148, 0)) << "the top edge of the border";
  EXPECT_TRUE(landscape.pixel(0, 64)) << "the left edge";
  EXPECT_FALSE(landscape.pixel(0, 0)) << "the rounded corner";
  EXPECT_TRUE(landscape.pixel(20, 90)) << "the bar";
  EXPECT_FALSE(landscape.pixel(148, 70)) << "between the text and the bar";
  // The native top right pixel is the logical top left one; the border's
  // top edge is the native right column.
  EXPECT_TRUE(native.pixel(127, 148));
  EXPECT_FALSE(native.pixel(127, 0));
}

TEST(PageLoop, DrawsInBandsWhatTheWholeFrameHolds) {
  panel_rows.assign(15000, 0xAA);
  rows_sent = 0;
  draw_screen_in_bands();
  EXPECT_EQ(rows_sent, 300) << "every row once, none past the panel";
  std::vector<unsigned char> whole(15000, 0x55);
  LowLevelRenderer panel(whole.data(), 400, 300);
  panel.clear_buffer();
  draw_screen(panel);
  EXPECT_EQ(panel_rows, whole);
}

}  // namespace
