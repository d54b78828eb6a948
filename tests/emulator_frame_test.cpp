// What a refresh tick does without the window: the inversion schedule and
// the conversion of the packed frame to RGBA.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "emulator/frame.h"

namespace {

// Each answer is passed back in for the next tick, so the test follows one continuous run. It goes
// to 33 so that the flip back at tick 32 and one tick after it are seen too.
TEST(InversionSchedule, FlipsOnEveryEighthTick) {
  int cycle_count = 0;
  bool invert = false;
  std::string shown;
  for (int tick = 1; tick <= 33; ++tick) {
    invert = count_tick(cycle_count, invert);
    EXPECT_EQ(cycle_count, tick);
    shown += invert ? 'I' : '.';
  }
  // Ticks 1-7 as drawn, 8-15 inverted, 16-23 as drawn, 24-31 inverted.
  EXPECT_EQ(shown, ".......IIIIIIII........IIIIIIII..");
}

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Pixels are counted row by row with four bytes each, so pixel 2 is bytes 8 to 11.
Rgba pixel_at(const std::vector<unsigned char>& rgba, int i) {
  return {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]};
}

TEST(RgbaConversion, MostSignificantBitIsTheLeftmostPixel) {
  std::vector<unsigned char> bits(kPanelBytes, 0);
  bits[0] = 0x80;
  // Filled with 7, which is no valid result here, so a byte the conversion leaves unwritten shows
  // up.
  std::vector<unsigned char> rgba(kPanelPixels * 4, 7);
  convert_to_rgba(bits.data(), rgba.data(), kPanelPixels);
  EXPECT_TRUE(pixel_at(rgba, 0) == (Rgba{255, 255, 255, 255}));
  for (int i = 1; i < 8; ++i) EXPECT_TRUE(pixel_at(rgba, i) == (Rgba{0, 0, 0, 255})) << i;
  for (int i = 0; i < kPanelPixels; ++i) ASSERT_EQ(rgba[4 * i + 3], 255) << "alpha of pixel " << i;
}

// A row is 400 / 8 = 50 bytes with no padding between rows. The pixels on either side of number
// 400 must stay black.
TEST(RgbaConversion, SecondRowStartsAtByteFifty) {
  std::vector<unsigned char> bits(kPanelBytes, 0);
  bits[50] = 0x80;  // bit 400: pixel (0, 1)
  std::vector<unsigned char> rgba(kPanelPixels * 4, 0);
  convert_to_rgba(bits.data(), rgba.data(), kPanelPixels);
  EXPECT_TRUE(pixel_at(rgba, 1 * kPanelWidth + 0) == (Rgba{255, 255, 255, 255}));
  EXPECT_TRUE(pixel_at(rgba, 399) == (Rgba{0, 0, 0, 255}));
  EXPECT_TRUE(pixel_at(rgba, 401) == (Rgba{0, 0, 0, 255}));
}

TEST(RgbaConversion, EveryPixelFollowsItsBit) {
  // The fixed seed gives the same bits on each run, so a failure can be repeated.
  std::mt19937 random(12345);
  std::vector<unsigned char> bits(kPanelBytes);
  for (unsigned char& b : bits) b = static_cast<unsigned char>(random());
  std::vector<unsigned char> rgba(kPanelPixels * 4, 0);
  convert_to_rgba(bits.data(), rgba.data(), kPanelPixels);
  for (int y = 0; y < kPanelHeight; ++y) {
    for (int x = 0; x < kPanelWidth; ++x) {
      const int i = y * kPanelWidth + x;
      // For pixel 10 this tests byte 1 with the mask 0x80 >> 2 = 0x20.
      const int v = (bits[i / 8] & (0x80 >> (i % 8))) ? 255 : 0;
      ASSERT_TRUE(pixel_at(rgba, i) == (Rgba{v, v, v, 255})) << "pixel (" << x << ", " << y << ")";
    }
  }
}

}  // namespace
