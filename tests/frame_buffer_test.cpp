// The frame buffer's packing, set_pixel and the clipping rectangle.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/panel_test_frame.h"

namespace {

// ---- Packing: rows follow each other in the bit stream ----------------

struct PixelStep {
  // The steps run in order on one frame, so each starts from the bytes the step before it left.
  int x, y;
  bool color;
  // The whole buffer in hex, not just the byte aimed at, so that a bit landing anywhere else in
  // the frame also shows.
  const char* bytes_after;
};

// A pixel's bit is y * width + x, counted from the top bit of byte 0. Here (0, 1) is bit 10, so
// mask 0x20 in byte 1 turns 80 into A0, and (9, 2) is bit 29, mask 0x04 in byte 3.
TEST(FramePacking, PixelsLandAtTheirBitsAcrossUnalignedRows) {
  // 10 x 3: rows start at bits 0, 10 and 20, so rows 1 and 2 begin
  // mid-byte; the frame's last two bits are spare.
  PanelTestFrame frame(10, 3);
  // The out-of-frame steps must change nothing. (0, 3) would be bit 30, a spare bit that does
  // exist in the last byte, so without a row check 04 would become 06. The repeated steps at the
  // end show that a pixel is set or cleared, not toggled.
  const std::vector<PixelStep> steps = {
      {0, 0, true, "80 00 00 00"},  {7, 0, true, "81 00 00 00"},  {8, 0, true, "81 80 00 00"},
      {0, 1, true, "81 A0 00 00"},  {9, 2, true, "81 A0 00 04"},  {10, 0, true, "81 A0 00 04"},
      {-1, 0, true, "81 A0 00 04"}, {0, 3, true, "81 A0 00 04"},  {0, -1, true, "81 A0 00 04"},
      {0, 0, false, "01 A0 00 04"}, {0, 0, false, "01 A0 00 04"}, {9, 2, true, "01 A0 00 04"},
  };
  for (const PixelStep& s : steps) {
    frame.renderer.set_pixel(s.x, s.y, s.color);
    EXPECT_EQ(frame.hex(), s.bytes_after)
        << "after set_pixel(" << s.x << ", " << s.y << ", " << s.color << ")";
  }
  frame.renderer.invert_buffer();
  EXPECT_EQ(frame.hex(), "FE 5F FF FB") << "the spare bits flip too";
  frame.renderer.clear_buffer();
  EXPECT_EQ(frame.hex(), "00 00 00 00");
  EXPECT_TRUE(frame.guards_intact());
}

// Pixel (2, 1) is bit 1 * 5 + 2 = 7, the lowest bit of byte 0, hence FE. Its neighbour (3, 1)
// already lies in byte 1.
TEST(FramePacking, ClearingOnePixelLeavesEveryOtherBitSet) {
  PanelTestFrame frame(5, 5, /*filled=*/true);
  frame.renderer.set_pixel(2, 1, false);
  EXPECT_EQ(frame.picture(),
            "#####\n"
            "##.##\n"
            "#####\n"
            "#####\n"
            "#####\n");
  // The picture covers 25 pixels only; the hex also covers the seven spare bits, which the picture
  // cannot show.
  EXPECT_EQ(frame.hex(), "FE FF FF FF") << "the spare bits of the last byte stay as they were";
}

// Nine pixels need two bytes, with a single used bit in the second. A byte count rounded down
// would leave that byte at 00.
TEST(WholeBuffer, InvertCoversTheLastPartialByte) {
  PanelTestFrame frame(3, 3);
  frame.renderer.invert_buffer();
  EXPECT_EQ(frame.hex(), "FF FF");
}

TEST(WholeBuffer, InvertComplementsEveryByteOfALongerFrame) {
  // 9 x 9 is 11 bytes: whole words and a tail.
  PanelTestFrame frame(9, 9);
  // The multiplier is odd, so all eleven values differ even after wrapping at 256 (i = 10 gives
  // 293, stored as 37). A skipped byte, or one written to the wrong place, then fails the
  // comparison.
  for (int i = 0; i < 11; ++i) frame.bytes()[i] = static_cast<unsigned char>(i * 29 + 3);
  frame.renderer.invert_buffer();
  for (int i = 0; i < 11; ++i) {
    // The complement is taken on an int and is negative; the cast keeps its low eight bits, which
    // equal the complement of the stored byte. For i = 0, 3 becomes 0xFC.
    EXPECT_EQ(frame.bytes()[i], static_cast<unsigned char>(~(i * 29 + 3))) << "byte " << i;
  }
  EXPECT_TRUE(frame.guards_intact());
}

TEST(WholeBuffer, AnEmptyFrameTouchesNoByte) {
  // Either side alone can be zero. With a height of 5 and a width of 0, only the column check can
  // reject (0, 0); with the sides swapped, only the row check can.
  for (const auto& size : std::vector<std::pair<int, int>>{{0, 5}, {5, 0}, {0, 0}}) {
    PanelTestFrame frame(size.first, size.second);
    frame.renderer.clear_buffer();
    frame.renderer.invert_buffer();
    frame.renderer.set_pixel(0, 0, true);
    EXPECT_TRUE(frame.guards_intact()) << size.first << " x " << size.second;
  }
}

TEST(WholeBuffer, ClearAndInvertIgnoreTheClippingRectangle) {
  PanelTestFrame frame(8, 2);
  // The rectangle admits the single pixel (3, 0). An inversion that obeyed it would give 10 00
  // instead of FF FF, and a clearing that obeyed it would then leave every other bit set.
  frame.renderer.set_clip_rect(3, 0, 1, 1);
  frame.renderer.invert_buffer();
  EXPECT_EQ(frame.hex(), "FF FF");
  frame.renderer.clear_buffer();
  EXPECT_EQ(frame.hex(), "00 00");
  EXPECT_TRUE(frame.renderer.is_clipping_enabled()) << "neither changes the clipping state";
}

TEST(WholeBuffer, ConstructionLeavesTheBufferAsItWas) {
  unsigned char bytes[3] = {0x12, 0x34, 0x56};
  // 4 x 6 pixels are 24 bits, so the three bytes are used completely and a constructor that
  // cleared the frame would change all of them.
  LowLevelRenderer renderer(bytes, 4, 6);
  (void)renderer;
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0x34);
  EXPECT_EQ(bytes[2], 0x56);
}

// A frame of 46341 x 46341 pixels holds more pixels (2147488281) than an
// int counts: the whole-buffer operations cover every one of its
// 268436036 bytes, and the last pixel, bit 7 of the last byte, is where the
// packing puts it.
TEST(WholeBuffer, AFrameOfMorePixelsThanAnIntCounts) {
  // The smallest side whose square passes the int maximum: 46340 squared is 2147395600, which
  // still fits.
  const int side = 46341;
  const std::size_t bytes = 268436036;
  const std::size_t guard = 16;
  // The array is left uninitialised, so its content means nothing until the guards and the three
  // marker bytes are written.
  std::unique_ptr<unsigned char[]> storage(new unsigned char[bytes + 2 * guard]);
  unsigned char* frame = storage.get() + guard;
  for (std::size_t i = 0; i < guard; ++i) storage[i] = frame[bytes + i] = 0xA5;
  // Marks the start, middle and end with a nonzero value. Fresh memory may already read as zero,
  // and a clearing that stopped early would then go unnoticed.
  frame[0] = frame[bytes / 2] = frame[bytes - 1] = 0x5A;
  LowLevelRenderer renderer(frame, side, side);
  renderer.clear_buffer();
  EXPECT_EQ(frame[0], 0x00);
  EXPECT_EQ(frame[bytes / 2], 0x00);
  EXPECT_EQ(frame[bytes - 1], 0x00);
  // The last pixel is bit 2147488280, a multiple of 8, so it is the top bit of the last byte and
  // the other seven bits are spare.
  renderer.set_pixel(side - 1, side - 1, true);
  EXPECT_EQ(frame[bytes - 1], 0x80);
  EXPECT_TRUE(renderer.get_pixel(side - 1, side - 1));
  EXPECT_FALSE(renderer.get_pixel(side - 2, side - 1));
  // Pixels 2147488272 to 2147488279, the whole byte before the last.
  renderer.draw_line(side - 9, side - 1, side - 2, side - 1, true);
  // The line runs from column side - 9 to side - 2 with both ends drawn: eight pixels, exactly one
  // byte.
  EXPECT_EQ(frame[bytes - 2], 0xFF);
  renderer.invert_buffer();
  EXPECT_EQ(frame[0], 0xFF);
  EXPECT_EQ(frame[bytes - 2], 0x00);
  EXPECT_EQ(frame[bytes - 1], 0x7F) << "the spare bits flip too";
  // Checks both sides, since an index that wrapped negative would write before the frame and a
  // size rounded too far would write after it.
  for (std::size_t i = 0; i < guard; ++i) {
    EXPECT_EQ(storage[i], 0xA5);
    EXPECT_EQ(frame[bytes + i], 0xA5);
  }
}

// ---- Clipping --------------------------------------------------------

// Offers every pixel of the frame, and a ring of pixels around it, to
// set_pixel.
void offer_every_pixel(PanelTestFrame& frame) {
  // The ring is two pixels wide, so a 4 x 4 frame gets 64 calls, from (-2, -2) to (5, 5). A
  // missing column check would show in the picture itself, because (4, 0) has the same bit number
  // as (0, 1).
  for (int y = -2; y < frame.height + 2; ++y)
    for (int x = -2; x < frame.width + 2; ++x) frame.renderer.set_pixel(x, y, true);
}

struct ClipCase {
  const char* name;
  // Passed to set_clip_rect unchanged, so negative sizes and positions outside the frame reach it
  // as written.
  int x, y, w, h;
  // One line per row, each ending in a newline, in the form picture() returns.
  const char* expected;
};

class ClipRectangle : public ::testing::TestWithParam<ClipCase> {};

// Each case gets a fresh, empty frame, so whatever is set afterwards was let through by both the
// rectangle and the frame.
TEST_P(ClipRectangle, AdmitsExactlyItsPixelsWithinTheFrame) {
  const ClipCase& c = GetParam();
  PanelTestFrame frame(4, 4);
  frame.renderer.set_clip_rect(c.x, c.y, c.w, c.h);
  offer_every_pixel(frame);
  EXPECT_EQ(frame.picture(), c.expected);
  EXPECT_TRUE(frame.guards_intact());
}

// The expected pictures are the rectangle cut to the frame. StraddlesTheCorner spans columns 2 to
// 11 and rows -3 to 1, leaving columns 2 and 3 of rows 0 and 1. NegativeWidthIsNotNormalised would
// light columns 1 and 2 if the width were turned round; as it stands, no column is both at least 3
// and below 1.
INSTANTIATE_TEST_SUITE_P(Rectangles, ClipRectangle,
                         ::testing::Values(ClipCase{"Inner", 1, 1, 2, 2,
                                                    "....\n"
                                                    ".##.\n"
                                                    ".##.\n"
                                                    "....\n"},
                                           ClipCase{"RightAndBottomEdgesExclusive", 0, 0, 3, 1,
                                                    "###.\n"
                                                    "....\n"
                                                    "....\n"
                                                    "....\n"},
                                           ClipCase{"LargerThanTheFrame", -5, -5, 100, 100,
                                                    "####\n"
                                                    "####\n"
                                                    "####\n"
                                                    "####\n"},
                                           ClipCase{"StraddlesTheCorner", 2, -3, 10, 5,
                                                    "..##\n"
                                                    "..##\n"
                                                    "....\n"
                                                    "....\n"},
                                           ClipCase{"ZeroWidth", 0, 0, 0, 4,
                                                    "....\n"
                                                    "....\n"
                                                    "....\n"
                                                    "....\n"},
                                           ClipCase{"ZeroHeight", 0, 0, 4, 0,
                                                    "....\n"
                                                    "....\n"
                                                    "....\n"
                                                    "....\n"},
                                           ClipCase{"NegativeWidthIsNotNormalised", 3, 0, -2, 4,
                                                    "....\n"
                                                    "....\n"
                                                    "....\n"
                                                    "....\n"},
                                           ClipCase{"NegativeBoth", 2, 2, -1, -1,
                                                    "....\n"
                                                    "....\n"
                                                    "....\n"
                                                    "....\n"},
                                           ClipCase{"WhollyOutside", 4, 0, 2, 4,
                                                    "....\n"
                                                    "....\n"
                                                    "....\n"
                                                    "....\n"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Row 1 is the low half of byte 0 and row 2 the high half of byte 1; each holds 0110, hence 06 and
// 60.
TEST(Clipping, InnerRectangleGivesTheseBytes) {
  PanelTestFrame frame(4, 4);
  frame.renderer.set_clip_rect(1, 1, 2, 2);
  offer_every_pixel(frame);
  EXPECT_EQ(frame.hex(), "06 60");
}

TEST(Clipping, PointTestLooksAtTheRectangleOnlyNotTheFrame) {
  PanelTestFrame frame(4, 4);
  frame.renderer.set_clip_rect(-5, -5, 100, 100);
  EXPECT_TRUE(frame.renderer.is_point_in_clip_rect(50, 50));
  EXPECT_TRUE(frame.renderer.is_point_in_clip_rect(-5, -5));
  EXPECT_FALSE(frame.renderer.is_point_in_clip_rect(95, 0)) << "x + w is outside";
  EXPECT_FALSE(frame.renderer.is_point_in_clip_rect(0, 95)) << "y + h is outside";
  EXPECT_FALSE(frame.renderer.is_point_in_clip_rect(-6, 0));
  // The rectangle admits this point, so the frame check alone stops it. Its bit would be 50 * 4 +
  // 50 = 250, in byte 31 of a two-byte buffer.
  frame.renderer.set_pixel(50, 50, true);
  EXPECT_EQ(frame.hex(), "00 00") << "the frame still bounds set_pixel";
}

// A rectangle whose right and bottom edges lie past the int maximum reaches
// to the frame's edges, for the point test, set_pixel and the drawing
// operations alike.
TEST(Clipping, ARectangleReachingPastTheIntRangeAdmitsTheSamePixelsEverywhere) {
  const char* const inside =
      "....\n"
      ".###\n"
      ".###\n"
      ".###\n";
  // Each drawing covers the whole frame, so what remains is the clipping's doing. draw_line gets
  // equal end points and must draw that one pixel; the circle of radius 5 around (2, 2) reaches
  // even (0, 0), whose squared distance is 8 against 25. The lambdas capture nothing, which lets
  // them convert to plain function pointers.
  const std::vector<std::pair<const char*, void (*)(LowLevelRenderer&)>> drawings = {
      {"set_pixel",
       [](LowLevelRenderer& r) {
         for (int y = 0; y < 4; ++y)
           for (int x = 0; x < 4; ++x) r.set_pixel(x, y, true);
       }},
      {"draw_line",
       [](LowLevelRenderer& r) {
         for (int y = 0; y < 4; ++y)
           for (int x = 0; x < 4; ++x) r.draw_line(x, y, x, y, true);
       }},
      {"draw_filled_rectangle",
       [](LowLevelRenderer& r) { r.draw_filled_rectangle(0, 0, 4, 4, true); }},
      {"draw_filled_circle", [](LowLevelRenderer& r) { r.draw_filled_circle(2, 2, 5, true); }},
  };
  for (const auto& drawing : drawings) {
    PanelTestFrame frame(4, 4);
    // The right edge is 1 + INT_MAX, one more than an int holds. Computed in int it would
    // overflow, and if it wrapped to a negative number no column would lie left of it.
    frame.renderer.set_clip_rect(1, 1, INT_MAX, INT_MAX);
    EXPECT_TRUE(frame.renderer.is_point_in_clip_rect(2, 2));
    EXPECT_TRUE(frame.renderer.is_point_in_clip_rect(INT_MAX - 1, INT_MAX - 1));
    EXPECT_FALSE(frame.renderer.is_point_in_clip_rect(0, 2));
    drawing.second(frame.renderer);
    EXPECT_EQ(frame.picture(), inside) << drawing.first;
  }
}

// Had the two rectangles been intersected, nothing would be set; had they been joined, the picture
// would be "#..#".
TEST(Clipping, LaterRectangleReplacesTheEarlierOne) {
  PanelTestFrame frame(4, 1);
  frame.renderer.set_clip_rect(0, 0, 1, 1);
  frame.renderer.set_clip_rect(3, 0, 1, 1);
  offer_every_pixel(frame);
  EXPECT_EQ(frame.picture(), "...#\n");
}

TEST(Clipping, ResetTurnsItOffForEveryPoint) {
  PanelTestFrame frame(4, 4);
  EXPECT_FALSE(frame.renderer.is_clipping_enabled()) << "off after construction";
  EXPECT_TRUE(frame.renderer.is_point_in_clip_rect(-1000, 1000000));
  // An empty rectangle is not the same as no clipping: it counts as enabled and admits no point
  // until the reset.
  frame.renderer.set_clip_rect(0, 0, 0, 0);
  EXPECT_TRUE(frame.renderer.is_clipping_enabled());
  EXPECT_FALSE(frame.renderer.is_point_in_clip_rect(0, 0));
  frame.renderer.reset_clip_rect();
  EXPECT_FALSE(frame.renderer.is_clipping_enabled());
  EXPECT_TRUE(frame.renderer.is_point_in_clip_rect(-1000, 1000000));
  offer_every_pixel(frame);
  EXPECT_EQ(frame.hex(), "FF FF") << "after reset only the frame limits set_pixel";
}

TEST(Clipping, ClippedClearingLeavesOtherPixelsSet) {
  PanelTestFrame frame(4, 2, /*filled=*/true);
  frame.renderer.set_clip_rect(1, 0, 2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) frame.renderer.set_pixel(x, y, false);
  EXPECT_EQ(frame.picture(),
            "#..#\n"
            "#..#\n");
}

TEST(Renderer, CopiesShareTheBufferAndFreeNothing) {
  PanelTestFrame frame(4, 1);
  {
    // The inner scope ends the copy's life before the frame is used again, so a destructor that
    // released the buffer would leave the later calls on freed memory.
    LowLevelRenderer copy = frame.renderer;
    copy.set_pixel(2, 0, true);
    // Empties the copy's rectangle. If the clipping state were shared, setting (0, 0) through the
    // original below would be refused.
    copy.set_clip_rect(0, 0, 0, 0);
  }
  EXPECT_EQ(frame.picture(), "..#.\n");
  frame.renderer.set_pixel(0, 0, true);
  EXPECT_EQ(frame.picture(), "#.#.\n") << "the copy's clipping is its own";
}

}  // namespace
