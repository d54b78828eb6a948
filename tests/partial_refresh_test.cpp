// The changed part of a frame and its bytes for a controller's window write.
#include "renderer/partial_refresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "renderer/low_level_render.h"
#include "testing/panel_testing.h"

// How a failing expectation prints a rectangle.
void PrintTo(const PanelRect& r, std::ostream* out) {
  *out << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

namespace {

// Rounds up to whole bytes: 20 x 3 is 60 pixels, and 67 / 8 gives 8.
int byte_count(int width, int height) { return (width * height + 7) / 8; }

// A frame of arbitrary contents, so that no case depends on the pixels
// around the ones it changes.
std::vector<unsigned char> noise_frame(int width, int height, unsigned seed) {
  std::vector<unsigned char> frame(static_cast<size_t>(byte_count(width, height)));
  std::mt19937 random(seed);
  for (unsigned char& b : frame) b = static_cast<unsigned char>(random());
  return frame;
}

// Rows follow each other without padding: in a 20-wide frame (0, 1) is pixel 20, byte 2, mask 0x80
// >> 4 = 0x08. The exclusive or makes the change certain whatever the noise held, but flipping the
// same pixel twice undoes it.
void flip(std::vector<unsigned char>& frame, int width, int x, int y) {
  const int i = y * width + x;
  frame[static_cast<size_t>(i / 8)] ^= static_cast<unsigned char>(0x80 >> (i % 8));
}

// Two digits a byte with a space only between bytes, so that a count of zero gives an empty
// string, as the case with nothing to copy expects.
std::string hex(const unsigned char* bytes, size_t count) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

std::vector<unsigned char> frame_of(const std::string& art, int& width, int& height) {
  FrameImage image;
  std::string error;
  // An ASSERT would not compile here, since it returns without a value and this function has one
  // to return.
  EXPECT_TRUE(frame_from_picture(art, image, error)) << error;
  width = image.width;
  height = image.height;
  return image.bits;
}

struct ChangedCase {
  const char* name;
  int width, height;
  std::vector<std::pair<int, int>> flipped;
  PanelRect expected;
};

class ChangedRect : public ::testing::TestWithParam<ChangedCase> {};

TEST_P(ChangedRect, IsTheByteAlignedBoundsOfTheDifference) {
  const ChangedCase& c = GetParam();
  const std::vector<unsigned char> before = noise_frame(c.width, c.height, 7);
  std::vector<unsigned char> after = before;
  for (const auto& p : c.flipped) flip(after, c.width, p.first, p.second);
  EXPECT_EQ(changed_rect(before.data(), after.data(), c.width, c.height), c.expected);
  // The order of the two frames must not matter: a pixel that was cleared counts as much as one
  // that was set.
  EXPECT_EQ(changed_rect(after.data(), before.data(), c.width, c.height), c.expected);
}

// 20 x 3 has rows that start mid-byte (byte 2 holds columns 16 to 19 of row
// 0 and 0 to 3 of row 1) and four spare bits; 3 x 5 is narrower than a byte.
INSTANTIATE_TEST_SUITE_P(
    Frames, ChangedRect,
    ::testing::Values(
        ChangedCase{"NothingChanged", 20, 3, {}, {0, 0, 0, 0}},
        ChangedCase{"TopLeftCorner", 20, 3, {{0, 0}}, {0, 0, 8, 1}},
        ChangedCase{"TopRightCorner", 20, 3, {{19, 0}}, {16, 0, 4, 1}},
        ChangedCase{"BottomLeftCorner", 20, 3, {{0, 2}}, {0, 2, 8, 1}},
        ChangedCase{"BottomRightCorner", 20, 3, {{19, 2}}, {16, 2, 4, 1}},
        ChangedCase{"TopEdge", 20, 3, {{10, 0}}, {8, 0, 8, 1}},
        ChangedCase{"LeftEdgeInAByteThatStartsOnTheRowAbove", 20, 3, {{0, 1}}, {0, 1, 8, 1}},
        ChangedCase{"RightEdge", 20, 3, {{19, 1}}, {16, 1, 4, 1}},
        ChangedCase{"BottomEdge", 20, 3, {{9, 2}}, {8, 2, 8, 1}},
        ChangedCase{
            "ColumnSevenAndEightSpanTwoByteColumns", 20, 3, {{7, 1}, {8, 1}}, {0, 1, 16, 1}},
        ChangedCase{"BothEndsOfOneByteOnTwoRows", 20, 3, {{19, 0}, {0, 1}}, {0, 0, 20, 2}},
        ChangedCase{"OppositeCorners", 20, 3, {{3, 0}, {17, 2}}, {0, 0, 20, 3}},
        ChangedCase{"WholeFrame",
                    20,
                    3,
                    {{0, 0}, {5, 0}, {19, 0}, {0, 1}, {12, 1}, {19, 1}, {0, 2}, {19, 2}},
                    {0, 0, 20, 3}},
        ChangedCase{"AlignedWidthLastPixel", 16, 4, {{15, 3}}, {8, 3, 8, 1}},
        ChangedCase{"AlignedWidthMiddle", 16, 4, {{7, 1}, {8, 2}}, {0, 1, 16, 2}},
        ChangedCase{"NarrowerThanAByteLastPixel", 3, 5, {{2, 4}}, {0, 4, 3, 1}},
        ChangedCase{"NarrowerThanAByteThreeRowsInOneByte", 3, 5, {{1, 0}, {0, 2}}, {0, 0, 3, 3}},
        ChangedCase{"SinglePixelFrame", 1, 1, {{0, 0}}, {0, 0, 1, 1}},
        ChangedCase{"PanelTopLeft", 400, 300, {{0, 0}}, {0, 0, 8, 1}},
        ChangedCase{"PanelBottomRight", 400, 300, {{399, 299}}, {392, 299, 8, 1}},
        ChangedCase{"PanelTextLine", 400, 300, {{13, 280}, {201, 291}}, {8, 280, 200, 12}},
        ChangedCase{"NoPixels", 0, 5, {}, {0, 0, 0, 0}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ChangedRect, IgnoresTheSpareBitsAfterTheLastPixel) {
  // 20 x 3 is 60 pixels: the low four bits of byte 7 hold none.
  std::vector<unsigned char> before = noise_frame(20, 3, 3);
  std::vector<unsigned char> after = before;
  // Byte 7 holds pixels 56 to 63, of which only 56 to 59 exist, so 0x0F changes nothing that is
  // visible.
  after[7] ^= 0x0F;
  EXPECT_EQ(changed_rect(before.data(), after.data(), 20, 3), (PanelRect{0, 0, 0, 0}));
}

// The plain form: every pixel compared on its own, the bounds widened to
// byte columns by hand.
PanelRect plain_changed_rect(const unsigned char* a, const unsigned char* b, int width,
                             int height) {
  // The minima start above and the maxima below every coordinate, so the first differing pixel
  // sets all four. A max_x still at -1 afterwards means that the frames are equal.
  int min_x = INT_MAX, max_x = -1, min_y = INT_MAX, max_y = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (frame_pixel(a, width, height, x, y) == frame_pixel(b, width, height, x, y)) continue;
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
  }
  if (max_x < 0) return {0, 0, 0, 0};
  // The left edge goes down to a multiple of 8 and the right edge up to the next one, held to the
  // width. A change at column 10 gives 8 to 16; one at column 19 of 20 gives 16 to 24, cut to 20.
  const int left = min_x - min_x % 8;
  const int right = std::min(width, max_x + 8 - max_x % 8);
  return {left, min_y, right - left, max_y - min_y + 1};
}

TEST(ChangedRect, MatchesThePixelByPixelFormOnRandomFrames) {
  std::mt19937 random(20);
  // The widths lie on, just below and just above multiples of 8, so that rows begin at many
  // different bit positions.
  for (int width : {1, 2, 5, 7, 8, 9, 13, 16, 17, 23, 24, 31, 33, 63, 400, 1021}) {
    for (int height : {1, 2, 3, 7, 11}) {
      for (int round = 0; round < 20; ++round) {
        const std::vector<unsigned char> before =
            noise_frame(width, height, static_cast<unsigned>(random()));
        std::vector<unsigned char> after = before;
        // Zero to three flips: none must give the empty rectangle, and two that hit the same pixel
        // cancel out. Both forms see only the resulting bits, so they agree in these cases too.
        const int flips = static_cast<int>(random() % 4);
        for (int f = 0; f < flips; ++f) {
          flip(after, width, static_cast<int>(random() % static_cast<unsigned>(width)),
               static_cast<int>(random() % static_cast<unsigned>(height)));
        }
        const PanelRect rect = changed_rect(before.data(), after.data(), width, height);
        ASSERT_EQ(rect, plain_changed_rect(before.data(), after.data(), width, height))
            << width << " x " << height << " round " << round;
        // A changed rectangle is already clipped and aligned, so turning it into a window must
        // leave it as it is, the empty one included.
        ASSERT_EQ(window_rect(rect, width, height), rect);
      }
    }
  }
}

struct WindowCase {
  const char* name;
  PanelRect rect;
  PanelRect expected;  // on a 20 x 3 frame
};

class WindowRect : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowRect, IsClippedAndWidenedToByteColumns) {
  const WindowCase& c = GetParam();
  EXPECT_EQ(window_rect(c.rect, 20, 3), c.expected);
  // The count takes the rectangle as given and has to widen it itself. A window 12 wide and 3 high
  // needs (12 + 7) / 8 = 2 bytes a row, 6 in all.
  EXPECT_EQ(window_byte_count(c.rect, 20, 3),
            static_cast<size_t>(c.expected.h * ((c.expected.w + 7) / 8)));
}

// {9, 0, 11, 3} covers columns 9 to 19: its left edge moves to 8 and its right edge stays at 20,
// the end of the frame, so the width is 12. In the cases near the int limits an edge such as 1 +
// INT_MAX does not fit an int, and adding in int would overflow. {-INT_MAX, 0, INT_MAX, 3} ends
// exactly at column 0 and so covers nothing.
INSTANTIATE_TEST_SUITE_P(
    Frames, WindowRect,
    ::testing::Values(WindowCase{"WholeFrame", {0, 0, 20, 3}, {0, 0, 20, 3}},
                      WindowCase{"InsideOneByteColumn", {3, 1, 2, 1}, {0, 1, 8, 1}},
                      WindowCase{"ReachingTheNarrowLastColumn", {9, 0, 11, 3}, {8, 0, 12, 3}},
                      WindowCase{"AboveAndLeftOfTheFrame", {-5, -2, 7, 3}, {0, 0, 8, 1}},
                      WindowCase{"PastTheRightAndBottom", {18, 2, 10, 10}, {16, 2, 4, 1}},
                      WindowCase{"RightOfTheFrame", {20, 0, 4, 1}, {0, 0, 0, 0}},
                      WindowCase{"BelowTheFrame", {0, 3, 5, 1}, {0, 0, 0, 0}},
                      WindowCase{"ZeroWidth", {5, 1, 0, 1}, {0, 0, 0, 0}},
                      WindowCase{"NegativeWidth", {5, 1, -3, 1}, {0, 0, 0, 0}},
                      WindowCase{"ZeroHeight", {5, 1, 3, 0}, {0, 0, 0, 0}},
                      WindowCase{"EdgesPastIntMax", {1, 1, INT_MAX, INT_MAX}, {0, 1, 20, 2}},
                      WindowCase{"StartNearIntMax", {INT_MAX - 1, 0, INT_MAX, 1}, {0, 0, 0, 0}},
                      WindowCase{"EndingAtColumnZero", {-INT_MAX, 0, INT_MAX, 3}, {0, 0, 0, 0}},
                      WindowCase{"FromIntMin", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 0, 0}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(WindowRect, OfAFrameWithoutPixelsIsEmpty) {
  // A width of zero and a negative height both count as no pixels, whatever the rectangle asks
  // for.
  EXPECT_EQ(window_rect({0, 0, 4, 4}, 0, 4), (PanelRect{0, 0, 0, 0}));
  EXPECT_EQ(window_rect({0, 0, 4, 4}, 4, -1), (PanelRect{0, 0, 0, 0}));
  EXPECT_EQ(window_byte_count({0, 0, 4, 4}, 0, 4), 0u);
}

struct CopyCase {
  const char* name;
  const char* frame;
  PanelRect rect;
  const char* expected;  // the bytes written, in hexadecimal
};

class CopyWindowBytes : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyWindowBytes, WritesEachRowFromItsByteColumn) {
  const CopyCase& c = GetParam();
  int width = 0;
  int height = 0;
  // Exactly as long as the frame, so that a read past it shows under the
  // address sanitizer.
  const std::vector<unsigned char> frame = frame_of(c.frame, width, height);
  const size_t count = window_byte_count(c.rect, width, height);
  // Four marker bytes follow the room for the window. They must survive the copy, and they keep
  // the vector from being empty when the count is 0.
  std::vector<unsigned char> out(count + 4, 0xA5);
  EXPECT_EQ(copy_window_bytes(frame.data(), width, height, c.rect, out.data()), count);
  EXPECT_EQ(hex(out.data(), count), c.expected);
  EXPECT_EQ(hex(out.data() + count, 4), "A5 A5 A5 A5");  // nothing past the count
}

// Rows 1 and 2 of the 20-wide frame start 4 bits into a byte and on one.
constexpr const char* kTwentyWide =
    "#.......#......##..#\n"
    ".##################.\n"
    "#.#.#.#..#.#.#.###.#\n";
// Both rows start on a byte here, so their bytes can be copied as they stand.
constexpr const char* kSixteenWide =
    "########........\n"
    "#......##......#\n";
// Rows start at pixels 0, 3, 6, 9 and 12, so row 2 lies across the first two bytes and has to be
// joined from both.
constexpr const char* kThreeWide =
    "#.#\n"
    ".##\n"
    "#..\n"
    "###\n"
    "..#\n";

// Each row of the output starts on a new byte, even where the frame's row does not: row 1 of the
// 20-wide frame begins at bit 20, and its pixels 0111 1111, 1111 1111 and 1110 come out as 7F FF
// E0, the last byte filled with zeros. A rectangle inside a byte column still yields the whole
// byte, so {3, 1, 2, 1} gives 7F with the pixels around it.
INSTANTIATE_TEST_SUITE_P(
    Frames, CopyWindowBytes,
    ::testing::Values(
        CopyCase{"WholeUnalignedFrame", kTwentyWide, {0, 0, 20, 3}, "80 81 90 7F FF E0 AA 55 D0"},
        CopyCase{"MiddleByteColumn", kTwentyWide, {8, 0, 8, 3}, "81 FF 55"},
        CopyCase{"NarrowLastColumnPaddedWithZeros", kTwentyWide, {16, 1, 4, 2}, "E0 D0"},
        CopyCase{"RectInsideAByteColumn", kTwentyWide, {3, 1, 2, 1}, "7F"},
        CopyCase{"RectPartlyOutside", kTwentyWide, {-4, 2, 30, 5}, "AA 55 D0"},
        CopyCase{"NothingOfTheRectInside", kTwentyWide, {0, 3, 20, 1}, ""},
        CopyCase{"AlignedFrame", kSixteenWide, {0, 0, 16, 2}, "FF 00 81 81"},
        CopyCase{"AlignedFrameRightColumn", kSixteenWide, {9, 0, 3, 2}, "00 81"},
        CopyCase{"NarrowerThanAByte", kThreeWide, {0, 0, 3, 5}, "A0 60 80 E0 20"},
        CopyCase{"NarrowerThanAByteLastRow", kThreeWide, {2, 4, 1, 1}, "20"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(CopyWindowBytes, OfTheChangedRectCarriesTheNewPixels) {
  // A counter redrawn in the lower right of a 400 x 300 panel: the window
  // and its bytes as a partial refresh would send them.
  std::vector<unsigned char> before(15000, 0);
  std::vector<unsigned char> after(15000, 0);
  LowLevelRenderer panel(after.data(), 400, 300);
  panel.draw_filled_rectangle(390, 290, 3, 2, true);
  const PanelRect rect = changed_rect(before.data(), after.data(), 400, 300);
  // Columns 390 to 392 cross a byte boundary: the left edge goes down to 384 and the right edge up
  // to 400.
  ASSERT_EQ(rect, (PanelRect{384, 290, 16, 2}));
  unsigned char out[4];
  ASSERT_EQ(copy_window_bytes(after.data(), 400, 300, rect, out), 4u);
  // In each row pixels 390 and 391 are the last two bits of the first byte, 0x03, and pixel 392 is
  // the first bit of the next, 0x80.
  EXPECT_EQ(hex(out, 4), "03 80 03 80");
}

}  // namespace
