// The demo frame: the embedded picture keeps clear of the text, and the
// scene is exactly its title, its command line and the picture's dark
// shapes.
#include "emulator/demo_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "assets/girl_at_desk.h"
#include "emulator/frame.h"
#include "emulator/terminal.h"

namespace {

bool picture_dark(int x, int y) {
  const int i = y * kGirlAtDeskWidth + x;
  return ((girl_at_desk[i / 8] >> (7 - i % 8)) & 1) == 0;
}

bool frame_set(const unsigned char* frame, int x, int y) {
  const int i = y * kPanelWidth + x;
  return ((frame[i / 8] >> (7 - i % 8)) & 1) != 0;
}

TEST(Picture, IsAFullFrameWithAMostlyLightBackground) {
  EXPECT_EQ(kGirlAtDeskWidth, 400);
  EXPECT_EQ(kGirlAtDeskHeight, 300);
  EXPECT_EQ(sizeof girl_at_desk, 15000u);
  int dark = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) dark += picture_dark(x, y) ? 1 : 0;
  // About five pixels in six are light background.
  EXPECT_GE(dark, 120000 * 14 / 100);
  EXPECT_LE(dark, 120000 * 20 / 100);
}

TEST(Picture, KeepsItsDarkShapesClearOfTheTitleAndTheCommandLine) {
  int left = 400, right = -1, top = 300, bottom = -1;
  int first_in_command_rows = 400;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      if (!picture_dark(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      if (y >= 270 && y <= 277) first_in_command_rows = std::min(first_in_command_rows, x);
    }
  }
  EXPECT_GE(left, 143);
  EXPECT_LE(right, 388);
  EXPECT_GE(top, 90);
  EXPECT_LE(bottom, 294);
  EXPECT_EQ(first_in_command_rows, 147) << "19 characters of command line fit before the picture";
}

class DemoScene : public ::testing::Test {
 protected:
  void SetUp() override { set_command(""); }
  void TearDown() override { set_command(""); }

  static void set_command(const std::string& line) {
    std::memset(command_buffer, 0, sizeof command_buffer);
    std::memcpy(command_buffer, line.data(), line.size());
    command_buffer_index = static_cast<int>(line.size());
  }

  // The frame one tick shows, as bytes.
  static std::vector<unsigned char> tick_frame(bool inverted) {
    LowLevelRenderer renderer(bit_buffer, kPanelWidth, kPanelHeight);
    draw_tick_frame(renderer, inverted);
    return std::vector<unsigned char>(bit_buffer, bit_buffer + kPanelBytes);
  }

  // Text drawn alone on a cleared frame, by the renderer's string call.
  static std::vector<unsigned char> text_alone(const Font& font, int x, int y, const char* text,
                                               int scale) {
    std::vector<unsigned char> frame(kPanelBytes, 0);
    LowLevelRenderer renderer(frame.data(), kPanelWidth, kPanelHeight);
    renderer.set_font(&font);
    renderer.draw_string_scaled(x, y, text, scale, 1);
    return frame;
  }
};

TEST_F(DemoScene, EmptyLineShowsExactlyTheTitleAndThePictureDarkShapes) {
  const std::vector<unsigned char> frame = tick_frame(false);
  const std::vector<unsigned char> title = text_alone(font_HISKYF21_obj, 10, 10, "Drawing Demo", 2);
  int title_pixels = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      const bool in_title = frame_set(title.data(), x, y);
      title_pixels += in_title ? 1 : 0;
      ASSERT_EQ(frame_set(frame.data(), x, y), in_title || picture_dark(x, y))
          << "pixel (" << x << ", " << y << ")";
      if (in_title) {
        ASSERT_TRUE(x >= 10 && x <= 175 && y >= 14 && y <= 23)
            << "title pixel (" << x << ", " << y << ") outside its box";
      }
    }
  }
  EXPECT_GT(title_pixels, 100) << "the title is drawn";
}

TEST_F(DemoScene, InvertedStretchShowsTheExactInverse) {
  set_command("inverse");
  const std::vector<unsigned char> drawn = tick_frame(false);
  const std::vector<unsigned char> inverted = tick_frame(true);
  for (int i = 0; i < kPanelBytes; ++i) {
    ASSERT_EQ(inverted[i], static_cast<unsigned char>(~drawn[i])) << "byte " << i;
  }
  EXPECT_FALSE(frame_set(drawn.data(), 0, 0)) << "top left is black as drawn";
  EXPECT_TRUE(frame_set(inverted.data(), 0, 0)) << "and white inverted";
}

TEST_F(DemoScene, EachTickDrawsTheSameFrameAgain) {
  set_command("same");
  const std::vector<unsigned char> first = tick_frame(false);
  EXPECT_EQ(tick_frame(false), first);
}

TEST_F(DemoScene, ShortCommandLineSitsWhollyOnLightBackground) {
  const std::string line = "echo 0123456789 ABC";  // 19 characters
  ASSERT_EQ(line.size(), 19u);
  const std::vector<unsigned char> empty = tick_frame(false);
  set_command(line);
  const std::vector<unsigned char> typed = tick_frame(false);
  const std::vector<unsigned char> text = text_alone(font_SUPERDIG_obj, 10, 270, line.c_str(), 1);
  int text_pixels = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      const bool in_text = frame_set(text.data(), x, y);
      text_pixels += in_text ? 1 : 0;
      if (in_text) {
        ASSERT_FALSE(picture_dark(x, y)) << "text meets the picture at (" << x << ", " << y << ")";
      }
      ASSERT_EQ(frame_set(typed.data(), x, y), frame_set(empty.data(), x, y) || in_text)
          << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_GT(text_pixels, 100);
}

TEST_F(DemoScene, LongCommandLineShowsItsFirst56Characters) {
  std::string line;
  for (int i = 0; i < 255; ++i) line += static_cast<char>('!' + i % 94);
  set_command(line);
  const std::vector<unsigned char> full = tick_frame(false);
  set_command(line.substr(0, 56));
  EXPECT_EQ(tick_frame(false), full);
  set_command(line.substr(0, 55));
  EXPECT_NE(tick_frame(false), full) << "the 56th character still shows its first five columns";
}

TEST_F(DemoScene, LeavesTheCommandLineFontSet) {
  std::vector<unsigned char> frame(kPanelBytes, 0);
  LowLevelRenderer renderer(frame.data(), kPanelWidth, kPanelHeight);
  draw_demo_scene(renderer);
  std::vector<unsigned char> probe(kPanelBytes, 0);
  LowLevelRenderer expected(probe.data(), kPanelWidth, kPanelHeight);
  expected.set_font(&font_SUPERDIG_obj);
  std::memset(frame.data(), 0, frame.size());
  renderer.draw_char_vcol(0, 0, '0');
  expected.draw_char_vcol(0, 0, '0');
  EXPECT_EQ(frame, probe);
}

}  // namespace
