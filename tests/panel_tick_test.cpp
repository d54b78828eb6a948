// What a refresh tick does without the window: the inversion schedule, the
// frame drawn on a cleared buffer, and the conversion of the packed frame
// to RGBA.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "emulator/rgba.h"
#include "emulator/tick.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kPixels = kWidth * kHeight;
// The division leaves no remainder: 120000 pixels fill 15000 bytes, 50 to a row, so every row
// starts on a byte.
constexpr int kBytes = kPixels / 8;

TEST(InversionSchedule, FlipsOnEveryEighthTick) {
  std::string shown;
  // A tick is shown inverted when tick / 8 is odd: 8 / 8 = 1 starts a stretch and 16 / 8 = 2 ends
  // it. Running to 33 covers both turns twice.
  for (int tick = 1; tick <= 33; ++tick) shown += tick_is_inverted(tick) ? 'I' : '.';
  // Ticks 1-7 as drawn, 8-15 inverted, 16-23 as drawn, 24-31 inverted.
  EXPECT_EQ(shown, ".......IIIIIIII........IIIIIIII..");
}

// A frame of 8 x 2 pixels whose drawing sets pixel (tick, 0) and records
// what it was given.
struct Recorder {
  std::vector<int> ticks;
  std::vector<std::string> commands;
};

// Reads exactly two bytes, so the frame must have at least 16 pixels. For 8 x 2 the first eight
// characters are row 0 and the rest row 1.
std::string bits_of(const unsigned char* frame) {
  std::string out;
  for (int i = 0; i < 16; ++i) out += ((frame[i / 8] >> (7 - i % 8)) & 1) ? '#' : '.';
  return out;
}

TEST(PanelTick, ClearsDrawsAndInvertsOnTheInvertedStretch) {
  Recorder seen;
  // All bits start set, so a first tick that did not clear the buffer would show at once.
  unsigned char buffer[2] = {0xFF, 0xFF};
  PanelTick panel_tick(8, 2, buffer,
                       [&seen](LowLevelRenderer& panel, int tick, const std::string& c) {
                         seen.ticks.push_back(tick);
                         seen.commands.push_back(c);
                         panel.set_pixel(tick % 8, 0, true);
                       });
  std::vector<std::string> shown;
  for (int tick = 1; tick <= 9; ++tick) {
    panel_tick.tick(true, tick == 2 ? "ls" : "");
    // The bits are copied out after each tick because the next one draws over the same buffer.
    shown.push_back(bits_of(panel_tick.frame()));
  }
  EXPECT_EQ(panel_tick.frame(), buffer) << "draws into the program's own buffer";
  EXPECT_EQ(panel_tick.ticks(), 9);
  EXPECT_EQ(seen.ticks, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(seen.commands[1], "ls");
  // Cleared before each drawing: only this tick's pixel is set; ticks 8
  // and 9 are the exact inverse.
  EXPECT_EQ(shown[0], ".#..............");
  // Index 6 is tick 7, the last one as drawn. Tick 8 draws pixel 8 % 8 = 0 and tick 9 pixel 1, and
  // each then appears as the only clear pixel.
  EXPECT_EQ(shown[6], ".......#........");
  EXPECT_EQ(shown[7], ".###############");
  EXPECT_EQ(shown[8], "#.##############");
}

TEST(PanelTick, WithoutTheScheduleEveryTickIsAsDrawn) {
  PanelTick panel_tick(8, 2, nullptr, [](LowLevelRenderer& panel, int, const std::string&) {
    panel.set_pixel(0, 1, true);
  });
  // Nine ticks reach past tick 8, where the schedule would invert, so the last frame tells the two
  // modes apart. With no buffer passed in, the frame is read from the object itself.
  for (int tick = 1; tick <= 9; ++tick) panel_tick.tick(false, "");
  EXPECT_EQ(panel_tick.byte_count(), 2);
  EXPECT_EQ(bits_of(panel_tick.frame()), "........#.......");
}

TEST(PanelTick, TheAccentPlaneIsClearedEachTickAndNeverInverted) {
  std::vector<bool> had_accent;
  PanelTick panel_tick(
      8, 2, nullptr,
      [&had_accent](LowLevelRenderer& panel, LowLevelRenderer* accent, int tick,
                    const std::string&) {
        had_accent.push_back(accent != nullptr);
        panel.set_pixel(0, 0, true);
        if (accent != nullptr) accent->set_pixel(tick % 8, 1, true);
      },
      true);
  for (int tick = 1; tick <= 8; ++tick) panel_tick.tick(true, "");
  ASSERT_NE(panel_tick.accent(), nullptr);
  EXPECT_EQ(bits_of(panel_tick.frame()), ".###############") << "tick 8 inverts the buffer";
  // Tick 8 sets column 0 of row 1, which is bit 8. Pixels left from ticks 1 to 7 would fill the
  // rest of that row, and an inversion would turn the whole plane.
  EXPECT_EQ(bits_of(panel_tick.accent()), "........#.......") << "only tick 8's accent pixel";
  EXPECT_EQ(had_accent, std::vector<bool>(8, true));

  PanelTick plain(
      8, 2, nullptr,
      [&had_accent](LowLevelRenderer&, LowLevelRenderer* accent, int, const std::string&) {
        had_accent.push_back(accent != nullptr);
      },
      false);
  plain.tick(true, "");
  EXPECT_EQ(plain.accent(), nullptr);
  // Both callbacks append to the same vector, so its last entry is the one from the plain panel.
  EXPECT_FALSE(had_accent.back()) << "a panel without an accent plane draws on none";
}

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Each pixel takes four bytes in the order red, green, blue, alpha, so pixel 400 starts at byte
// 1600.
Rgba pixel_at(const std::vector<unsigned char>& rgba, int i) {
  return {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]};
}

// The window's conversion in its default colours.
void convert_classic(const std::vector<unsigned char>& bits, std::vector<unsigned char>& rgba) {
  RgbaConverter({255, 255, 255}, {0, 0, 0}).convert(bits.data(), kPixels, rgba.data());
}

TEST(RgbaConversion, MostSignificantBitIsTheLeftmostPixel) {
  std::vector<unsigned char> bits(kBytes, 0);
  bits[0] = 0x80;
  // The fill value 7 occurs in no converted pixel, so a byte that the conversion skipped would be
  // noticed, alpha included.
  std::vector<unsigned char> rgba(kPixels * 4, 7);
  convert_classic(bits, rgba);
  EXPECT_TRUE(pixel_at(rgba, 0) == (Rgba{255, 255, 255, 255}));
  for (int i = 1; i < 8; ++i) EXPECT_TRUE(pixel_at(rgba, i) == (Rgba{0, 0, 0, 255})) << i;
  for (int i = 0; i < kPixels; ++i) ASSERT_EQ(rgba[4 * i + 3], 255) << "alpha of pixel " << i;
}

TEST(RgbaConversion, SecondRowStartsAtByteFifty) {
  std::vector<unsigned char> bits(kBytes, 0);
  bits[50] = 0x80;  // bit 400: pixel (0, 1)
  std::vector<unsigned char> rgba(kPixels * 4, 0);
  convert_classic(bits, rgba);
  EXPECT_TRUE(pixel_at(rgba, 1 * kWidth + 0) == (Rgba{255, 255, 255, 255}));
  // The neighbours on both sides of pixel 400 must stay black, which catches a row start that is
  // off by one.
  EXPECT_TRUE(pixel_at(rgba, 399) == (Rgba{0, 0, 0, 255}));
  EXPECT_TRUE(pixel_at(rgba, 401) == (Rgba{0, 0, 0, 255}));
}

TEST(RgbaConversion, EveryPixelFollowsItsBit) {
  // A fixed seed gives the same bits on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  std::vector<unsigned char> bits(kBytes);
  for (unsigned char& b : bits) b = static_cast<unsigned char>(random());
  std::vector<unsigned char> rgba(kPixels * 4, 0);
  convert_classic(bits, rgba);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int i = y * kWidth + x;
      const int v = (bits[i / 8] & (0x80 >> (i % 8))) ? 255 : 0;
      ASSERT_TRUE(pixel_at(rgba, i) == (Rgba{v, v, v, 255})) << "pixel (" << x << ", " << y << ")";
    }
  }
}

}  // namespace
